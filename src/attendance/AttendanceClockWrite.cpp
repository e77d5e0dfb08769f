/*
 * Carries one clocking from the moment it is kept on the device until it is known to be recorded,
 * refused or given up. begin() stores the write, sending() forgets what earlier looks found, and
 * settle() either finishes it or marks its outcome unknown. From then on lookForIt() reads today's
 * record through the host and moves m_look between its states: Waiting and Failed can arm the
 * timer for another look, NotRecorded opens the way to canResend() and cancel(). The read
 * suspends, so the closed flag, the write and the day are checked again after it.
 */
#include "AttendanceClockWrite.h"
#include "ApiResult.h"
#include "AttendancePhotos.h"
#include "Clock.h"
#include "LocalStore.h"
#include "core/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

AttendanceClockWrite::AttendanceClockWrite(Host host, QObject *parent) : QObject(parent), m_host(std::move(host))
{
    // A child by name, so a test can see whether a look is still to come.
    m_lookTimer.setParent(this);
    m_lookTimer.setObjectName(QStringLiteral("clockLook"));
    connect(&m_lookTimer, &DueTimer::timeout, this, [this] { lookForIt(); });
}

void AttendanceClockWrite::close()
{
    // A look suspended in its read sees this flag and stops. The kept write is not finished here,
    // so a later restore() can take it up.
    m_closed = true;
    m_lookTimer.stop();
}

void AttendanceClockWrite::restore(const WriteOwner &owner)
{
    // Photos no kept clocking names any more (its entry gone with the store) are not kept.
    QSet<QString> named;
    // Asked by road alone, without an owner, so the sweep also runs when the owner is incomplete.
    // Only file names are compared, not whole paths; an entry without a selfie adds an empty name,
    // which matches no file.
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all(m_write.road()))
        named.insert(QFileInfo(w.context.value(QLatin1String("selfie")).toString()).fileName());
    QDir unsettled(attendance::photos::unsettledFolder());
    for (const QString &name : unsettled.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!named.contains(name))
            unsettled.remove(name);
    if (!owner.complete())
        return;
    const QList<PendingWrite> kept = m_write.keptFor(owner);
    if (!kept.isEmpty()) {
        // The gate must hold this write before it is asked about misses. Sent at 08:00 and missed
        // at 08:05 counts as missed since the send; missed at 08:05 and sent again at 08:10 does
        // not.
        m_write.restore(kept.first());
        // Kept from an earlier opening: a look then may have missed it since its latest send.
        m_missedSinceSend = m_write.gate().wasMissing() && m_write.gate().missingAt() >= m_write.gate().sentAt();
        if (ofEarlierDay())
            letGoEarlierDay();
    }
}

QString AttendanceClockWrite::keepPhoto(const QString &selfie)
{
    const QString kept = attendance::photos::unsettledFolder() + QStringLiteral("/selfie-")
                         + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".jpg");
    // QFile::rename does not overwrite: if the name is taken or the move fails, the clocking goes
    // on with the photo where it was.
    return QFile::rename(selfie, kept) ? kept : selfie;
}

bool AttendanceClockWrite::begin(const WriteOwner &owner, bool out, const QString &photo, double lat, double lng)
{
    PendingWrite w;
    w.scope = owner.scope();
    // The "write" field is what isOut() later reads the direction from, also for a write restored
    // after a restart.
    w.body = QJsonObject{{QStringLiteral("write"), out ? QStringLiteral("clock_out") : QStringLiteral("clock_in")},
                         {QStringLiteral("lat"), lat},
                         {QStringLiteral("lng"), lng},
                         {QStringLiteral("device_info"), QStringLiteral("Unknown Device")}};
    // Kept in UTC; ofEarlierDay() and the texts turn it into local time before they use its date.
    w.sentAt = Clock::now().toUTC();
    w.context = QJsonObject{{QStringLiteral("selfie"), photo}};
    w.what = out ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
    if (m_write.begin(w))
        return true;
    QFile::remove(photo);
    return false;
}

void AttendanceClockWrite::sending()
{
    m_lookTimer.stop();
    m_look = Look::None;
    // A miss from before this send says nothing about it. Left true, a record made by a resend
    // would be announced as one the server made late.
    m_missedSinceSend = false;
}

void AttendanceClockWrite::settle(bool outcomeUnknown)
{
    // A known answer ends the write whether it was a success or a refusal; the photo goes with it
    // in both cases.
    if (!outcomeUnknown) {
        finish();
        return;
    }
    ApiResult unknown;
    unknown.kind = ApiResult::Kind::OutcomeUnknown;
    m_write.settle(unknown);
}

