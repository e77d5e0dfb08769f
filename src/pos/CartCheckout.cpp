#include "CartCheckout.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "PosTerminalScreen.h"

namespace {

QString rp(Money m)
{
    return QStringLiteral("Rp ") + formatRupiah(m);
}

const QString kPaymentNetworkError = QStringLiteral("Kesalahan jaringan saat memproses transaksi.");
const QString kMaybeStored = QStringLiteral("Jawaban server tidak diterima. Transaksi mungkin sudah tersimpan.");
// A lost answer's sale is looked for among this many stored sales at most.
constexpr int kMostReads = 10;

} // namespace

CartCheckout::CartCheckout(PosTerminalScreen *terminal) : QObject(terminal), m_terminal(terminal)
{
    // Suggestions, change and the total follow the cart and the discount.
    connect(terminal, &PosTerminalScreen::totalsChanged, this, &CartCheckout::changed);
    connect(terminal, &PosTerminalScreen::sessionChanged, this, &CartCheckout::changed);
}

bool CartCheckout::kasbonAllowed() const
{
    return m_terminal->kasbonAllowed();
}

QString CartCheckout::payMethod() const
{
    if (m_method == QLatin1String("kasbon") && !kasbonAllowed())
        return QStringLiteral("cash");
    return m_method;
}

QString CartCheckout::totalText() const
{
    return rp(locked() ? m_sent.totals.total : m_terminal->totals().total);
}

QVariantList CartCheckout::cashSuggestions() const
{
    const Money total = m_terminal->totals().total;
    QVariantList out;
    for (const Money &m : pos::paymentSuggestions(total))
        out.append(m == total ? QStringLiteral("Uang Pas") : rp(m));
    return out;
}

QString CartCheckout::changeText() const
{
    return cashChange(m_paid, m_terminal->totals().total).text;
}

bool CartCheckout::changeShort() const
{
    return m_paid < m_terminal->totals().total;
}

bool CartCheckout::canPay() const
{
    switch (m_phase) {
    case Phase::Editing:
        return payMethod() != QLatin1String("cash") || !changeShort();
    case Phase::NotFound:
    case Phase::LookFailed:
        return true;
    default:
        return false;
    }
}

