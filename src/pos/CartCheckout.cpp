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
#include "WriteNotices.h"

namespace {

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

CartCheckout::CartCheckout(CartListModel *cart, QObject *parent) : QObject(parent), m_cart(cart)
{
    connect(&m_timers, &WriteTimers::late, this, [this] {
        if (m_phase == Phase::Posting) {
            m_late = true;
            emit changed();
        }
    });
    connect(&m_timers, &WriteTimers::due, this, &CartCheckout::dueLook);
    connect(&m_timers, &WriteTimers::tick, this, &CartCheckout::changed); // the countdown
    connect(&m_asideTimer, &DueTimer::timeout, this, &CartCheckout::asideDue);
}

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
    if (otherMember && !valuesFixed() && m_customer.type == QLatin1String("member"))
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
    if (m_done)
        return m_doneTotal;
    return locked() ? m_sent.totals.total : m_totals.total;
}

QString CartCheckout::totalText() const
{
    return formatRpFull(due());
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

QString CartCheckout::memberPickText() const
{
    return valuesFixed() ? QString() : pos::memberPickText(m_customer.type, m_customer.pickAwaited);
}

bool CartCheckout::canPay() const
{
    switch (m_phase) {
    case Phase::Editing:
        // A done sale's sheet offers nothing until it opens again; an empty cart has nothing to
        // sell.
        if (m_done || !m_cart || m_cart->lines().isEmpty())
            return false;
        // Not to the member chosen before a lost registration, nor to none: the cashier picks.
        if (!memberPickText().isEmpty())
            return false;
        return payMethod() != QLatin1String("cash") || !changeShort();
    case Phase::NotFound:
    case Phase::LookFailed:
    case Phase::Waiting:
        return true;
    default:
        return false;
    }
}

bool CartCheckout::canDiscard() const
{
    return outcomeUnknown() && (m_phase == Phase::NotFound || m_phase == Phase::LookFailed || m_phase == Phase::Waiting);
}

bool CartCheckout::canSetAside() const
{
    return outcomeUnknown() && (m_phase == Phase::Waiting || m_phase == Phase::LookFailed || m_phase == Phase::NotFound);
}

QString CartCheckout::discardQuestion() const
{
    if (m_phase == Phase::Waiting)
        return QStringLiteral("Server mungkin masih memproses transaksi ini, jadi transaksi ini MUNGKIN SUDAH TERSIMPAN. "
                              "Jika dibatalkan, periksa riwayat transaksi sebelum menjual keranjang yang sama lagi. "
                              "Tetap batalkan?");
    if (m_phase == Phase::LookFailed)
        return QStringLiteral("Transaksi ini belum bisa diperiksa dan MUNGKIN SUDAH TERSIMPAN di server. Jika dibatalkan, "
                              "periksa riwayat transaksi sebelum menjual keranjang yang sama lagi. Tetap batalkan?");
    return QStringLiteral("Transaksi ini tidak ditemukan di server. Jika dibatalkan, pembayaran bisa diubah dan dikirim "
                          "sebagai transaksi baru. Lanjutkan?");
}

QVariantList CartCheckout::choices() const
{
    return QVariant(pos::saleChoiceRows(m_choices, m_choiceAlso)).toList();
}

QString CartCheckout::noneLabel() const
{
    return pos::noneOfTheseLabel(m_choices.size());
}

QString CartCheckout::restoredText() const
{
    if (!m_open || !m_restored || !outcomeUnknown())
        return {};
    return pos::restoredSaleNote(m_restoredAside, m_restoredSentAt, !m_cart || m_cart->lines().isEmpty());
}

QString CartCheckout::payLabel() const
{
    switch (m_phase) {
    case Phase::NotFound:
        return QStringLiteral("Kirim Ulang");
    case Phase::LookFailed:
    case Phase::Waiting:
        return QStringLiteral("Periksa Lagi");
    case Phase::Choosing:
        return QStringLiteral("Pilih transaksi di atas");
    default:
        return {};
    }
}

QString CartCheckout::unknownText() const
{
    if (m_phase == Phase::Posting && m_late && !outcomeUnknown())
        return QStringLiteral("Server belum menjawab dalam %1 detik. Transaksi mungkin sedang diproses; jika jawaban "
                              "tidak datang, transaksi diperiksa di server. Jangan bayar ulang.")
            .arg((timing().request + 999) / 1000);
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
    case Phase::Waiting:
        return QStringLiteral("Jawaban server tidak diterima dan transaksi belum terlihat di server, tetapi server "
                              "mungkin masih memprosesnya. Jangan kirim ulang dulu: pemeriksaan otomatis dalam %1. "
                              "Transaksi ini boleh disisihkan untuk melayani pelanggan berikutnya.")
            .arg(WriteTimers::countdown(m_attempt.gate().msUntilDue(Clock::now())));
    case Phase::Choosing:
        // Another unsettled write of this till may have stored it: that write is named.
        if (m_choicesFitOthers)
            return m_choiceReason;
        // Listed only after a look found nothing: stored late, or another's.
        if (m_lateChoice)
            return (m_choices.size() == 1
                        ? QStringLiteral("Transaksi yang sama persis baru muncul di server setelah pemeriksaan sebelumnya "
                                         "tidak menemukannya: bisa jadi itu transaksi ini yang tersimpan terlambat, atau "
                                         "transaksi lain. ")
                        : QStringLiteral("Beberapa transaksi yang sama persis baru muncul di server setelah pemeriksaan "
                                         "sebelumnya tidak menemukannya: bisa jadi salah satunya transaksi ini yang "
                                         "tersimpan terlambat, atau semuanya transaksi lain. "))
                   + pos::choosePrompt(m_choices.size());
        if (!m_choiceReason.isEmpty())
            return m_choiceReason;
        // One: the shift could not be read before the send, so it may be a sale made elsewhere.
        if (m_choices.size() == 1)
            return QStringLiteral("Ada transaksi tersimpan yang sama persis dengan transaksi ini, tetapi daftar transaksi "
                                  "shift tidak terbaca sebelum transaksi dikirim, jadi bisa jadi itu transaksi lain. ")
                   + pos::choosePrompt(1);
        return QStringLiteral("Ada beberapa transaksi tersimpan yang sama persis dengan transaksi ini. ")
               + pos::choosePrompt(m_choices.size());
    case Phase::Posting:
        if (m_late)
            return QStringLiteral("Server belum menjawab kiriman ulang dalam %1 detik. Jika jawaban tidak datang, "
                                  "transaksi diperiksa lagi di server.")
                .arg((timing().request + 999) / 1000);
        return QStringLiteral("Mengirim ulang transaksi yang sama...");
    case Phase::Editing:
        break;
    }
    return kMaybeStored;
}

