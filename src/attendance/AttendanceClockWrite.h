#pragma once
// The one clock-in or clock-out that may be unsettled, and its look: kept (with its photo)
// before it leaves, looked for in today's status when no answer said what the server did,
// sent again (same photo, fields and key) or let go only once a late-enough look found nothing,
// and let go as another day's once midnight passed. The page that holds it reads today's
// status for it through the `Host` it is given.
#include "DueTimer.h"
#include "PendingWrites.h"
#include "UnsettledWrite.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include <QCoroTask>

class AttendanceClockWrite : public QObject
{
    Q_OBJECT
public:
    // What the part asks of the page that holds it.
    struct Host {
        // Today's status read into the page: true when it was read.
        std::function<QCoro::Task<bool>()> readToday;
        // Today's record shows the clocking in (or out).
        std::function<bool(bool out)> recorded;
        // A capture or a sending is under way.
        std::function<bool()> busy;
    };

    enum class Look { None, Looking, Waiting, Failed, NotRecorded };

    AttendanceClockWrite(Host host, QObject *parent);

    // The page closes: no look is due any more, late answers change nothing here.
    void close();
    // A write kept from an earlier opening (photos no kept write names are removed).
    void restore(const WriteOwner &owner);
    // Moves a selfie beside the kept writes; the path it has now (the old one if it could not).
    static QString keepPhoto(const QString &selfie);
    // Kept before it leaves; false (its photo removed) when the device could not keep it.
    bool begin(const WriteOwner &owner, bool out, const QString &photo, double lat, double lng);
    // A send begins: nothing looked at since.
    void sending();
    // The send's answer: done with, or of unknown outcome.
    void settle(bool outcomeUnknown);
    void finish();

    bool active() const { return m_write.active(); }
    // Sent and no answer said what the server did.
    bool unsettled() const { return m_write.active() && m_write.unknown(); }
    bool isOut() const;
    QString photo() const;
    QJsonObject body() const { return m_write.body().toObject(); }
    QByteArray key(bool again) { return again ? m_write.resendKey() : m_write.key(); }
    bool ofEarlierDay() const;
    Look look() const { return m_look; }

    // Today's status is its look; the answer settles it, says so, or schedules the next.
    QCoro::Task<void> lookForIt();
    // "Periksa Lagi": only while it waits or after a failed read.
    void lookAgain();
    bool canResend() const;
    // "Batalkan": only once a late-enough look found nothing.
    void cancel();

    // The unsettled card.
    QString phase() const;
    QString title() const;
    QString text() const;
    // An earlier day's clocking let go, named with its day; empty once read.
    QString letGoNotice() const { return m_letGoNotice; }
    void dismissLetGoNotice();

signals:
    void changed();
    void snack(const QString &message, bool isError);

private:
    void scheduleLook();
    // Today's status cannot show an earlier day's clocking and a resend would count today: it
    // is let go, its photo with it, and the page says which day's it was.
    void letGoEarlierDay();
    QString what() const;

    Host m_host;
    bool m_closed = false;
    // One clocking at most is unsettled: the action stays away until it is.
    UnsettledWrite m_write{QStringLiteral("attendance_clock")};
    Look m_look = Look::None;
    bool m_missedSinceSend = false; // a look since the latest send found nothing
    QString m_letGoNotice;
    DueTimer m_lookTimer; // the look when it is due
};
