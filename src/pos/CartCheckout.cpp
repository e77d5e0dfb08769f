#include "CartCheckout.h"

#include "ApiClient.h"
#include "CatalogModels.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "PendingWrites.h"
#include "RoleRules.h"
#include "ServerClock.h"
#include "SessionContext.h"
#include "StoredSaleFinder.h"

namespace {

QString rp(Money m)
{
    return QStringLiteral("Rp ") + formatRupiah(m);
}

const QString kPaymentNetworkError = QStringLiteral("Kesalahan jaringan saat memproses transaksi.");
const QString kMaybeStored = QStringLiteral("Jawaban server tidak diterima. Transaksi mungkin sudah tersimpan.");

QJsonObject totalsJson(const pos::CartTotals &t)
{
    return {{QStringLiteral("subtotal"), t.subtotal.toJson()},
            {QStringLiteral("discount"), t.discount.toJson()},
            {QStringLiteral("tax"), t.tax.toJson()},
            {QStringLiteral("total"), t.total.toJson()}};
}

pos::CartTotals totalsOf(const QJsonObject &o)
{
    return {json::money(o.value(QLatin1String("subtotal"))), json::money(o.value(QLatin1String("discount"))),
            json::money(o.value(QLatin1String("tax"))), json::money(o.value(QLatin1String("total")))};
}

} // namespace

CartCheckout::CartCheckout(CartListModel *cart, QObject *parent) : QObject(parent), m_cart(cart) {}

void CartCheckout::setSession(SessionContext *session)
{
    m_session = session;
    emit changed();
}

void CartCheckout::setShiftId(qint64 id)
{
    m_shiftId = id;
}

void CartCheckout::setTotals(const pos::CartTotals &totals)
{
    m_totals = totals;
    emit changed();
}

void CartCheckout::setCustomer(const Customer &customer)
{
    const bool otherMember = !pos::sameMember(customer.member, m_customer.member);
    m_customer = customer;
    // Another member (one just registered at the checkout): its own e-mail, or none.
    if (otherMember && !locked() && m_customer.type == QLatin1String("member"))
        m_values.email = pos::memberEmail(m_customer.member);
    emit changed();
}

QString CartCheckout::token() const
{
    return m_session ? m_session->token() : QString();
}

QString CartCheckout::base() const
{
    return m_session ? m_session->apiBase() : QString();
}

std::optional<qint64> CartCheckout::branchId() const
{
    if (!m_session)
        return std::nullopt;
    if (const auto chosen = m_session->branchId())
        return chosen;
    return m_session->user().branchId;
}

QJsonObject CartCheckout::user() const
{
    return m_session ? m_session->userRecord() : QJsonObject();
}

pos::SaleRoad CartCheckout::road(int timeoutMs) const
{
    pos::SaleRoad r;
    r.base = base();
    r.token = token();
    r.shiftId = m_shiftId;
    r.branchId = branchId();
    r.timeoutMs = std::min(timeoutMs, timing().request);
    if (m_shiftId > 0)
        r.seenScope = seenScope();
    return r;
}

QCoro::Task<void> CartCheckout::learnShiftSales()
{
    if (m_shiftId > 0 && m_session)
        co_await guarded(this, pos::readKnownBefore(this, road(timing().request)));
}

WriteOwner CartCheckout::owner() const
{
    return {base(), m_session ? WriteOwner::userOf(m_session->userRecord()) : QString(), m_shiftId};
}

bool CartCheckout::kasbonAllowed() const
{
    return m_session && hasKasbonPermission(QJsonValue(m_session->userRecord()));
}

QString CartCheckout::payMethod() const
{
    return m_values.methodShown(kasbonAllowed());
}

Money CartCheckout::due() const
{
    return locked() ? m_sent.totals.total : m_totals.total;
}

QString CartCheckout::totalText() const
{
    return rp(due());
}

QVariantList CartCheckout::cashSuggestions() const
{
    return pos::CheckoutValues::suggestionTexts(due());
}

QString CartCheckout::changeText() const
{
    return cashChange(m_values.paid, due()).text;
}

bool CartCheckout::changeShort() const
{
    return m_values.paid < due();
}

bool CartCheckout::canPay() const
{
    switch (m_phase) {
    case Phase::Editing:
        // An empty cart has nothing to sell.
        if (!m_cart || m_cart->lines().isEmpty())
            return false;
        return payMethod() != QLatin1String("cash") || !changeShort();
    case Phase::NotFound:
    case Phase::LookFailed:
        return true;
    default:
        return false;
    }
}

