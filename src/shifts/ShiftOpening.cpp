#include "ShiftOpening.h"
#include "ApiClient.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "SessionContext.h"
#include "ShiftBranches.h"
#include "ShiftPage.h"
#include "ShiftRules.h"

#include <QLoggingCategory>

#include "core/Logging.h"

namespace {

// An opening or a close whose answer never came, and what the look at the server found.
const QString kOpenUnknown =
    QStringLiteral("Jawaban server tidak diterima. Shift mungkin sudah dibuka, sedang memeriksa shift aktif...");
const QString kOpenFound = QStringLiteral("Shift sudah dibuka.");
const QString kOpenNotOpened = QStringLiteral("Shift belum terbuka. Silakan coba buka shift lagi.");
const QString kOpenStillUnknown =
    QStringLiteral("Status pembukaan shift belum dapat dipastikan. Periksa koneksi lalu coba lagi; "
                   "shift akan diperiksa dulu sebelum dikirim ulang.");
const QString kOpeningSubject = QStringLiteral("Pembukaan shift");
// The supervisor's PIN is never kept on this device: an opening kept for a resend is kept
// without it, and the PIN is asked for again before the same opening goes out again.
const QString kPinField = QStringLiteral("supervisor_pin");
const QString kPinAsked = QStringLiteral("supervisor_pin_asked");
const QString kPinAgain =
    QStringLiteral("Pembukaan shift sebelumnya dikirim dengan PIN supervisor, dan PIN tidak disimpan di perangkat ini. "
                   "Masukkan PIN supervisor lagi untuk mengirim ulang pembukaan yang sama.");

QString withoutException(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

// An opening as it is kept: everything sent but the PIN.
QJsonObject keptOpening(QJsonObject body)
{
    body.remove(kPinField);
    return body;
}

} // namespace

ShiftOpening::ShiftOpening(ShiftPage &page, ShiftBranches &branches, QObject *parent)
    : ShiftWrite(page, parent), m_branches(branches)
{
}

void ShiftOpening::setOpenCash(const QString &v)
{
    if (takeNew(m_openCash, v))
        emit formChanged();
}

void ShiftOpening::setRestoMode(int mode)
{
    if ((mode != 0 && mode != 1) || mode == m_restoMode)
        return;
    m_restoMode = mode;
    emit formChanged();
}

void ShiftOpening::setPinState(bool submitting, const QString &error)
{
    if (submitting == m_pinSubmitting && error == m_pinError)
        return;
    m_pinSubmitting = submitting;
    m_pinError = error;
    emit pinChanged();
}

QCoro::Task<ShiftOpening::OpenOutcome> ShiftOpening::openShift(std::optional<QString> pin)
{
    if (!m_branches.chosenOrFirst()) {
        emit errorShown(QStringLiteral("Silakan pilih cabang toko terlebih dahulu."));
        co_return OpenOutcome{};
    }
    const TypedCash cash = readOpeningCash(m_openCash);
    if (const QString *refused = std::get_if<QString>(&cash)) {
        emit errorShown(*refused);
        co_return OpenOutcome{};
    }
    const bool withPin = pin.has_value();
    if (!withPin)
        m_page.setLoading(true);
    m_page.setWriting(true);
    OpenOutcome outcome = co_await sendOpening(std::get<Money>(cash), std::move(pin));
    m_page.setWriting(false);
    if (withPin)
        co_return outcome;
    // Said once the spinner is gone: no error lies over the waiting box.
    m_page.setLoading(false);
    if (outcome.failure)
        emit errorShown(*std::exchange(outcome.failure, std::nullopt));
    co_return outcome;
}

QCoro::Task<ShiftOpening::OpenOutcome> ShiftOpening::sendOpening(Money cash, std::optional<QString> pin)
{
    const bool withPin = pin.has_value();
    // Shown by the caller: in the PIN dialog, or once the spinner is gone.
    const auto fail = [](const QString &message) { return OpenOutcome{std::nullopt, message}; };
    const qint64 branch = *m_branches.selectedId();
    m_branches.apply(branch);

    const bool owner = m_page.userIsOwner();
    const int chosenMode = m_restoMode;
    QJsonObject body{{QStringLiteral("open_cash"), cash.toJson()},
                     {QStringLiteral("resto_mode"), chosenMode},
                     {QStringLiteral("branch_id"), branch},
                     {QStringLiteral("branchId"), branch}};
    if (owner)
        body.insert(QStringLiteral("is_owner"), true);
    const QJsonObject kept = keptOpening(body);
    if (pin)
        body.insert(kPinField, *pin);

    // An earlier opening whose answer never came may have opened the shift, or may still: look
    // before sending another one, and send only once a look begun late enough found nothing.
    if (unknown()) {
        if (m_candidate)
            co_return OpenOutcome{};
        if (std::optional<OpenOutcome> settled = co_await lookForOpening(branch, chosenMode))
            co_return std::move(*settled);
        if (!m_open.mayResend())
            co_return fail(m_open.gate().stillWorkingText(kOpeningSubject, Clock::now()));
        // Not open: sent again below, with the same key when the form is unchanged.
        // The same opening went out with a PIN, which was not kept: it is asked for again.
        if (!withPin && m_open.body() == QJsonValue(kept) && m_open.kept().context.value(kPinAsked).toBool()) {
            m_page.setLoading(false);
            setPinState(false, kPinAgain);
            emit pinDialogRequested();
            co_return OpenOutcome{};
        }
    }
    const std::optional<QByteArray> key =
        m_page.keyFor(m_open, kept, 0, kOpeningSubject, cash, withPin ? QJsonObject{{kPinAsked, true}} : QJsonObject{});
    if (key && withPin && !m_open.kept().context.value(kPinAsked).toBool()) {
        QJsonObject context = m_open.kept().context;
        context.insert(kPinAsked, true);
        m_open.keep(context);
    }
    if (!key)
        co_return fail(QStringLiteral("Pembukaan shift tidak dikirim: perangkat gagal mencatatnya lebih dulu. "
                                      "Silakan coba lagi."));

    ApiRequest req;
    req.method = "POST";
    req.base = m_page.apiBase();
    req.path = QStringLiteral("/shifts/open");
    req.query = {{QStringLiteral("branch_id"), QString::number(branch)}};
    req.json = body;
    req.token = m_page.bearer();
    const QByteArray branchText = QByteArray::number(branch);
    req.headers = {{"X-Branch-Id", branchText}, {"branch_id", branchText}};
    req.idempotencyKey = *key;
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_open.settle(r);

    if (r.writeUnsettled()) {
        // Never sent again by itself: the server's own record tells what happened.
        if (withPin)
            setPinState(true, kOpenUnknown);
        else
            m_page.setWaitingText(kOpenUnknown);
        if (std::optional<OpenOutcome> settled = co_await lookForOpening(branch, chosenMode))
            co_return std::move(*settled);
        // The attempt stays unknown: the server may still be working on it, so a second press
        // looks again first and repeats the same key, once a late look found nothing.
        co_return fail(m_open.mayResend() ? kOpenNotOpened
                                          : m_open.gate().stillWorkingText(kOpeningSubject, Clock::now()));
    }
    if (!r.answered())
        co_return fail(failureText(r));
    const QJsonObject answer = r.object();
    if (!(r.status == 201 || (r.status == 200 && r.statusTrue())))
        co_return fail(openRefusalText(answer));
    const QJsonValue dataValue = answer.value(QLatin1String("data"));
    if (!r.body.isObject() || (json::isPresent(dataValue) && !dataValue.isObject()))
        co_return fail(QStringLiteral("Kesalahan jaringan saat membuka shift."));
    const QJsonObject data = dataValue.toObject();

    const QJsonValue approval = data.value(QLatin1String("requires_approval"));
    if (approval.isBool() && approval.toBool() && !owner) {
        // Whatever the role text says, a step the server asks to authorise is authorised.
        if (!withPin) {
            m_page.setLoading(false);
            emit pinDialogRequested();
        }
        co_return OpenOutcome{};
    }
    co_return OpenOutcome{takeOpenShift(data, chosenMode, QStringLiteral("Shift berhasil dibuka.")), std::nullopt};
}

QCoro::Task<std::optional<ShiftOpening::OpenOutcome>> ShiftOpening::lookForOpening(qint64 branch, int chosenMode)
{
    const Clock::Moment lookStart = Clock::moment();
    const ShiftPage::ActiveShift found = co_await m_page.lookForOpenShift(this, branch);
    if (!found)
        co_return OpenOutcome{std::nullopt, kOpenStillUnknown};
    if (*found)
        co_return openingFound(**found, chosenMode, lookStart);
    m_open.lookFoundNothing(lookStart);
    co_return std::nullopt;
}

ShiftOpening::Opened ShiftOpening::takeOpenShift(const QJsonObject &shift, int chosenMode,
                                                                   const QString &message)
{
    const std::optional<qint64> id = shiftIdOf(shift);
    const int mode = isRestoShift(shift) ? 1 : chosenMode;
    if (!id)
        qCWarning(lcShifts) << "the opened shift came without a readable id; no mode is stored for it";
    else if (!LocalStore::instance().setInt(restoModeKey(*id), mode))
        qCWarning(lcShifts) << "the POS mode of shift" << *id << "was not stored";
    emit shiftDone();
    emit successShown(message);
    return Opened{id.value_or(0), mode};
}

void ShiftOpening::openNow()
{
    if (m_page.loading() || m_pinSubmitting)
        return;
    openAndHandOver();
}

QCoro::Task<void> ShiftOpening::openAndHandOver()
{
    const OpenOutcome outcome = co_await guarded(this, openShift(std::nullopt));
    if (outcome.opened)
        emit terminalRequested(outcome.opened->shiftId, outcome.opened->mode);
}

void ShiftOpening::submitPin(const QString &typed)
{
    if (m_pinSubmitting)
        return;
    const std::optional<QString> pin = normalisedPin(typed);
    if (!pin) {
        setPinState(false, QStringLiteral("PIN harus terdiri dari 6 karakter."));
        return;
    }
    submitPinTask(*pin);
}

QCoro::Task<void> ShiftOpening::submitPinTask(QString pin)
{
    setPinState(true, QString());
    const OpenOutcome outcome = co_await guarded(this, openShift(pin));
    if (outcome.failure) {
        setPinState(false, withoutException(*outcome.failure));
        co_return;
    }
    setPinState(false, QString());
    emit pinDialogClosed();
    if (outcome.opened)
        emit terminalRequested(outcome.opened->shiftId, outcome.opened->mode);
}

void ShiftOpening::cancelPin()
{
    if (m_pinSubmitting)
        return;
    setPinState(false, QString());
    emit pinDialogClosed();
}

ShiftOpening::OpenOutcome ShiftOpening::openingFound(const QJsonObject &shift, int chosenMode,
                                                                   const Clock::Moment &lookStart)
{
    // Alone only when it agrees with every field sent that it shows, and no look since the send
    // found nothing: else it may be another opening's (another device, or one stored late).
    const QJsonObject sent = m_open.body().toObject();
    const QJsonValue cash = json::first(shift, {"open_cash", "starting_cash"});
    const QJsonValue branch = json::first(shift, {"branch_id"});
    const bool cashAgrees = !json::isPresent(cash) || json::money(cash) == json::money(sent.value(QLatin1String("open_cash")));
    const bool branchAgrees = !json::isPresent(branch) || json::wholeOpt(branch) == json::wholeOpt(sent.value(QLatin1String("branch_id")));
    // A shift that names another user as its opener is another cashier's, never this opening's
    // alone (an opener given as a name, not an id, tells nothing).
    const std::optional<qint64> opener = json::wholeOpt(json::first(shift, {"user_id", "cashier_id", "opened_by", "created_by"}));
    const std::optional<qint64> me = m_page.session() ? json::wholeOpt(m_page.session()->userRecord().value(QLatin1String("id"))) : std::nullopt;
    const bool openerAgrees = !opener || opener == me;
    if (cashAgrees && branchAgrees && openerAgrees && !m_open.gate().wasMissing()) {
        m_open.finish();
        return OpenOutcome{takeOpenShift(shift, chosenMode, kOpenFound), std::nullopt};
    }
    m_candidate = shift;
    m_candidateMode = chosenMode;
    m_candidateLook = lookStart;
    const QStringList parts{
        QStringLiteral("Shift #") + json::text(shift.value(QLatin1String("id"))),
        json::isPresent(cash) ? QStringLiteral("kas awal Rp ") + formatRupiah(json::money(cash)) : QString(),
        json::isPresent(json::first(shift, {"opened_at", "started_at"}))
            ? QStringLiteral("dibuka ") + json::text(json::first(shift, {"opened_at", "started_at"}))
            : QString()};
    QStringList said;
    for (const QString &p : parts)
        if (!p.isEmpty())
            said.append(p);
    m_candidateText = QStringLiteral("Jawaban server untuk pembukaan shift Anda (kas awal Rp ")
                          + formatRupiah(json::money(sent.value(QLatin1String("open_cash"))))
                          + QStringLiteral(") tidak diterima. Server kini menunjukkan shift terbuka: ") + said.join(QStringLiteral(", "))
                          + (!openerAgrees ? QStringLiteral(". Shift ini tercatat atas nama pengguna lain.")
                             : m_open.gate().wasMissing()
                                 ? QStringLiteral(". Shift ini baru muncul setelah pemeriksaan sebelumnya tidak menemukannya.")
                                 : QStringLiteral(". Datanya tidak sama dengan yang dikirim."))
                          + QStringLiteral(" Apakah ini shift yang Anda buka?");
    m_page.setLoading(false);
    emit candidateChanged();
    return OpenOutcome{};
}

void ShiftOpening::acceptCandidate()
{
    if (!m_candidate)
        return;
    const QJsonObject shift = *std::exchange(m_candidate, std::nullopt);
    m_candidateText.clear();
    emit candidateChanged();
    qCInfo(lcShifts) << "the cashier took the open shift for the opening whose answer was lost";
    if (m_open.active())
        m_open.finish();
    const Opened opened = takeOpenShift(shift, m_candidateMode, kOpenFound);
    emit pinDialogClosed();
    emit terminalRequested(opened.shiftId, opened.mode);
}

void ShiftOpening::rejectCandidate()
{
    if (!m_candidate)
        return;
    m_candidate.reset();
    m_candidateText.clear();
    emit candidateChanged();
    // Not this opening's: as a look that found nothing of it, begun when that look began.
    if (m_open.active())
        m_open.lookFoundNothing(m_candidateLook);
    emit errorShown(m_open.mayResend() ? kOpenNotOpened : m_open.gate().stillWorkingText(kOpeningSubject, Clock::now()));
}

bool ShiftOpening::mayFollow(const QJsonObject &shift)
{
    // This page's own opening whose answer was lost: the shift read is weighed against what was
    // sent; when the cashier is asked, the page does not switch under the question. When the read
    // began is not known here: as a look it never counts as late.
    if (unknown() && !m_candidate)
        return openingFound(shift, m_restoMode, m_open.gate().sentMoment()).opened.has_value();
    return !unknown();
}

void ShiftOpening::restoreKept()
{
    QList<PendingWrite> kept = m_open.keptFor(m_page.ownerOf(0));
    if (kept.isEmpty())
        return;
    // An older run kept the PIN with the opening: it goes from the store now.
    PendingWrite &w = kept.first();
    if (w.body.toObject().contains(kPinField)) {
        w.body = keptOpening(w.body.toObject());
        w.context.insert(kPinAsked, true);
        if (!PendingWrites(LocalStore::instance()).save(w))
            qCWarning(lcShifts) << "the kept opening could not be stored again without its PIN";
        // The old value's bytes stay in freed pages and the journal until rewritten.
        else if (!LocalStore::instance().scrubFreedSpace())
            qCWarning(lcShifts) << "the settings file could not be scrubbed of the old PIN";
    }
    m_open.restore(w);
    // Opened with the shift the hub read open: it is weighed as this opening's look (when the
    // read began is not known here, so it never counts as late).
    if (const auto &shown = m_page.shownShift())
        openingFound(*shown, int(json::whole(m_open.body().toObject().value(QLatin1String("resto_mode")))),
                     m_open.gate().sentMoment());
}

QString ShiftOpening::pendingNotice() const
{
    const QString notice = ShiftPage::unknownWriteNotice(m_open, QStringLiteral("Pembukaan shift sebelumnya (kas awal Rp "),
                                                         QLatin1String("open_cash"), QStringLiteral("Buka Shift Sekarang"),
                                                         QStringLiteral("pembukaan"));
    if (notice.isEmpty() || !m_open.kept().context.value(kPinAsked).toBool())
        return notice;
    return notice + QStringLiteral(" PIN supervisor diminta lagi sebelum dikirim ulang, karena PIN tidak disimpan di perangkat ini.");
}
