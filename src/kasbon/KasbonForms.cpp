/*
 * Takes the repayment form and the new-kasbon form from typed input to a reported result. In both,
 * submit checks the input and sets the saving state, then save awaits the write and clears that
 * state before reporting. A refusal gives its reason and leaves the input alone, a write without
 * an answer goes out through answerLost, and a confirmed one through written. Errors and finished
 * are raised only if the form was still on screen, whereas answerLost and written are emitted
 * either way.
 */
#include "KasbonForms.h"
#include "KasbonFormInput.h"
#include "KasbonRecord.h"
#include "KasbonWaiting.h"
#include "KasbonWrites.h"
#include "ApiService.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "SessionContext.h"

namespace {

// A write without an answer: the write's message says what is true, never "berhasil".
bool pending(const QJsonObject &r)
{
    return r.value(QLatin1String("pending")).toBool();
}

QVariantList dayParts(const QDate &d)
{
    // Months go out counted from 0, so 12 March 2024 becomes {2024, 2, 12}; pickDay adds the 1
    // back.
    return {d.year(), d.month() - 1, d.day()};
}

} // namespace

KasbonForm::KasbonForm(QObject *owner, Kind kind) : QObject(owner), m_kind(kind) {}

bool KasbonForm::saving() const
{
    // Busy through its own save or through the count given to setSavesRunning; both submit methods
    // return early on either.
    return m_saving || m_savesRunning > 0;
}

void KasbonForm::setSavesRunning(int count)
{
    m_savesRunning = count;
    emit savingChanged();
}

void KasbonForm::beginSave()
{
    // The flag changes before the signal, so a slot that reads saving() sees the new state;
    // endSave keeps the same order.
    m_saving = true;
    emit saveStarted();
}

void KasbonForm::endSave()
{
    m_saving = false;
    emit saveEnded();
}

// Both save methods call this only when the form was on screen, so a refusal that was not
// displayed is not reported as shown. A result without an id emits nothing.
void KasbonForm::refusalSeen(const QJsonObject &result)
{
    if (const QString id = json::text(result.value(QLatin1String("refusal_id"))); !id.isEmpty())
        emit refusalShown(id);
}

QString KasbonForm::apiBase() const
{
    // Without a session the address still comes from ApiService, while token() and user() come
    // back empty.
    return m_session ? m_session->apiBase() : ApiService::getBaseUrl();
}

QString KasbonForm::token() const
{
    return m_session ? m_session->token() : QString();
}

QJsonObject KasbonForm::user() const
{
    return m_session ? m_session->userRecord() : QJsonObject();
}

KasbonRepaymentForm::KasbonRepaymentForm(QObject *owner, const QJsonObject &record, Money owed)
    : KasbonForm(owner, Kind::Repayment), m_record(record), m_remaining(owed)
{
}

QString KasbonRepaymentForm::customerName() const
{
    return json::text(m_record.value(QLatin1String("customer_name")), QStringLiteral("Pelanggan"));
}

QString KasbonRepaymentForm::invoiceText() const
{
    return QStringLiteral("Invoice: ") + json::text(m_record.value(QLatin1String("invoice_no")));
}

QString KasbonRepaymentForm::remainingText() const
{
    return formatRpFull(m_remaining);
}

void KasbonRepaymentForm::setAmountText(const QString &text)
{
    if (text == m_amount)
        return;
    m_amount = text;
    emit amountChanged();
}

void KasbonRepaymentForm::setNotes(const QString &text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    emit notesChanged();
}

void KasbonRepaymentForm::setMethod(const QString &method)
{
    // A method other than these three is ignored and the earlier choice stays.
    if (method == m_method
        || (method != QLatin1String("cash") && method != QLatin1String("qris") && method != QLatin1String("edc")))
        return;
    m_method = method;
    emit methodChanged();
}

bool KasbonRepaymentForm::paysOff() const
{
    return kasbon::estimateAfter(m_remaining, m_amount).paysOff;
}

QString KasbonRepaymentForm::estimateText() const
{
    const kasbon::RepaymentEstimate e = kasbon::estimateAfter(m_remaining, m_amount);
    if (e.paysOff)
        return QStringLiteral("Sisa Kasbon: Rp 0 (Lunas)");
    return QStringLiteral("Sisa Kasbon: ") + formatRpFull(e.left);
}

void KasbonRepaymentForm::setQuickAmount(double share)
{
    // The amount goes in as text, like typing, so the estimate and submit read it through the same
    // parser.
    setAmountText(QString::number(kasbon::quickAmount(m_remaining, share)));
}

void KasbonRepaymentForm::setError(const QString &text)
{
    if (text != m_error) {
        m_error = text;
        emit errorChanged();
    }
}

void KasbonRepaymentForm::submit()
{
    if (saving())
        return;
    const auto amount = parseTypedRupiah(m_amount);
    if (!amount || !amount->isPositive()) {
        setError(QStringLiteral("Masukkan nominal pembayaran yang valid."));
        return;
    }
    // Saving has to be set before save starts: a second submit during the wait then stops at the
    // check above instead of paying twice.
    beginSave();
    setError(QString());
    save(*amount);
}