bool CartCheckout::canDiscard() const
{
    return outcomeUnknown() && (m_phase == Phase::NotFound || m_phase == Phase::LookFailed);
}

QString CartCheckout::discardQuestion() const
{
    if (m_phase == Phase::LookFailed)
        return QStringLiteral("Transaksi ini belum bisa diperiksa dan MUNGKIN SUDAH TERSIMPAN di server. Jika dibatalkan, "
                              "periksa riwayat transaksi sebelum menjual keranjang yang sama lagi. Tetap batalkan?");
    return QStringLiteral("Transaksi ini tidak ditemukan di server. Jika dibatalkan, pembayaran bisa diubah dan dikirim "
                          "sebagai transaksi baru. Lanjutkan?");
}

QVariantList CartCheckout::choices() const
{
    QVariantList out;
    for (const QJsonObject &o : m_choices)
        out.append(pos::saleChoiceText(o));
    return out;
}

QString CartCheckout::payLabel() const
{
    switch (m_phase) {
    case Phase::NotFound:
        return QStringLiteral("Kirim Ulang");
    case Phase::LookFailed:
        return QStringLiteral("Periksa Lagi");
    case Phase::Choosing:
        return QStringLiteral("Pilih transaksi di atas");
    default:
        return {};
    }
}

QString CartCheckout::unknownText() const
{
    if (!outcomeUnknown())
        return {};
    switch (m_phase) {
    case Phase::Looking:
        return kMaybeStored + QStringLiteral(" Sedang memeriksa transaksi yang tersimpan...");
    case Phase::LookFailed:
        return kMaybeStored + QStringLiteral(" Transaksi belum bisa diperiksa; periksa koneksi, lalu tekan "
                                             "\"Periksa Lagi\".");
    case Phase::NotFound:
        return QStringLiteral("Transaksi tidak ditemukan di server. Tekan \"Kirim Ulang\" untuk mengirim transaksi "
                              "yang sama, atau batalkan transaksi ini.");
    case Phase::Choosing:
        if (!m_choiceReason.isEmpty())
            return m_choiceReason;
        // One: the shift could not be read before the send, so it may be a sale made elsewhere.
        if (m_choices.size() == 1)
            return QStringLiteral("Ada transaksi tersimpan yang sama persis dengan transaksi ini, tetapi daftar transaksi "
                                  "shift tidak terbaca sebelum transaksi dikirim, jadi bisa jadi itu transaksi lain. "
                                  "Pilih jika itu transaksi ini, atau \"Bukan salah satunya\".");
        return QStringLiteral("Ada beberapa transaksi tersimpan yang sama persis dengan transaksi ini. Pilih transaksi "
                              "yang merupakan transaksi ini, atau \"Bukan salah satunya\".");
    case Phase::Posting:
        return QStringLiteral("Mengirim ulang transaksi yang sama...");
    case Phase::Editing:
        break;
    }
    return kMaybeStored;
}

void CartCheckout::setNotes(const QString &n)
{
    if (locked())
        return;
    m_values.notes = n;
    emit changed();
}

void CartCheckout::setSendEmail(bool on)
{
    if (locked())
        return;
    m_values.sendEmail = on;
    emit changed();
}

void CartCheckout::setEmail(const QString &e)
{
    if (locked())
        return;
    m_values.email = e;
    emit changed();
}

void CartCheckout::setError(const QString &message)
{
    m_error = message;
    emit changed();
}

void CartCheckout::setPhase(Phase p)
{
    m_phase = p;
    emit changed();
}

void CartCheckout::show()
{
    // An unsettled sale keeps its sheet and its values.
    if (!locked()) {
        m_values.reset(m_totals.total, m_customer.type == QLatin1String("member") ? pos::memberEmail(m_customer.member)
                                                                                  : QString());
        m_error.clear();
    }
    m_open = true;
    emit changed();
    emit showRequested();
}

bool CartCheckout::close()
{
    // A sale on its way or of unknown outcome must be settled here first.
    if (locked())
        return false;
    m_open = false;
    emit changed();
    return true;
}

void CartCheckout::choosePayMethod(const QString &method)
{
    if (locked())
        return;
    m_values.chooseMethod(method, m_totals.total, kasbonAllowed());
    emit changed();
}

