/*
 * Keeps the page's spinner and writing state behind change signals, asks the server for the open
 * shift, and readies a cash write for sending. A write first gets its key from keyFor; while its
 * outcome is unknown, unknownWriteNotice words that for the form and lookForOpenShift can ask what
 * the server holds. The session may be null, so each reader of it here has a fallback.
 */
#include "ShiftPage.h"
#include "ApiClient.h"
#include "ApiService.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "PendingWrites.h"
#include "SessionContext.h"
#include "ShiftRules.h"

QString ShiftPage::apiBase() const
{
    return m_session ? m_session->apiBase() : ApiService::getBaseUrl();
}

QString ShiftPage::bearer() const
{
    return m_session ? m_session->token() : QString();
}

void ShiftPage::setLoading(bool v)
{
    if (v == m_loading)
        return;
    m_loading = v;
    // Old words must not show up under the next spinner. One loadingChanged covers both changes,
    // since waitingText() depends on the flag and on the text.
    if (!v)
        m_waitingText.clear();
    emit loadingChanged();
}

void ShiftPage::setWaitingText(const QString &text)
{
    if (takeNew(m_waitingText, text))
        emit loadingChanged();
}

void ShiftPage::setWriting(bool v)
{
    if (takeNew(m_writing, v))
        emit writingChanged();
}

bool ShiftPage::userIsOwner() const
{
    return m_session && ::isUserOwner(m_session->userRecord());
}

WriteOwner ShiftPage::ownerOf(qint64 shiftId) const
{
    return WriteOwner{apiBase(), m_session ? WriteOwner::userOf(m_session->userRecord()) : QString(), shiftId};
}

QCoro::Task<ShiftPage::ActiveShift> ShiftPage::lookForOpenShift(QObject *context, std::optional<qint64> branch) const
{
    ApiRequest req;
    req.base = apiBase();
    req.path = QStringLiteral("/shifts/active");
    req.token = bearer();
    req.timeoutMs = timing().request;
    if (branch) {
        req.query = {{QStringLiteral("branch_id"), QString::number(*branch)}};
        req.headers = {{"X-Branch-Id", QByteArray::number(*branch)}};
    }
    const ApiResult r = co_await guarded(context, ApiClient::instance().send(std::move(req), context));
    co_return readActiveShift(r);
}

std::optional<QByteArray> ShiftPage::keyFor(UnsettledWrite &write, const QJsonObject &body, qint64 shiftId,
                                            const QString &what, Money amount, const QJsonObject &context) const
{
    // Only the body decides a resend: 100000 of unknown outcome asked for again keeps its key,
    // while 150000 finishes that write and begins another. The caller therefore has to look at the
    // server before it passes a changed body.
    if (write.active() && write.unknown() && write.body() == QJsonValue(body))
        return write.resendKey();
    // Another body after a look late enough found nothing: the earlier one never came about.
    if (write.active())
        write.finish();
    PendingWrite w;
    w.scope = ownerOf(shiftId).scope();
    w.body = body;
    w.sentAt = Clock::now().toUTC();
    w.what = what;
    if (shiftId > 0)
        w.place = QStringLiteral("Shift #") + QString::number(shiftId);
    w.amount = amount;
    w.context = context;
    if (!write.begin(w))
        return std::nullopt;
    return write.key();
}

QString ShiftPage::unknownWriteNotice(const UnsettledWrite &write, const QString &head, QLatin1String cashField,
                                      const QString &button, const QString &noun)
{
    if (!write.active() || !write.unknown())
        return {};
    const QJsonObject body = write.body().toObject();
    const QString sent = write.kept().sentAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // The text closes a parenthesis after the date without opening one, so `head` has to bring the
    // opening one.
    return head + formatRupiah(json::money(body.value(cashField))) + QStringLiteral(", dikirim ") + sent
           + QStringLiteral(") belum pasti tercatat di server. \"") + button + QStringLiteral("\" memeriksa server dulu; ")
           + noun + QStringLiteral(" hanya dikirim ulang setelah pemeriksaan yang cukup lama tidak menemukannya.");
}