void AttendanceClockWrite::finish()
{
    if (!m_write.active())
        return;
    // Read before m_write.finish(), because photo() gives an empty path once the write is no
    // longer active. Nothing is emitted in this method: lookForIt(), cancel() and
    // letGoEarlierDay() emit changed() after it.
    const QString selfie = photo();
    if (!selfie.isEmpty())
        QFile::remove(selfie);
    m_write.finish();
    m_look = Look::None;
    m_lookTimer.stop();
}

bool AttendanceClockWrite::isOut() const
{
    // A body without this field, an empty one included, counts as a clock-in.
    return m_write.body().toObject().value(QLatin1String("write")).toString() == QLatin1String("clock_out");
}

QString AttendanceClockWrite::photo() const
{
    return m_write.active() ? m_write.kept().context.value(QLatin1String("selfie")).toString() : QString();
}

QString AttendanceClockWrite::what() const
{
    return isOut() ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
}

bool AttendanceClockWrite::ofEarlierDay() const
{
    // Today's status cannot show an earlier day's clocking, and sent now it would count today.
    const QDateTime sent = m_write.kept().sentAt;
    // Calendar days are compared, not hours: sent at 23:58 and checked at 00:03 is of an earlier
    // day, sent at 00:01 and checked at 23:59 is not. A missing send time never counts as earlier.
    return m_write.active() && sent.isValid() && sent.toLocalTime().date() < Clock::now().date();
}

QCoro::Task<void> AttendanceClockWrite::lookForIt()
{
    // One read at a time, and none while the page captures or sends.
    if (!m_write.active() || m_look == Look::Looking || m_host.busy())
        co_return;
    m_lookTimer.stop();
    if (ofEarlierDay()) {
        letGoEarlierDay();
        co_return;
    }
    // Fixed before finish() ends the write it is read from; the snack is still worded from it
    // afterwards.
    const bool out = isOut();
    m_look = Look::Looking;
    emit changed();
    // Taken before the read: only a read begun late enough after the send is a verdict.
    const Clock::Moment start = Clock::moment();
    const bool read = co_await m_host.readToday();
    if (m_closed || !m_write.active())
        co_return;
    // Midnight passed while reading: the record read is another day's.
    if (ofEarlierDay()) {
        letGoEarlierDay();
        co_return;
    }
    if (!read) {
        // The gate is not told of a failed read, so it never counts as a look that found nothing.
        m_look = Look::Failed;
        scheduleLook();
        emit changed();
        co_return;
    }
    if (m_host.recorded(out)) {
        // Today's record is the employee's own, one a day: whoever's it was, sending again
        // could only make a second one. One seen only after a look since the latest send
        // found nothing is said so.
        const bool late = m_missedSinceSend;
        finish();
        emit changed();
        const QString what = out ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
        emit snack(late ? what + QStringLiteral(" tercatat di server. Pemeriksaan sebelumnya belum menemukannya: "
                                                "server mencatatnya terlambat.")
                        : what + QStringLiteral(" sudah tercatat."),
                   false);
        co_return;
    }
    m_write.lookFoundNothing(start);
    // Set for an early miss too, so a record that turns up after a Waiting look is announced as
    // late.
    m_missedSinceSend = true;
    m_look = m_write.mayResend() ? Look::NotRecorded : Look::Waiting;
    scheduleLook();
    emit changed();
}

// Needs m_look set first. Waiting arms the timer, Failed only while the due time is ahead, and
// NotRecorded not at all, since the employee decides next. With 4000 ms left a failed read is
// repeated by itself; with 0 it is left to lookAgain(). The timer gets a function, not a length,
// so the time left comes from the gate when it is asked.
void AttendanceClockWrite::scheduleLook()
{
    const qint64 due = m_write.gate().msUntilDue(Clock::moment());
    // After a failed read past the due time the employee looks again: no loop of reads.
    if (m_look == Look::Waiting || (m_look == Look::Failed && due > 0))
        m_lookTimer.start([this] { return m_write.gate().msUntilDue(Clock::moment()); });
}

void AttendanceClockWrite::lookAgain()
{
    if (!m_closed && (m_look == Look::Waiting || m_look == Look::Failed))
        lookForIt();
}

bool AttendanceClockWrite::canResend() const
{
    // A resend carries the same photo, so without the file it is refused, and text() then asks to
    // cancel and clock again.
    return m_look == Look::NotRecorded && m_write.mayResend() && !m_host.busy() && !ofEarlierDay()
           && QFile::exists(photo());
}

// Unlike canResend(), this checks neither the day nor the photo, so a clocking that cannot be sent
// again can still be ended.
void AttendanceClockWrite::cancel()
{
    // Only once a late-enough look found nothing: before, the first may still be recorded.
    if (m_closed || m_look != Look::NotRecorded || !m_write.mayResend() || m_host.busy())
        return;
    qCInfo(lcAttendance) << "A clocking no look found was let go by the employee";
    finish();
    emit changed();
}

