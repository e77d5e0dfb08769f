#pragma once
// What the shift page's parts (the branch choice, the opening, the close) share: the session and
// server, the shift the page shows, and its one spinner and "writing" mark. The page keeps it and
// reads it for its view; the parts speak back by their own signals, never by the page's class.
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include <QCoroTask>

#include "Money.h"
#include "UnsettledWrite.h"

class SessionContext;

// Takes `value` into `field`; true when it changed (the caller then tells the view).
template <typename T>
bool takeNew(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

class ShiftPage : public QObject
{
    Q_OBJECT
public:
    // What "/shifts/active" said: the open shift, none, or nothing readable (outer none).
    using ActiveShift = std::optional<std::optional<QJsonObject>>;

    explicit ShiftPage(QObject *parent) : QObject(parent) {}

    SessionContext *session() const { return m_session; }
    void setSession(SessionContext *session) { m_session = session; }
    // The session's API base; without a session, the stored one.
    QString apiBase() const;
    QString bearer() const;
    bool userIsOwner() const;
    // The open shift the page shows; none on the open form.
    const std::optional<QJsonObject> &shownShift() const { return m_shown; }
    void setShownShift(const std::optional<QJsonObject> &shift) { m_shown = shift; }
    bool loading() const { return m_loading; }
    void setLoading(bool v);
    // The spinner's words while a lost answer is checked; cleared with the spinner.
    QString waitingText() const { return m_loading ? m_waitingText : QString(); }
    void setWaitingText(const QString &text);
    // An opening or a close is on its way or being checked.
    bool writing() const { return m_writing; }
    void setWriting(bool v);

    // Whose the writes of this page are: the opening belongs to no shift yet.
    WriteOwner ownerOf(qint64 shiftId) const;
    // The open shift as GET "/shifts/active" tells it, for one branch or for any; `context` is
    // the part awaiting it.
    QCoro::Task<ActiveShift> lookForOpenShift(QObject *context, std::optional<qint64> branch) const;
    // A new opening or close is kept (`body`, as kept: an opening without its PIN) before it
    // leaves; the same body of unknown outcome goes again with its key. None when the store refused.
    std::optional<QByteArray> keyFor(UnsettledWrite &write, const QJsonObject &body, qint64 shiftId,
                                     const QString &what, Money amount, const QJsonObject &context = {}) const;
    // The notice of a kept opening or close of unknown outcome: `head` and its cash (`cashField`),
    // when it was sent, and that `button` looks first; empty when there is none.
    static QString unknownWriteNotice(const UnsettledWrite &write, const QString &head, QLatin1String cashField,
                                      const QString &button, const QString &noun);

signals:
    void loadingChanged();
    void writingChanged();

private:
    QPointer<SessionContext> m_session;
    std::optional<QJsonObject> m_shown;
    bool m_loading = false;
    QString m_waitingText;
    bool m_writing = false;
};

// What the opening and the close have alike: the page they are given, and what they tell it.
class ShiftWrite : public QObject
{
    Q_OBJECT
public:
    ShiftWrite(ShiftPage &page, QObject *parent) : QObject(parent), m_page(page) {}

signals:
    void formChanged();
    // A shift was opened or closed: the opener reloads.
    void shiftDone();
    void errorShown(const QString &message);
    void successShown(const QString &message);

protected:
    ShiftPage &m_page;
};