void CartCheckout::setNotes(const QString &n)
{
    if (valuesFixed())
        return;
    m_values.notes = n;
    emit changed();
}

void CartCheckout::setSendEmail(bool on)
{
    if (valuesFixed())
        return;
    m_values.sendEmail = on;
    emit changed();
}

void CartCheckout::setEmail(const QString &e)
{
    if (valuesFixed())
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
    if (p != Phase::Posting) {
        m_late = false;
        m_timers.stopLate();
    }
    if (p == Phase::Waiting)
        m_timers.tickOn();
    else
        m_timers.tickOff();
    m_payGuard.shown(payLabel());
    emit changed();
}

void CartCheckout::show()
{
    m_done = false;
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
    // A sale on its way or of unknown outcome must be settled here first (or set aside).
    if (locked())
        return false;
    m_open = false;
    emit changed();
    armAside();
    return true;
}

void CartCheckout::choosePayMethod(const QString &method)
{
    if (valuesFixed())
        return;
    m_values.chooseMethod(method, m_totals.total, kasbonAllowed());
    emit changed();
}

void CartCheckout::typeAmount(const QString &text)
{
    if (valuesFixed()) {
        emit changed(); // the field shows the sent amount again
        return;
    }
    m_values.typeAmount(text);
    emit changed();
}

void CartCheckout::pickSuggestion(int index)
{
    if (!valuesFixed() && m_values.pickSuggestion(index, m_totals.total))
        emit changed();
}

void CartCheckout::chooseCustomer(const QString &type)
{
    if (valuesFixed())
        return;
    emit customerTypeRequested(type == QLatin1String("member") ? type : QStringLiteral("walkin"));
    m_values.email = m_customer.type == QLatin1String("member") ? pos::memberEmail(m_customer.member) : QString();
    emit changed();
}

void CartCheckout::chooseMember(int index)
{
    if (valuesFixed())
        return;
    emit memberRequested(index);
    m_values.email = pos::memberEmail(m_customer.member);
    emit changed();
}