void CartCheckout::typeAmount(const QString &text)
{
    if (locked()) {
        emit changed(); // the field shows the sent amount again
        return;
    }
    m_values.typeAmount(text);
    emit changed();
}

void CartCheckout::pickSuggestion(int index)
{
    if (!locked() && m_values.pickSuggestion(index, m_totals.total))
        emit changed();
}

void CartCheckout::chooseCustomer(const QString &type)
{
    if (locked())
        return;
    emit customerTypeRequested(type == QLatin1String("member") ? type : QStringLiteral("walkin"));
    m_values.email = m_customer.type == QLatin1String("member") ? pos::memberEmail(m_customer.member) : QString();
    emit changed();
}

void CartCheckout::chooseMember(int index)
{
    if (locked())
        return;
    emit memberRequested(index);
    m_values.email = pos::memberEmail(m_customer.member);
    emit changed();
}

void CartCheckout::setWalkinName(const QString &name)
{
    if (locked()) {
        emit walkinNameRefused();
        return;
    }
    emit walkinNameRequested(name);
}

QJsonObject CartCheckout::bodyNow() const
{
    pos::OrderInput in;
    in.branchId = branchId();
    in.notes = m_values.notes;
    in.discount = m_totals.discount;
    in.tax = m_totals.tax;
    in.customerType = m_customer.type;
    in.member = m_customer.member;
    in.walkinName = m_customer.walkinName;
    in.cart = m_cart ? m_cart->lines() : QList<CartItem>();
    in.sendEmail = m_values.sendEmail;
    in.email = m_values.email;
    in.method = payMethod();
    in.paid = m_values.paid;
    if (in.method != QLatin1String("cash"))
        in.referenceNo = QStringLiteral("POS-REF-") + QString::number(Clock::now().toMSecsSinceEpoch());
    return pos::orderBody(in);
}

void CartCheckout::pay()
{
    if (!canPay())
        return;
    switch (m_phase) {
    case Phase::Editing:
        submit();
        break;
    case Phase::NotFound:
        resend();
        break;
    case Phase::LookFailed:
        lookAgain();
        break;
    default:
        break;
    }
}

QJsonObject CartCheckout::keptContext() const
{
    QJsonArray categories;
    for (const CartItem &line : m_sent.lines)
        categories.append(line.product.categoryName);
    return {{QStringLiteral("totals"), totalsJson(m_sent.totals)},
            {QStringLiteral("method"), m_sent.method},
            {QStringLiteral("paid"), m_sent.paid.toJson()},
            {QStringLiteral("customer"), m_sent.customer},
            {QStringLiteral("categories"), categories},
            {QStringLiteral("expected"), m_sent.expected.toJson()}};
}

void CartCheckout::restoreFrom(const PendingWrite &w)
{
    const QJsonObject c = w.context;
    const QJsonArray items = w.body.toObject().value(QLatin1String("items")).toArray();
    const QJsonArray categories = c.value(QLatin1String("categories")).toArray();
    m_sent = Sent{};
    for (qsizetype i = 0; i < items.size(); ++i)
        m_sent.lines.append(pos::cartItemFromSent(items.at(i).toObject(), categories.at(i).toString()));
    m_sent.totals = totalsOf(c.value(QLatin1String("totals")).toObject());
    m_sent.method = c.value(QLatin1String("method")).toString();
    m_sent.paid = json::money(c.value(QLatin1String("paid")));
    m_sent.customer = c.value(QLatin1String("customer")).toString();
    m_sent.expected = pos::ExpectedSale::fromJson(c.value(QLatin1String("expected")).toObject());
    if (!m_sent.expected.sentLocal.isValid())
        m_sent.expected.sentLocal = w.sentAt;
    // The sheet shows what went out.
    m_attempt.restore(w);
    const QJsonObject body = w.body.toObject();
    m_values.method = m_sent.method;
    m_values.paid = m_sent.paid;
    m_values.amountText = pos::wholeDigits(m_values.paid);
    m_values.notes = json::text(body.value(QLatin1String("notes")));
    m_values.sendEmail = json::truthy(body.value(QLatin1String("send_email")));
    m_values.email = json::text(body.value(QLatin1String("email_receipt")));
    m_error.clear();
}

bool CartCheckout::resumeUnsettled()
{
    if (locked())
        return false;
    // Only this server's, this cashier's and this shift's: another account never sees it.
    const QList<PendingWrite> kept = m_attempt.keptFor(owner());
    if (kept.isEmpty())
        return false;
    restoreFrom(kept.first());
    m_open = true;
    emit changed();
    emit showRequested();
    lookAgain();
    return true;
}

