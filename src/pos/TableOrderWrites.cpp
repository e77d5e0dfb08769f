/*
 * Sends the three changes to a table's order and turns their outcomes into signals. The
 * constructor hands each write its callbacks: what to do with an answer, how to recognise the
 * change in a later read of the table, and what to save and restore of the attempt. The send
 * methods refuse while a write is pending, then fill the members those callbacks read, and then
 * send.
 */
#include "TableOrderWrites.h"

#include "Json.h"

namespace {

const QString kItems = QStringLiteral("items");
const QString kLinesBefore = QStringLiteral("lines_before");
const QString kOrderId = QStringLiteral("order_id");

} // namespace

TableOrderWrites::TableOrderWrites(QObject *parent)
    : QObject(parent), m_place(new TableWrite(QStringLiteral("Pesanan meja"), QStringLiteral("place"), this)),
      m_add(new TableWrite(QStringLiteral("Tambahan menu"), QStringLiteral("add"), this)),
      m_cancel(new TableWrite(QStringLiteral("Pembatalan pesanan"), QStringLiteral("cancel"), this))
{
    // A write ends as done on success or when a read-back finds it; else the server's message,
    // or the write's own texts.
    const auto road = [this](TableWrite *w, void (TableOrderWrites::*done)(), const QString &refused,
                             const QString &network) {
        // The signal and both texts are captured by value, since this runs after the constructor
        // has returned. Without an answer the network text goes out; an answer with an empty
        // message gives the refusal text; otherwise the server's own words are passed on.
        w->answered = [this, done, refused, network](const ApiResult &r) {
            if (r.ok()) {
                emit(this->*done)();
                return;
            }
            const QString message = r.message();
            emit failed(!r.answered() ? network : message.isEmpty() ? refused : message);
        };
        w->found = [this, done](const pos::TableOrderRead &) { emit(this->*done)(); };
    };
    road(m_place, &TableOrderWrites::placed, QStringLiteral("Gagal menyimpan pesanan meja."),
         QStringLiteral("Kesalahan jaringan saat menyimpan pesanan."));
    road(m_add, &TableOrderWrites::itemsAdded, QStringLiteral("Gagal menambahkan menu."),
         QStringLiteral("Kesalahan jaringan saat menambahkan menu."));
    road(m_cancel, &TableOrderWrites::cancelled, QStringLiteral("Gagal membatalkan pesanan."),
         QStringLiteral("Kesalahan jaringan saat membatalkan pesanan."));

    // These read the members when called, not now, so they compare with the latest attempt,
    // whether it was just sent or restored.
    m_place->seen = [this](const pos::TableOrderRead &read) { return pos::placedSeen(read, m_sentItems); };
    m_add->seen = [this](const pos::TableOrderRead &read) { return pos::itemsAddedSeen(m_linesBefore, read, m_sentItems); };
    m_cancel->seen = [this](const pos::TableOrderRead &read) { return pos::orderClosedSeen(m_cancelledOrderId, read); };
    m_cancel->actedOn = [this] { return QJsonObject{{QStringLiteral("id"), m_cancelledOrderId}}; };

    m_place->context = [this] { return QJsonObject{{kItems, m_sentItems}}; };
    m_add->context = [this] { return QJsonObject{{kItems, m_sentItems}, {kLinesBefore, m_linesBefore}}; };
    m_cancel->context = [this] { return QJsonObject{{kOrderId, m_cancelledOrderId}}; };
    m_place->restoreContext = [this](const QJsonObject &c) { m_sentItems = c.value(kItems).toArray(); };
    m_add->restoreContext = [this](const QJsonObject &c) {
        m_sentItems = c.value(kItems).toArray();
        m_linesBefore = c.value(kLinesBefore).toArray();
    };
    m_cancel->restoreContext = [this](const QJsonObject &c) { m_cancelledOrderId = c.value(kOrderId); };
}

bool TableOrderWrites::busy() const
{
    // Placing and adding share m_sentItems, so a second send would replace the lines the first is
    // still checked against. That is why one pending write blocks all three.
    return m_place->busy() || m_add->busy() || m_cancel->busy();
}

void TableOrderWrites::placeOrder(ApiRequest server, const QJsonObject &body, const QJsonObject &table)
{
    if (busy())
        return;
    // Kept before the send, so the callbacks find this attempt's lines from the start.
    m_sentItems = body.value(kItems).toArray();
    server.method = "POST";
    server.path = QStringLiteral("/pos/place-table-order");
    server.json = body;
    m_place->send(server, table);
}

void TableOrderWrites::addItems(ApiRequest server, const QJsonValue &orderId, const QJsonArray &items,
                                const QJsonArray &linesBefore, const QJsonObject &table)
{
    if (busy())
        return;
    m_sentItems = items;
    // The earlier lines are not sent; itemsAddedSeen needs them to compare the order before and
    // after.
    m_linesBefore = linesBefore;
    server.method = "POST";
    server.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(json::text(orderId)) + QStringLiteral("/add-items");
    server.json = QJsonObject{{kItems, items}};
    m_add->send(server, table);
}

void TableOrderWrites::cancelOrder(ApiRequest server, const QJsonValue &orderId, const QJsonObject &table)
{
    if (busy())
        return;
    m_cancelledOrderId = orderId;
    server.method = "POST";
    server.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(json::text(orderId)) + QStringLiteral("/cancel");
    // A cancel goes out without a body, even if the caller's request carried one.
    server.json.reset();
    m_cancel->send(server, table);
}