QString CartCheckout::payLabel() const
{
    switch (m_phase) {
    case Phase::NotFound:
        return QStringLiteral("Kirim Ulang");
    case Phase::LookFailed:
        return QStringLiteral("Periksa Lagi");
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
    m_notes = n;
    emit changed();
}

void CartCheckout::setSendEmail(bool on)
{
    if (locked())
        return;
    m_sendEmail = on;
    emit changed();
}

void CartCheckout::setEmail(const QString &e)
{
    if (locked())
        return;
    m_email = e;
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
        const Money total = m_terminal->totals().total;
        m_method = QStringLiteral("cash");
        m_paid = total;
        m_amountText = pos::wholeDigits(total);
        m_sendEmail = false;
        m_email = m_terminal->customerType() == QLatin1String("member") ? pos::memberEmail(m_terminal->selectedMember())
                                                                         : QString();
        m_notes = QStringLiteral("Transaksi POS Kasir Mobile");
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
    if (method == QLatin1String("cash")) {
        m_method = method;
    } else if (method == QLatin1String("qris") || (method == QLatin1String("kasbon") && kasbonAllowed())) {
        m_method = method;
        m_paid = m_terminal->totals().total;
        m_amountText = pos::wholeDigits(m_paid);
    }
    emit changed();
}

void CartCheckout::typeAmount(const QString &text)
{
    if (locked()) {
        emit changed(); // the field shows the sent amount again
        return;
    }
    m_amountText = text;
    m_paid = parseTypedRupiah(text).value_or(Money());
    emit changed();
}

void CartCheckout::pickSuggestion(int index)
{
    const auto list = pos::paymentSuggestions(m_terminal->totals().total);
    if (locked() || index < 0 || index >= list.size())
        return;
    m_paid = list.at(index);
    m_amountText = pos::wholeDigits(m_paid);
    emit changed();
}

void CartCheckout::chooseCustomer(const QString &type)
{
    if (locked())
        return;
    m_terminal->setCustomerType(type == QLatin1String("member") ? type : QStringLiteral("walkin"));
    m_email = m_terminal->customerType() == QLatin1String("member") ? pos::memberEmail(m_terminal->selectedMember())
                                                                     : QString();
    emit changed();
}

void CartCheckout::chooseMember(int index)
{
    if (locked())
        return;
    m_terminal->selectMember(index);
    m_email = pos::memberEmail(m_terminal->selectedMember());
    emit changed();
}

void CartCheckout::setWalkinName(const QString &name)
{
    if (locked()) {
        emit m_terminal->walkinNameChanged(); // the field shows the sent name again
        return;
    }
    m_terminal->setWalkinName(name);
}

QJsonObject CartCheckout::bodyNow() const
{
    const pos::CartTotals t = m_terminal->totals();
    pos::OrderInput in;
    in.branchId = m_terminal->branchId();
    in.notes = m_notes;
    in.discount = t.discount;
    in.tax = t.tax;
    in.customerType = m_terminal->customerType();
    in.member = m_terminal->selectedMember();
    in.walkinName = m_terminal->walkinName();
    in.cart = m_terminal->cart()->lines();
    in.sendEmail = m_sendEmail;
    in.email = m_email;
    in.method = payMethod();
    in.paid = m_paid;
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

QCoro::Task<void> CartCheckout::submit()
{
    if (locked())
        co_return;
    if (payMethod() == QLatin1String("kasbon")
        && (m_terminal->customerType() != QLatin1String("member") || !m_terminal->selectedMember())) {
        setError(QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        co_return;
    }
    // A new attempt: its own body, key and reference; what it carries is kept for its receipt.
    m_attempt.keyFor(bodyNow());
    m_sent = Sent{m_terminal->cart()->lines(),
                  m_terminal->totals(),
                  payMethod(),
                  m_paid,
                  pos::customerText(m_terminal->customerType(), m_terminal->selectedMember(), m_terminal->walkinName()),
                  Clock::now()};
    co_await post();
}

QCoro::Task<void> CartCheckout::post()
{
    m_error.clear();
    setPhase(Phase::Posting);
    ApiRequest req;
    req.method = "POST";
    req.base = m_terminal->baseUrl();
    req.path = QStringLiteral("/orders");
    req.token = m_terminal->token();
    req.json = m_attempt.body();
    req.idempotencyKey = m_attempt.key();
    req.timeoutMs = timing().request;
    if (const auto branch = m_terminal->branchId()) {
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
        complete(data.toObject(), r.answered() && (data.isObject() || data.isUndefined() || data.isNull()));
        co_return;
    }
    if (m_attempt.unknown()) {
        // Nothing goes out again before the stored sales were looked at.
        m_terminal->showError(kMaybeStored);
        co_await look();
        co_return;
    }
    QString message = kPaymentNetworkError;
    if (r.answered()) {
        const QJsonValue m = r.object().value(QLatin1String("message"));
        if (!json::isPresent(m) || (m.isString() && m.toString().isEmpty()))
            message = QStringLiteral("Gagal memproses transaksi.");
        else if (m.isString())
            message = m.toString();
    }
    m_phase = Phase::Editing;
    m_terminal->showError(message);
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
    const Look found = co_await findStored();
    if (!outcomeUnknown())
        co_return; // discarded meanwhile
    if (found == Look::Found) {
        m_terminal->showSuccess(QStringLiteral("Transaksi sudah tersimpan di server."));
        complete(m_found, true);
        co_return;
    }
    setPhase(found == Look::Nothing ? Phase::NotFound : Phase::LookFailed);
}

QCoro::Task<void> CartCheckout::resend()
{
    if (!canDiscard())
        co_return;
    // The same look first: the sale may have been stored since.
    co_await lookAgain();
    if (m_phase != Phase::NotFound || !outcomeUnknown())
        co_return;
    m_attempt.keyFor(m_attempt.body()); // the held key: the same body and key again
    co_await post();
}

void CartCheckout::discard()
{
    if (!canDiscard())
        return;
    m_attempt.forget();
    m_phase = Phase::Editing;
    m_error.clear();
    emit changed();
}

QCoro::Task<ApiResult> CartCheckout::read(QString path, QList<std::pair<QString, QString>> query)
{
    const QString base = m_terminal->baseUrl(), bearer = m_terminal->token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, path, bearer, std::move(query),
                                                                         timing().request, this));
    co_return r;
}

QCoro::Task<CartCheckout::Look> CartCheckout::findStored()
{
    // The sales of the open shift, else those stored since the day the sale went out. Every
    // argument is named first: GCC 12 destroys temporaries of a co_await expression twice.
    std::optional<QJsonArray> rows;
    if (m_terminal->shiftId() > 0) {
        const QString shiftPath = QStringLiteral("/shifts/") + QString::number(m_terminal->shiftId());
        const ApiResult r = co_await read(shiftPath, {});
        const QJsonValue orders = json::at(r.body, {"data", "orders"});
        if (r.ok() && orders.isArray())
            rows = orders.toArray();
    }
    if (!rows) {
        const QString ordersPath = QStringLiteral("/orders");
        const QString from = m_sent.at.date().toString(QStringLiteral("yyyy-MM-dd"));
        QList<std::pair<QString, QString>> query;
        query.append(std::pair(QStringLiteral("limit"), QStringLiteral("50")));
        query.append(std::pair(QStringLiteral("page"), QStringLiteral("1")));
        query.append(std::pair(QStringLiteral("search"), QString()));
        query.append(std::pair(QStringLiteral("start_date"), from));
        query.append(std::pair(QStringLiteral("date"), from));
        query.append(std::pair(QStringLiteral("end_date"), Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"))));
        const ApiResult r = co_await read(ordersPath, query);
        if (!r.ok())
            co_return Look::Failed;
        rows = json::at(r.body, {"data", "orders"}).toArray();
    }
    const QJsonArray sentLines = m_attempt.body().toObject().value(QLatin1String("items")).toArray();
    const pos::SentSale sent{m_sent.totals.total, m_sent.at, m_taken};
    const QList<qint64> candidates = pos::storedSaleCandidates(*rows, sent);
    bool failed = false;
    for (qsizetype i = 0; i < candidates.size() && i < kMostReads; ++i) {
        const QString orderPath = QStringLiteral("/orders/") + QString::number(candidates.at(i));
        const ApiResult r = co_await read(orderPath, {});
        if (!r.ok() || !r.data().isObject()) {
            failed = failed || !r.answered();
            continue;
        }
        const QJsonObject order = r.data().toObject();
        if (pos::sameSaleLines(order.value(QLatin1String("items")).toArray(), sentLines)) {
            m_found = order;
            co_return Look::Found;
        }
    }
    co_return failed ? Look::Failed : Look::Nothing;
}

void CartCheckout::complete(const QJsonObject &order, bool readable)
{
    ReceiptData data;
    if (readable) {
        data = pos::completedSaleReceipt(order, m_sent.method, m_sent.paid, m_sent.customer);
    } else {
        const QJsonObject user = m_terminal->session() ? m_terminal->session()->userRecord() : QJsonObject();
        data = pos::localReceipt(user, m_sent.totals, m_sent.method, m_sent.paid, m_sent.customer, Clock::now(), false);
        m_terminal->showError(QStringLiteral("Transaksi tersimpan, tetapi jawaban server tidak terbaca. "
                                             "Periksa nomor invoice di riwayat transaksi."));
    }
    if (const auto id = json::wholeOpt(order.value(QLatin1String("id"))))
        m_taken.insert(*id);
    // The sale is done: its key and reference go with it.
    m_attempt.forget();
    m_terminal->cart()->clear();
    m_terminal->setWalkinName(QString());
    m_terminal->setCustomerType(QStringLiteral("walkin"));
    m_phase = Phase::Editing;
    m_open = false;
    emit changed();
    m_terminal->showSuccessDialog(data, m_sent.lines, false);
}

void CartCheckout::preview()
{
    const QJsonObject user = m_terminal->session() ? m_terminal->session()->userRecord() : QJsonObject();
    const QString customer = pos::customerText(m_terminal->customerType(), m_terminal->selectedMember(),
                                               m_terminal->walkinName());
    m_terminal->showSuccessDialog(pos::localReceipt(user, m_terminal->totals(), payMethod(), m_paid, customer,
                                                    Clock::now(), true),
                                  m_terminal->cart()->lines(), true);
}