QCoro::Task<void> CartCheckout::submit()
{
    if (locked())
        co_return;
    if (!m_cart || m_cart->lines().isEmpty()) {
        setError(QStringLiteral("Keranjang belanja masih kosong."));
        co_return;
    }
    if (!owner().complete()) {
        setError(QStringLiteral("Shift atau akun kasir tidak terbaca, jadi transaksi belum dikirim. Buka kembali "
                                "halaman kasir."));
        co_return;
    }
    if (payMethod() == QLatin1String("kasbon") && (m_customer.type != QLatin1String("member") || !m_customer.member)) {
        setError(QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        co_return;
    }
    // A new attempt: its own body, key and reference; what it carries is kept for its receipt
    // and for the look, and in the store before it goes out.
    const QJsonObject body = bodyNow();
    m_sent = Sent{m_cart ? m_cart->lines() : QList<CartItem>(),
                  m_totals,
                  payMethod(),
                  m_values.paid,
                  pos::customerText(m_customer.type, m_customer.member, m_customer.walkinName),
                  pos::expectedCartSale(body, m_totals.total)};
    // What the shift held right before it goes out: only a sale missing from it can be this one.
    setPhase(Phase::Posting);
    const pos::KnownBefore known = co_await guarded(this, pos::readKnownBefore(this, road(timing().knownBefore)));
    pos::takeKnownBefore(m_sent.expected, known);
    m_sent.expected.cashierId = json::wholeOpt(user().value(QLatin1String("id")));
    m_sent.expected.branchId = branchId();
    if (m_shiftId > 0)
        m_sent.expected.shiftId = m_shiftId;
    const QDateTime now = Clock::now();
    m_sent.expected.sentLocal = now.toUTC();
    if (ServerClock::instance().offsetMs(base()))
        m_sent.expected.sentAt = ServerClock::instance().toServer(base(), now);
    PendingWrite w;
    w.scope = owner().scope();
    w.body = body;
    w.sentAt = m_sent.expected.sentLocal;
    w.serverSentAt = m_sent.expected.sentAt;
    w.context = keptContext();
    w.what = QStringLiteral("Penjualan kasir");
    w.amount = m_sent.totals.total;
    if (!m_attempt.begin(w)) {
        m_phase = Phase::Editing;
        const QString message = QStringLiteral("Transaksi tidak dapat dicatat di perangkat ini, jadi belum dikirim. "
                                               "Periksa ruang penyimpanan, lalu coba lagi.");
        emit errorRaised(message);
        setError(message);
        co_return;
    }
    co_await post();
}

QCoro::Task<void> CartCheckout::post()
{
    m_error.clear();
    setPhase(Phase::Posting);
    ApiRequest req;
    req.method = "POST";
    req.base = base();
    req.path = QStringLiteral("/orders");
    req.token = token();
    req.json = m_attempt.body();
    req.idempotencyKey = m_attempt.key();
    req.timeoutMs = timing().request;
    if (const auto branch = branchId()) {
        const QByteArray id = QByteArray::number(*branch);
        req.headers.append({"X-Branch-Id", id});
        req.headers.append({"X-Branch-ID", id});
    }
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_attempt.settle(r);

    // A 201 means the server stored the sale, even when its body cannot be read.
    const bool stored = (r.answered() || r.kind == ApiResult::Kind::NotJson)
                        && (r.status == 201 || (r.answered() && r.status == 200 && r.statusTrue()));
    if (stored) {
        const QJsonValue data = r.data();
        // The sale it has just made tells how it keeps a sale's fields, and the zone of its
        // record times.
        pos::learnSaleEchoes(base(), m_sent.expected, data.toObject());
        ServerClock::instance().learnRecordZone(base(), data.toObject().value(QLatin1String("created_at")), r.serverDate);
        complete(data.toObject(), r.answered() && (data.isObject() || data.isUndefined() || data.isNull()));
        co_return;
    }
    if (m_attempt.unknown()) {
        // Nothing goes out again before the stored sales were looked at.
        emit errorRaised(kMaybeStored);
        co_await look();
        co_return;
    }
    // Refused, or it never left: nothing is pending any more (settled above).
    QString message = kPaymentNetworkError;
    if (r.answered()) {
        const QJsonValue m = r.object().value(QLatin1String("message"));
        if (!json::isPresent(m) || (m.isString() && m.toString().isEmpty()))
            message = QStringLiteral("Gagal memproses transaksi.");
        else if (m.isString())
            message = m.toString();
    }
    m_phase = Phase::Editing;
    emit errorRaised(message);
    setError(message);
}

QCoro::Task<void> CartCheckout::lookAgain()
{
    if (outcomeUnknown() && !processing())
        co_await look();
}

QCoro::Task<void> CartCheckout::look()
{
    setPhase(Phase::Looking);
    m_choices.clear();
    const pos::ExpectedSale expected = m_sent.expected;
    const pos::SaleLook found = co_await guarded(this, pos::findStoredSale(this, road(timing().request), expected));
    if (!outcomeUnknown())
        co_return; // settled meanwhile
    // What the look listed is known from now on: never another sale's later.
    if (!SeenRecords(LocalStore::instance(), seenScope()).add(found.listed))
        qCWarning(lcPos) << "[checkout] the sales seen could not be kept";
    switch (found.outcome) {
    case pos::SaleLook::Outcome::Found:
        emit noticeRaised(QStringLiteral("Transaksi sudah tersimpan di server."));
        complete(found.found(), true);
        break;
    case pos::SaleLook::Outcome::Several:
        m_choices = found.matches;
        m_choiceReason = found.reason;
        setPhase(Phase::Choosing);
        break;
    case pos::SaleLook::Outcome::NotFound:
        setPhase(Phase::NotFound);
        break;
    case pos::SaleLook::Outcome::Failed:
        qCInfo(lcPos).noquote() << "[checkout] the look for an unanswered sale failed:" << found.error;
        setPhase(Phase::LookFailed);
        break;
    }
}

void CartCheckout::chooseStored(int index)
{
    if (!choosing() || index < 0 || index >= m_choices.size())
        return;
    complete(m_choices.at(index), true);
}

void CartCheckout::noneOfThese()
{
    if (!choosing())
        return;
    // The cashier ruled them out: a later look never offers them again.
    for (const QJsonObject &o : std::as_const(m_choices))
        if (const auto id = json::wholeOpt(o.value(QLatin1String("id"))))
            m_sent.expected.known.insert(*id);
    m_choices.clear();
    if (!m_attempt.keep(keptContext()))
        qCWarning(lcPos) << "[checkout] the sales ruled out could not be kept";
    setPhase(Phase::NotFound);
}

QCoro::Task<void> CartCheckout::resend()
{
    if (m_phase != Phase::NotFound || !outcomeUnknown())
        co_return;
    // The same look first: the sale may have been stored since.
    co_await lookAgain();
    if (m_phase != Phase::NotFound || !outcomeUnknown())
        co_return;
    m_attempt.resendKey(); // the held key: the same body and key again
    co_await post();
}

void CartCheckout::discard()
{
    if (!canDiscard())
        return;
    m_attempt.finish();
    m_phase = Phase::Editing;
    m_error.clear();
    emit changed();
}

void CartCheckout::complete(const QJsonObject &order, bool readable)
{
    ReceiptData data;
    if (readable) {
        data = pos::completedSaleReceipt(order, m_sent.method, m_sent.paid, m_sent.customer);
    } else {
        data = pos::localReceipt(user(), m_sent.totals, m_sent.method, m_sent.paid, m_sent.customer, Clock::now(), false);
        emit errorRaised(QStringLiteral("Transaksi tersimpan, tetapi jawaban server tidak terbaca. "
                                        "Periksa nomor invoice di riwayat transaksi."));
    }
    if (const auto id = json::wholeOpt(order.value(QLatin1String("id"))))
        SeenRecords(LocalStore::instance(), seenScope()).add({*id});
    // The sale is done: its key and reference go with it.
    m_attempt.finish();
    m_choices.clear();
    m_phase = Phase::Editing;
    m_open = false;
    emit changed();
    emit saleCompleted(data, m_sent.lines);
}

void CartCheckout::preview()
{
    const QString customer = pos::customerText(m_customer.type, m_customer.member, m_customer.walkinName);
    const QList<CartItem> lines = m_cart ? m_cart->lines() : QList<CartItem>();
    emit previewRequested(pos::localReceipt(user(), m_totals, payMethod(), m_values.paid, customer, Clock::now(), true), lines);
}
