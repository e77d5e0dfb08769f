#pragma once
// The employee's clock-in and clock-out page: live clock, branch geofence, today's shift and
// attendance, and one action. Each clocking takes a selfie through the camera view, which waits
// for a face and a blink; before the first clocking the employee registers a master face.
// Takes no values: the session comes from the store through ApiService.
#include "AttendanceCamera.h"
#include "AttendanceClockWrite.h"
#include "AttendanceDay.h"
#include "AttendanceDevices.h"
#include "AttendancePosition.h"
#include "AttendanceService.h"
#include "PressGuard.h"
#include "SessionScreen.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class AttendanceHomeScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY changed)
    // A clock-in, clock-out or face registration sent and not answered yet: the page stays.
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString sendingText READ sendingText NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // GPS card
    Q_PROPERTY(bool isWithinRadius READ isWithinRadius NOTIFY changed)
    Q_PROPERTY(QString distanceText READ distanceText NOTIFY changed)
    Q_PROPERTY(bool locating READ locating NOTIFY changed)
    // shift and status cards
    Q_PROPERTY(bool hasShift READ hasShift NOTIFY changed)
    Q_PROPERTY(QString shiftName READ shiftName NOTIFY changed)
    Q_PROPERTY(QString shiftLine READ shiftLine NOTIFY changed)
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed) // "late", "present", "none"
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString clockInText READ clockInText NOTIFY changed)
    Q_PROPERTY(QString clockOutText READ clockOutText NOTIFY changed)
    Q_PROPERTY(bool clockedIn READ clockedIn NOTIFY changed)
    // selfie preview and the action area
    Q_PROPERTY(QUrl selfieUrl READ selfieUrl NOTIFY changed)
    // "register", "locked", "button", "unsettled" (a clocking of unknown outcome), "none"
    Q_PROPERTY(QString actionArea READ actionArea NOTIFY changed)
    Q_PROPERTY(QString lockedTitle READ lockedTitle NOTIFY changed)
    Q_PROPERTY(QString lockedReason READ lockedReason NOTIFY changed)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(bool holdsClockSelfie READ holdsClockSelfie NOTIFY changed)
    // A clock-in or clock-out sent without an answer that says what the server did: "" (none),
    // "looking" (today's status is read), "waiting" (nothing seen yet, the server may still be
    // at work: looked at again when due), "lookFailed" (the read failed), "notRecorded" (a look
    // begun late enough found nothing: it may go again).
    Q_PROPERTY(QString unsettledPhase READ unsettledPhase NOTIFY changed)
    Q_PROPERTY(QString unsettledTitle READ unsettledTitle NOTIFY changed)
    Q_PROPERTY(QString unsettledText READ unsettledText NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    // A clocking of an earlier day let go, named with its day; empty once read.
    Q_PROPERTY(QString letGoNotice READ letGoNotice NOTIFY changed)
    // camera view
    Q_PROPERTY(bool isCameraActive READ isCameraActive NOTIFY changed)
    Q_PROPERTY(bool isRegisteringFace READ isRegisteringFace NOTIFY changed)
    Q_PROPERTY(bool faceDetected READ faceDetected NOTIFY changed)
    Q_PROPERTY(bool blinkDetected READ blinkDetected NOTIFY changed)
    Q_PROPERTY(bool showFallback READ showFallback NOTIFY changed)
    Q_PROPERTY(QString cameraStatusLine READ cameraStatusLine NOTIFY changed)
    Q_PROPERTY(QString faceFrameText READ faceFrameText NOTIFY changed)
    Q_PROPERTY(bool livePreview READ livePreview NOTIFY changed)
    Q_PROPERTY(QUrl previewImage READ previewImage NOTIFY changed)
    Q_PROPERTY(int pulsePeriod READ pulsePeriod CONSTANT)
public:
    explicit AttendanceHomeScreen(QObject *parent = nullptr);
    ~AttendanceHomeScreen() override;

    // Start-up when the page is first shown: clock, then the loads.
    Q_INVOKABLE void start();
    // The page closes: timers, camera and analyzer go, late answers are dropped.
    Q_INVOKABLE void close();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void refreshGps();
    Q_INVOKABLE void pressAction();
    Q_INVOKABLE void startRegistration();
    Q_INVOKABLE void pressCapture();
    Q_INVOKABLE void pressFallback();
    Q_INVOKABLE void cancelCamera();
    Q_INVOKABLE void dropSelfie();
    Q_INVOKABLE void setPreview(QObject *videoOutput);
    // The clocking of unknown outcome: look at today's status now; send it again (same photo,
    // fields and key) or let it go, both only once a late-enough look found nothing.
    Q_INVOKABLE void lookAgain();
    Q_INVOKABLE void resendClock();
    Q_INVOKABLE void cancelClock();
    Q_INVOKABLE void dismissLetGoNotice();
    // The buttons' own presses: each acts on the label that could be read at its place
    // (PressGuard). "Kirim Ulang" or "Batalkan" just in place of "Periksa Lagi" only looks; the
    // action button just after its label changed does nothing.
    Q_INVOKABLE void pressActionButton();
    Q_INVOKABLE void pressResend();
    Q_INVOKABLE void pressCancel();

    bool isLoading() const { return m_isLoading; }
    bool isProcessing() const { return m_isProcessing; }
    bool sending() const { return !m_sendingText.isEmpty(); }
    QString sendingText() const { return m_sendingText; }
    QString clockText() const;
    QString dateText() const;
    bool isWithinRadius() const { return m_place.isWithinRadius(); }
    QString distanceText() const { return m_place.distanceText(); }
    bool locating() const { return m_place.locating(); }
    bool hasShift() const { return m_day.hasShift(); }
    QString shiftName() const { return m_day.shiftName(); }
    QString shiftLine() const { return m_day.shiftLine(); }
    QString statusKind() const { return m_day.statusKind(); }
    QString statusTitle() const { return m_day.statusTitle(); }
    QString clockInText() const { return m_day.clockInText(); }
    QString clockOutText() const { return m_day.clockOutText(); }
    bool clockedIn() const { return m_day.clockedIn(); }
    bool clockedOut() const { return m_day.clockedOut(); }
    QUrl selfieUrl() const;
    QString actionArea() const;
    QString lockedTitle() const;
    QString lockedReason() const;
    bool actionEnabled() const;
    QString actionLabel() const;
    bool holdsClockSelfie() const { return !m_selfiePath.isEmpty() && !m_selfieForRegistration; }
    bool isCameraActive() const { return m_cam.isActive(); }
    bool isRegisteringFace() const { return m_isRegisteringFace; }
    bool faceDetected() const { return m_cam.blink().faceDetected; }
    bool blinkDetected() const { return m_cam.blink().blinkDetected; }
    bool eyesClosed() const { return m_cam.blink().eyesClosed; }
    bool showFallback() const { return m_cam.showFallback(); }
    QString cameraStatusLine() const;
    QString faceFrameText() const;
    bool livePreview() const { return m_cam.livePreview(); }
    QUrl previewImage() const { return m_cam.previewImage(); }
    int pulsePeriod() const;
    QString unsettledPhase() const { return m_clock.phase(); }
    QString unsettledTitle() const { return m_clock.title(); }
    QString unsettledText() const { return m_clock.text(); }
    bool canResend() const { return m_clock.canResend(); }
    QString letGoNotice() const { return m_clock.letGoNotice(); }
    // A clocking went out and no answer said what the server did (sent again or not).
    bool clockUnsettled() const { return m_clock.unsettled(); }

    bool faceRegistered() const { return m_day.faceRegistered(); }
    QString facePhoto() const { return m_day.face(); }
    QString selfiePath() const { return m_selfiePath; }
    std::optional<double> distance() const { return m_place.distance(); }
    // The folder that holds stills and photos while the page is open (owner-only).
    static QString photoFolder();
    static void setPhotoFolder(const QString &path); // tests: a folder of their own

signals:
    void changed();
    void snack(const QString &message, bool isError);

private:
    bool shown() const { return !m_closed; }
    QCoro::Task<void> initAll();
    // True when today's status was read.
    QCoro::Task<bool> loadTodayStatus();
    std::optional<QString> restrictionReason() const;
    QCoro::Task<void> handleClockAction();
    QCoro::Task<void> sendClock(bool again);
    // "Kirim Ulang": today's record read right before; the same photo and key go only when it
    // still shows nothing.
    QCoro::Task<void> lookThenResend();
    // What the unsettled card's buttons say at their place, for the guard.
    QString unsettledButtonsLabel() const;
    // A press on the card's buttons that was aimed at "Periksa Lagi": a look, if one may run.
    bool pressWasALook();
    PressGuard m_actionGuard, m_unsettledGuard;
    WriteOwner writeOwner() const;
    QCoro::Task<void> captureSelfie(bool fallback);
    void stopCamera(bool clearSelfie = true);
    QCoro::Task<void> registerFaceToServer(QString path);
    void showSnack(const QString &message, bool isError = false);
    void holdPhoto(const QString &path, bool forRegistration);
    void dropHeldPhoto();
    void setFacePhoto(const QString &ref);

    AttendanceService m_service;
    bool m_started = false;
    bool m_closed = false;
    bool m_isLoading = true;
    bool m_isProcessing = false;
    QString m_sendingText; // what is on its way; empty when nothing is
    AttendanceDay m_day{m_service, this};
    QString m_selfiePath;
    bool m_selfieForRegistration = false; // a refused registration photo, never a selfie
    QDateTime m_now;
    QTimer m_clockTimer;

    AttendanceClockWrite m_clock{{[this] { return loadTodayStatus(); },
                                  [this](bool out) { return out ? clockedOut() : clockedIn(); },
                                  [this] { return m_isProcessing; }},
                                 this};
    bool m_isRegisteringFace = false; // what the camera is open for
    AttendanceCamera m_cam{[this] { return m_isProcessing; }, this};
    AttendancePosition m_place{m_service, this};
};