void CartCheckout::setWalkinName(const QString &name)
{
    if (valuesFixed()) {
        emit walkinNameRefused();
        emit changed();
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

void CartCheckout::press()
{
    if (m_phase == Phase::NotFound && m_payGuard.pressed() != payLabel()) {
        lookAgain();
        return;
    }
    pay();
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
    case Phase::Waiting:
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
    // Only this server's, this cashier's and this shift's: another account never sees it. The
    // one the sheet held comes first; a set-aside one only once its look is due, the earliest due
    // first.
    const std::optional<PendingWrite> pick = m_attempt.nextFor(owner());
    if (!pick) {
        armAside();
        return false;
    }
    m_fromCart = !pick->setAside();
    m_done = false;
    m_restored = true;
    m_restoredAside = pick->setAside();
    m_restoredSentAt = pick->sentAt;
    m_toldDue.clear(); // set aside again later, it is told of again
    m_payGuard.reset();
    restoreFrom(*pick);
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
    m_payGuard.reset();
    m_restored = false;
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
    m_timers.countLate(timing().request);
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
    m_fromCart = true;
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
    // From the request's deadline on, the sheet says the answer is late.
    setPhase(Phase::Posting);
    m_timers.countLate(timing().request);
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
        pos::learnSaleForms(this, road(timing().request), m_sent.expected, data.toObject().value(QLatin1String("id")));
        ServerClock::instance().learnRecordZone(base(), data.toObject().value(QLatin1String("created_at")), r.serverDate);
        complete(data.toObject(), r.answered() && (data.isObject() || data.isUndefined() || data.isNull()));
        co_return;
    }
    if (m_attempt.unknown()) {
        // Nothing goes out again before the stored sales were looked at. The sheet's own box
        // says so; no error message covers it.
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
    m_timers.stopDue();
    setPhase(Phase::Looking);
    clearChoices();
    const pos::ExpectedSale expected = m_sent.expected;
    // Taken before the first read: only a look begun late enough can say "not found".
    const Clock::Moment lookStart = Clock::moment();
    m_lookStart = lookStart;
    const pos::SaleLook found = co_await guarded(this, pos::findStoredSale(this, road(timing().request), expected, m_attempt.key()));
    if (!outcomeUnknown())
        co_return; // settled meanwhile
    // What the look listed is known from now on: never another sale's later.
    if (!SeenRecords(LocalStore::instance(), seenScope()).add(found.listed))
        qCWarning(lcPos) << "[checkout] the sales seen could not be kept";
    switch (found.outcome) {
    case pos::SaleLook::Outcome::Found:
        // Listed only after an earlier look found nothing: this sale stored late, or another's.
        if (m_attempt.gate().wasMissing()) {
            m_choices = found.matches;
            m_lateChoice = true;
            setPhase(Phase::Choosing);
            break;
        }
        emit noticeRaised(QStringLiteral("Transaksi sudah tersimpan di server."));
        complete(found.found(), true);
        break;
    case pos::SaleLook::Outcome::Several:
        m_choices = found.matches;
        m_choiceAlso = found.alsoFits;
        m_choicesFitOthers = found.othersFit();
        m_choiceReason = found.reason;
        m_lateChoice = m_attempt.gate().wasMissing();
        setPhase(Phase::Choosing);
        break;
    case pos::SaleLook::Outcome::NotFound:
        m_attempt.lookFoundNothing(lookStart);
        // Before the server could have finished, nothing found proves nothing: wait for the due look.
        setPhase(m_attempt.mayResend() ? Phase::NotFound : Phase::Waiting);
        armDueLook();
        break;
    case pos::SaleLook::Outcome::Failed:
        qCInfo(lcPos).noquote() << "[checkout] the look for an unanswered sale failed:" << found.error;
        setPhase(Phase::LookFailed);
        armDueLook();
        break;
    }
}

void CartCheckout::clearChoices()
{
    m_choices.clear();
    m_choiceAlso.clear();
    m_choicesFitOthers = false;
    m_lateChoice = false;
    m_choiceReason.clear();
}

void CartCheckout::armDueLook()
{
    m_timers.armDue(m_attempt.gate(), m_attempt.mayResend(), m_phase == Phase::LookFailed);
}

void CartCheckout::dueLook()
{
    if (outcomeUnknown() && (m_phase == Phase::Waiting || m_phase == Phase::LookFailed))
        look();
}

std::optional<qint64> CartCheckout::nextAsideMs() const
{
    // The earliest due set-aside sale of this till's cashier and shift.
    std::optional<qint64> next;
    const Clock::Moment now = Clock::moment();
    for (const PendingWrite &w : m_attempt.keptFor(owner()))
        if (w.setAside()) {
            const qint64 ms = w.msUntilBack(now);
            next = next ? std::min(*next, ms) : ms;
        }
    return next;
}

void CartCheckout::armAside()
{
    if (!nextAsideMs()) {
        m_asideTimer.stop();
        return;
    }
    m_asideTimer.start([this] { return nextAsideMs().value_or(0); });
}

void CartCheckout::asideDue()
{
    // The sheet busy with another sale, or a sheet in use over the terminal (the next sale's
    // receipt): it waits until that is closed, and says once that it is due.
    if (locked() || m_open || m_held) {
        for (const PendingWrite &w : m_attempt.keptFor(owner()))
            if (w.setAside() && w.key != heldKey() && w.back()) {
                if (w.key != m_toldDue) {
                    m_toldDue = w.key;
                    emit asideWaiting(pos::asideDueNotice(w.description()));
                }
                break;
            }
        m_asideTimer.startIn(1000);
        return;
    }
    resumeUnsettled();
}

void CartCheckout::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // Released: one due meanwhile comes back now.
    if (!held && !m_open && !locked())
        armAside();
}

void CartCheckout::setAside()
{
    if (!canSetAside())
        return;
    const std::optional<QDateTime> due = m_attempt.setAside(PendingWrite::asidePlace(m_attempt.key()));
    if (!due) {
        setError(QStringLiteral("Transaksi tidak dapat disisihkan karena penyimpanan perangkat menolak. Selesaikan "
                                "transaksi ini dahulu."));
        return;
    }
    m_timers.stopDue();
    m_timers.tickOff();
    clearChoices();
    m_phase = Phase::Editing;
    m_error.clear();
    m_open = false;
    emit changed();
    emit saleSetAside(UnsettledWrite::setAsideText(QStringLiteral("Transaksi"), *due));
    armAside();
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
    clearChoices();
    if (!m_attempt.keep(keptContext()))
        qCWarning(lcPos) << "[checkout] the sales ruled out could not be kept";
    // With those ruled out, the look that listed them found nothing of this sale.
    m_attempt.lookFoundNothing(m_lookStart);
    // Sent again only once a late-enough look found nothing.
    setPhase(m_attempt.mayResend() ? Phase::NotFound : Phase::Waiting);
    armDueLook();
}

QCoro::Task<void> CartCheckout::resend()
{
    if (m_phase != Phase::NotFound || !outcomeUnknown() || !m_attempt.mayResend())
        co_return;
    // The same look first: the sale may have been stored since.
    co_await lookAgain();
    if (m_phase != Phase::NotFound || !outcomeUnknown() || !m_attempt.mayResend())
        co_return;
    m_attempt.resendKey(); // the held key: the same body and key again
    co_await post();
}

void CartCheckout::discard()
{
    if (!canDiscard())
        return;
    // A sale it may have stored stays weighed by every look of its shift: never taken alone by
    // the next sale of the same basket.
    if (!m_attempt.letGo()) {
        setError(QStringLiteral("Transaksi tidak dapat dibatalkan karena penyimpanan perangkat menolak. Periksa "
                                "ruang penyimpanan, lalu coba lagi."));
        return;
    }
    m_timers.stopDue();
    m_timers.tickOff();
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
    // Answered, found alone or confirmed by the cashier: this till's own, never another's.
    pos::saleIsOwn(base(), m_shiftId, order.value(QLatin1String("id")));
    // The sheet goes out as it was: the sale's total and customer, not the emptied cart's.
    m_doneTotal = due();
    m_doneCustomer = m_customer;
    m_done = true;
    // The sale is done: its key and reference go with it.
    m_attempt.finish();
    m_timers.stopDue();
    m_timers.tickOff();
    clearChoices();
    m_phase = Phase::Editing;
    m_open = false;
    emit changed();
    emit saleCompleted(data, m_sent.lines, m_fromCart);
    m_fromCart = true;
    armAside();
}

void CartCheckout::preview()
{
    const QString customer = pos::customerText(m_customer.type, m_customer.member, m_customer.walkinName);
    const QList<CartItem> lines = m_cart ? m_cart->lines() : QList<CartItem>();
    emit previewRequested(pos::localReceipt(user(), m_totals, payMethod(), m_values.paid, customer, Clock::now(), true), lines);
}
