#pragma once
// The owner's point-of-sale page: whether his own shift is open and what it holds, today's
// figures by payment method, and the ways to the shift page, the terminal and the kasbon page.
// A failed load keeps what was read and says so; what was never read is never shown as read.
#include <QDateTime>
#include <QJsonObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

#include "LatestOnly.h"
#include "OwnerPosRules.h"
#include "Pages.h"
#include "SessionScreen.h"

class OwnerPosDashboardScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // The shift card.
    Q_PROPERTY(bool ownerShiftActive READ isShiftOwnerActive NOTIFY shiftChanged)
    // "SHIFT OWNER AKTIF", "SHIFT BELUM DIBUKA", or that the status is not known (yet).
    Q_PROPERTY(QString shiftStatus READ shiftStatus NOTIFY shiftChanged)
    // "BUKA SHIFT SEKARANG" only on the latest read's answer that no shift of his is open.
    Q_PROPERTY(bool offersOpenShift READ offersOpenShift NOTIFY shiftChanged)
    // Said while the latest shift read failed: nothing known, or the shift shown is the last read.
    Q_PROPERTY(QString shiftProblem READ shiftProblem NOTIFY shiftChanged)
    Q_PROPERTY(QString branchLabel READ branchLabel NOTIFY shiftChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY shiftChanged)
    Q_PROPERTY(QString openingCash READ openingCash NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftOrders READ shiftOrders NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftSales READ shiftSales NOTIFY shiftChanged)
    Q_PROPERTY(bool showsKasbon READ showsKasbon NOTIFY sessionChanged)
    // Today's figures, as shown ("Rp 86.000", "3 Transaksi").
    Q_PROPERTY(QString salesToday READ salesToday NOTIFY summaryChanged)
    Q_PROPERTY(QString transactionsToday READ transactionsToday NOTIFY summaryChanged)
    Q_PROPERTY(QString avgInvoiceToday READ avgInvoiceToday NOTIFY summaryChanged)
    Q_PROPERTY(QString cashPaymentsToday READ cashPaymentsToday NOTIFY summaryChanged)
    Q_PROPERTY(QString digitalPaymentsToday READ digitalPaymentsToday NOTIFY summaryChanged)
    Q_PROPERTY(QString kasbonPaymentsToday READ kasbonPaymentsToday NOTIFY summaryChanged)
    // Said while the latest summary read failed; the figures show "-" until one was read.
    Q_PROPERTY(QString summaryProblem READ summaryProblem NOTIFY summaryChanged)
    // The owner's own writes another cashier on this till ended, told here until read (the
    // owner reaches the till through this page, never through the cashier hub). [{key, text}]
    Q_PROPERTY(QVariantList letGoNotices READ letGoNotices NOTIFY letGoNoticesChanged)
public:
    explicit OwnerPosDashboardScreen(QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &activeShift() const { return m_shift; }
    const OwnerSummary &summary() const { return m_summary; }
    bool isShiftOwnerActive() const;
    QString shiftStatus() const;
    bool offersOpenShift() const;
    QString shiftProblem() const;
    QString summaryProblem() const;
    QString branchLabel() const;
    QString startText() const;
    QString openingCash() const;
    QString shiftOrders() const;
    QString shiftSales() const;
    bool showsKasbon() const;
    QString salesToday() const;
    QString transactionsToday() const;
    QString avgInvoiceToday() const;
    QString cashPaymentsToday() const;
    QString digitalPaymentsToday() const;
    QString kasbonPaymentsToday() const;

    QVariantList letGoNotices() const { return m_letGo; }
    // "Sudah Dibaca": the notice of the write of `key` is gone for good.
    Q_INVOKABLE void acknowledgeLetGo(const QString &key);
    // "Lihat Riwayat Shift" on a notice: the owner's shifts, each listing its sales.
    Q_INVOKABLE void openShiftHistory();

    // Both loads together; also the shift page's reload and the one after a page closes.
    Q_INVOKABLE void loadPosDashboardData();
    // "BUKA SHIFT SEKARANG" and the settings button: the shift page with a copy of the user.
    Q_INVOKABLE void openNewShiftForm();
    Q_INVOKABLE void openShiftManagementScreen();
    // "KELOLA POS": makes the shift's branch current and opens the terminal for the shift.
    Q_INVOKABLE void openPosTerminalScreen();
    Q_INVOKABLE void openKasbon();

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Runs the first load once.
    void start();

signals:
    void loadingChanged();
    void shiftChanged();
    void summaryChanged();
    void letGoNoticesChanged();
    // Both requests of the newest load have ended.
    void loaded();
    // The view pushes `page` with `properties` (a "session" made for it among them); `reload`:
    // the dashboard loads again when the owner comes back from it.
    void pageRequested(Pages::Page page, const QVariantMap &properties, bool reload);

private:
    QCoro::Task<void> loadBoth();
    QCoro::Task<bool> fetchActiveShift(LatestOnly::Token token);
    QCoro::Task<bool> fetchTodaySummary(LatestOnly::Token token);
    void openShiftPage(const std::optional<QJsonObject> &shift);
    // A session for a page this one opens, carrying `user` (the shared one stays as it is).
    SessionContext *sessionFor(const QJsonObject &user, std::optional<qint64> branch);
    void setLoading(bool v);
    void reloadLetGoNotices();

    // One of the two reads: whether it ever answered, when it last did, why the latest failed.
    struct ReadState {
        bool known = false;
        QDateTime readAt;
        QString failure; // empty once the latest read answered
        void answered();
    };
    QString figure(const QString &text) const { return m_summaryRead.known ? text : QStringLiteral("-"); }

    std::optional<QJsonObject> m_shift;
    ReadState m_shiftRead;
    OwnerSummary m_summary;
    ReadState m_summaryRead;
    QVariantList m_letGo;
    bool m_loading = true;
    bool m_started = false;
    LatestOnly m_loads;
};