void AttendanceClockWrite::letGoEarlierDay()
{
    // The notice and the log line read the kept write, so both come before finish().
    const QDateTime sent = m_write.kept().sentAt.toLocalTime();
    // Gives the weekday its Indonesian name whatever the system's language is.
    const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
    m_letGoNotice = what() + QStringLiteral(" Anda pada ") + id.toString(sent.date(), QStringLiteral("dddd, dd/MM/yyyy"))
                    + QStringLiteral(" pukul ") + sent.toString(QStringLiteral("HH:mm"))
                    + QStringLiteral(" tidak dapat dipastikan tercatat. Status hari ini tidak menunjukkan absensi hari "
                                     "lain, dan bila dikirim sekarang akan tercatat untuk hari ini, jadi tidak dikirim "
                                     "ulang. Tanyakan ke atasan Anda bila absensi hari itu perlu dibetulkan.");
    qCInfo(lcAttendance).noquote() << "A clocking of an earlier day was let go:" << m_write.kept().description();
    finish();
    emit changed();
}

void AttendanceClockWrite::dismissLetGoNotice()
{
    if (m_letGoNotice.isEmpty())
        return;
    m_letGoNotice.clear();
    emit changed();
}

// ---- the unsettled card ---------------------------------------------------------------------

QString AttendanceClockWrite::phase() const
{
    // An unsettled write with no look is "sending", as when sending() has reset m_look for a
    // resend; with nothing unsettled the phase is empty.
    switch (unsettled() ? m_look : Look::None) {
    case Look::Looking: return QStringLiteral("looking");
    case Look::Waiting: return QStringLiteral("waiting");
    case Look::Failed: return QStringLiteral("lookFailed");
    case Look::NotRecorded: return QStringLiteral("notRecorded");
    case Look::None: break;
    }
    return unsettled() ? QStringLiteral("sending") : QString();
}

QString AttendanceClockWrite::title() const
{
    const QString what = isOut() ? QStringLiteral("Absensi Pulang") : QStringLiteral("Absensi Masuk");
    switch (m_look) {
    case Look::Looking: return QStringLiteral("Memeriksa ") + what;
    case Look::NotRecorded: return what + QStringLiteral(" Tidak Tercatat");
    default: return what + QStringLiteral(" Belum Pasti");
    }
}

QString AttendanceClockWrite::text() const
{
    const QString what = isOut() ? QStringLiteral("absensi pulang") : QStringLiteral("absensi masuk");
    const qint64 ms = m_write.gate().msUntilDue(Clock::moment());
    // Rounded up to whole seconds: 4200 ms gives (4200 + 999) / 1000 = 5, and 1 ms still shows 1,
    // never 0.
    const QString countdown = ms > 0 ? QStringLiteral("Diperiksa lagi otomatis dalam %1 detik.").arg((ms + 999) / 1000)
                                     : QStringLiteral("Sebentar lagi diperiksa.");
    switch (m_look) {
    case Look::Looking:
        return QStringLiteral("Status absensi hari ini sedang dibaca dari server...");
    case Look::Waiting:
        return QStringLiteral("Server belum menunjukkan %1 Anda, tetapi mungkin masih memprosesnya. Jangan absen "
                              "ulang dulu. ").arg(what) + countdown;
    case Look::Failed:
        // The countdown shows only while time is left, the same condition under which
        // scheduleLook() arms the timer after a failed read.
        return QStringLiteral("Status absensi hari ini belum dapat dibaca; %1 Anda mungkin sudah tercatat. ").arg(what)
               + (ms > 0 ? countdown : QStringLiteral("Tekan \"Periksa Lagi\" untuk membaca ulang."));
    case Look::NotRecorded:
        // No timer runs in this state, so the card can stand past midnight. Resending is then off,
        // and the text offers only the cancel.
        if (ofEarlierDay())
            return QStringLiteral("%1 yang dikirim %2 tidak terlihat di status hari ini dan tidak dikirim ulang. "
                                  "Batalkan, lalu tanyakan ke atasan Anda bila perlu.")
                .arg(this->what(), m_write.kept().sentAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        return canResend() ? QStringLiteral("Server tidak mencatat %1 Anda. Kirim ulang dengan foto yang sama, atau "
                                            "batalkan lalu absen lagi.").arg(what)
                           : QStringLiteral("Server tidak mencatat %1 Anda. Batalkan lalu absen lagi dengan foto baru.")
                                 .arg(what);
    case Look::None:
        break;
    }
    return QString();
}
