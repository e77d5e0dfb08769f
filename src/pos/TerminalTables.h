#pragma once
// Resto's tables as the terminal shows them: the list with each table's mark, the page shown
// ("tables", "catalog" or "detail"), the table chosen and its open order as last read.
#include "PosModels.h"
#include "ReceiptText.h"
#include "SettledNotices.h"
#include "TableMoneyKeep.h"
#include "TableRules.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class TableRoads;
class TerminalReceipt;
class TerminalSession;

class TerminalTables : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The terminal owns its tables.")
    Q_PROPERTY(QVariantList list READ listView NOTIFY listChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY listChanged)
    // Why the latest read of the list failed (empty once one answers), and whether one ever
    // answered: "Tidak Ada Meja Aktif" only from an answer; a list kept from an earlier read is
    // said to be that (listReadNote).
    Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
    Q_PROPERTY(bool listAnswered READ listAnswered NOTIFY listChanged)
    Q_PROPERTY(QString listReadNote READ listReadNote NOTIFY listChanged)
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY changed)
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY changed)
    // What the page says in place of an order: "" while one is shown; "none" when a read answered
    // that the table has no open order; "unread" before any read answered, "failed" when the
    // latest read did not: never shown as an empty table.
    Q_PROPERTY(QString orderState READ orderState NOTIFY changed)
    Q_PROPERTY(QString orderReadError READ orderReadError NOTIFY changed)
    // The page's sentence for that state.
    Q_PROPERTY(QString orderAbsentText READ orderAbsentText NOTIFY changed)
    // Said when the order read after a split part costs other than it should (more than Rp 1
    // off), or when this till keeps nothing of a discounted order (its parts may have been paid
    // elsewhere), with both figures; empty otherwise.
    Q_PROPERTY(QString restNote READ restNote NOTIFY changed)
    Q_PROPERTY(QVariantMap order READ orderView NOTIFY changed)
    Q_PROPERTY(QVariantList orderLines READ orderLinesView NOTIFY changed)
    // Table writes settled while another sheet was open: each stays until read (across leaving
    // the terminal and restarts), naming its table and outcome, its receipt one press away.
    // [{text, hasReceipt}]
    Q_PROPERTY(QVariantList settled READ settledView NOTIFY settledChanged)
public:
    // The terminal gives the server, the table roads (a held table's mark), the success sheet (a
    // kept message's receipt) and the messages' way out.
    TerminalTables(const TerminalSession *server, const TableRoads *roads, TerminalReceipt *receipt, QObject *parent);

    const QJsonArray &list() const { return m_tables; }
    QVariantList listView() const;
    bool isLoading() const { return m_loadingTables > 0; }
    bool hasActiveOrders() const { return pos::hasActiveTableOrders(m_tables); }
    QCoro::Task<void> fetch();
    QString listError() const { return m_listError; }
    bool listAnswered() const { return m_listReadAt.isValid(); }
    QString listReadNote() const;
    // A write's mark on a table changed: the grid draws it again.
    void marksChanged() { emit listChanged(); }

    QString view() const { return m_view; }
    void setView(const QString &view);

    std::optional<QJsonObject> selected() const { return m_selected; }
    QString selectedName() const;
    qint64 selectedId() const;
    // The table chosen, its order unknown until read: another table's order never shows under
    // its title, not even when the read fails.
    void select(const QJsonObject &table);

    bool hasOrder() const { return m_order.has_value(); }
    std::optional<QJsonObject> order() const { return m_order; }
    const QJsonArray &orderLines() const { return m_orderLines; }
    void setOrder(const pos::TableOrderRead &read);
    // Unknown again until read (a write on it went astray).
    void clearOrder();
    // The latest read of the table failed with `message`: what was held may be stale, so none is shown.
    void orderReadFailed(const QString &message);
    QString orderState() const;
    QString orderReadError() const { return m_readError; }
    QString orderAbsentText() const;
    QVariantMap orderView() const;
    QVariantList orderLinesView() const;
    // The table, its order and its lines, for the table checkout and the split bill, with the
    // pieces this till added after the order's discount and what the order should still cost.
    pos::TableBill bill() const;
    // A split part of `chosen` pieces paid from `bill`: the order's next read is checked against
    // what it should still cost then, and the added pieces it took are gone.
    void partPaid(const pos::TableBill &bill, const QList<double> &chosen);
    // Items this till added to order `orderId` ({item_id, unit_price, qty} each): they take no
    // share of its discount.
    void itemsAdded(qint64 orderId, const QJsonArray &items);
    // This till placed an order on `tableId`: its money is known here from its first read.
    void orderPlaced(qint64 tableId);
    QString restNote() const;

    // A table write settled while another sheet was open: `text` says which and how it ended;
    // its receipt, when known, is kept for "Lihat Struk". Kept in the store for this cashier.
    void addSettled(const QString &text, const std::optional<ReceiptData> &receipt = std::nullopt,
                    const QList<CartItem> &items = {});
    QVariantList settledView() const;
    // "Lihat Struk": its receipt opens (once no other receipt is open) and the message is read.
    Q_INVOKABLE void openSettledReceipt(int index);
    // "Sudah Dibaca".
    Q_INVOKABLE void dismissSettled(int index);

    Q_INVOKABLE static int gridColumns(double width) { return pos::tableGridShapeFor(width).columns; }
    Q_INVOKABLE static double gridAspect(double width) { return pos::tableGridShapeFor(width).aspect; }

signals:
    void listChanged();
    void changed();
    void settledChanged();
    // As the terminal's own.
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);

private:
    void showError(const QString &message);

    const TerminalSession *m_server;
    const TableRoads *m_roads;
    TerminalReceipt *m_receipt;
    QJsonArray m_tables;
    int m_loadingTables = 0;
    QString m_listError;
    QDateTime m_listReadAt; // when the list shown was answered
    QString m_view = QStringLiteral("tables");
    std::optional<QJsonObject> m_selected;
    std::optional<QJsonObject> m_order;
    QJsonArray m_orderLines;
    // This cashier's messages as kept in the store, read again after each change.
    void reloadSettled();
    QList<SettledNotice> m_settled;
    bool m_orderAnswered = false;
    // What this till knows of an order's money beyond the server's figures, kept in the store
    // under the session's server (across reopening the terminal and restarts); held here only
    // when the store refused it, so this terminal still shares right.
    std::optional<TableMoneyKeep> moneyKeep() const;
    std::optional<TableMoney> moneyOf(qint64 orderId) const;
    void keepMoney(qint64 orderId, const TableMoney &money);
    void orderClosedBut(qint64 tableId, qint64 openOrderId);
    QHash<qint64, TableMoney> m_unkept;
    qint64 shownOrderId() const;
    QString m_readError;
};