QCoro::Task<void> KasbonRepaymentForm::save(Money amount)
{
    // Copied before the wait, so editing the form or a session change meanwhile alters neither
    // what is sent nor the customer named in the message.
    const QString base = apiBase(), bearer = token(), cashier = kasbon::cashierName(user());
    const QString id = json::text(m_record.value(QLatin1String("id"))), notes = m_notes, method = m_method;
    const QString customer = customerName();
    const QJsonObject who = user();
    const QJsonObject r = co_await guarded(
        this, kasbon::repayKasbon(base, cashier, id, notes, method, bearer, amount, who));
    // Read before endSave, whose signal can run slots that change what is on screen.
    const bool shown = onScreen();
    endSave();
    if (!r.value(QLatin1String("success")).toBool()) {
        const QString reason = json::text(r.value(QLatin1String("message")), QStringLiteral("Gagal memproses transaksi."));
        if (shown) {
            setError(reason);
            refusalSeen(r);
        }
        co_return;
    }
    if (shown)
        emit finished();
    // Tested before any success text is built, so a payment without an answer is not announced as
    // "Berhasil".
    if (pending(r)) {
        // The amount named in the result is preferred, with the typed one as fallback.
        const Money paid = json::money(r.value(QLatin1String("repayment")).toObject().value(QLatin1String("amount")), amount);
        emit answerLost(r, false, customer, paid);
        co_return;
    }
    const bool lunas = r.value(QLatin1String("is_lunas")).toBool();
    QString message = QStringLiteral("Pembayaran Kasbon ") + customer + QStringLiteral(" Berhasil!\n");
    if (lunas) {
        message += QStringLiteral("Status: LUNAS ✨ (Sisa Kasbon: Rp 0)");
    } else {
        // Both figures come from the result, not from m_remaining, which holds what was owed when
        // the form was made.
        const Money paid = json::money(r.value(QLatin1String("repayment")).toObject().value(QLatin1String("amount")), amount);
        message += QStringLiteral("Terbayar: ") + formatRpFull(paid) + QStringLiteral(" • Sisa Kasbon Real-time: ")
                   + formatRpFull(json::money(r.value(QLatin1String("remaining_amount"))));
    }
    emit written(message, lunas ? QStringLiteral("success") : QStringLiteral("navy"));
}

KasbonCreateForm::KasbonCreateForm(QObject *owner)
    : KasbonForm(owner, Kind::Create), m_openedAt(Clock::now())
{
    // The default keeps the time of day: opened on 5 March at 14:20, the form starts with 12 March
    // at 14:20.
    m_due = kasbon::defaultDueDate(m_openedAt);
}

QString KasbonCreateForm::dueDateText() const
{
    return kasbon::dueDateLabel(m_due.date());
}

QVariantList KasbonCreateForm::pickerInitial() const
{
    return dayParts(m_due.date());
}

QVariantList KasbonCreateForm::pickerFirst() const
{
    return dayParts(Clock::now().date());
}

QVariantList KasbonCreateForm::pickerLast() const
{
    // This is 365 days and not a calendar year: from 12 March 2023 it reaches 11 March 2024,
    // because of the leap day.
    return dayParts(Clock::now().addSecs(365 * 24 * 3600).date());
}

void KasbonCreateForm::pickDay(int year, int month0, int day)
{
    const QDate d(year, month0 + 1, day);
    // An impossible date such as 30 February is dropped and the earlier due date stays.
    if (!d.isValid())
        return;
    // A picked day is stored as its local midnight, unlike the default, which carries the opening
    // time.
    m_due = QDateTime(d, QTime(0, 0));
    emit dueDateChanged();
}

void KasbonCreateForm::submit()
{
    if (saving())
        return;
    // A name of spaces alone counts as empty, matching the trimmed name that save sends.
    if (m_name.trimmed().isEmpty()) {
        emit notice(QStringLiteral("Nama pelanggan wajib diisi."), QStringLiteral("error"));
        return;
    }
    const auto amount = parseTypedRupiah(m_amount);
    if (!amount || !amount->isPositive()) {
        emit notice(QStringLiteral("Masukkan nominal Kasbon yang valid."), QStringLiteral("error"));
        return;
    }
    beginSave();
    save(*amount);
}

QCoro::Task<void> KasbonCreateForm::save(Money amount)
{
    const QString base = apiBase(), bearer = token(), cashier = kasbon::cashierName(user());
    const QString name = m_name.trimmed(), phone = m_phone.trimmed(), notes = m_notes.trimmed();
    const QDateTime due = m_due;
    const QJsonObject who = user();
    const QJsonObject r = co_await guarded(
        this, kasbon::createKasbon(base, cashier, name, phone, due, notes, amount, bearer, who));
    // As in the repayment form, this is read before endSave emits its signal.
    const bool shown = onScreen();
    endSave();
    if (!r.value(QLatin1String("success")).toBool()) {
        // Refused by the server: its reason; the input stays for a correction.
        const QString reason = json::text(r.value(QLatin1String("message")), QStringLiteral("Gagal memproses transaksi."));
        if (shown) {
            emit notice(reason, QStringLiteral("error"));
            refusalSeen(r);
        }
        co_return;
    }
    if (shown)
        emit finished();
    if (pending(r))
        emit answerLost(r, true, name, amount);
    else
        emit written(json::text(r.value(QLatin1String("message"))), QStringLiteral("success"));
}
