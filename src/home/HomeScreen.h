#pragma once
// The cashier hub: whether the shift is open, its figures and today's summary, kept fresh by a
// silent refresh while the home tab is selected; it leads to the shift page, the terminal and
// the kasbon page, and holds the shift history and the stock list as tabs.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

#include "HubRules.h"
#include "Pages.h"
#include "SessionScreen.h"

class HomeScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // The API base the tabs are given.
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY sessionChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY tabChanged)
    Q_PROPERTY(bool isLoadingShift READ isLoadingShift NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingSummary READ isLoadingSummary NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // The shift card.
    Q_PROPERTY(bool hasShift READ hasShift NOTIFY shiftChanged)
    Q_PROPERTY(bool isRestoShift READ restoShift NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftStartedAt READ shiftStartedAt NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftOpeningCash READ shiftOpeningCash NOTIFY shiftChanged) // "Rp 500.000"
    Q_PROPERTY(QString shiftOrders READ shiftOrders NOTIFY shiftChanged)           // "12 Transaksi"
    Q_PROPERTY(QString shiftSales READ shiftSales NOTIFY shiftChanged)
    // "open" (a shift, maybe as last read), "none" (the latest read answered: no shift),
    // "unread" (no shift known and the latest read failed: never "none"), "loading" (not read yet).
    Q_PROPERTY(QString shiftState READ shiftState NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftTitle READ shiftTitle NOTIFY shiftChanged)
    // Why the latest shift read gave nothing and what the card shows instead; empty once one answers.
    Q_PROPERTY(QString shiftReadNote READ shiftReadNote NOTIFY shiftChanged)
    // The summary card.
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    Q_PROPERTY(QString summarySales READ summarySales NOTIFY summaryChanged)
    Q_PROPERTY(QString summaryOrders READ summaryOrders NOTIFY summaryChanged)
    Q_PROPERTY(QString summaryCashIn READ summaryCashIn NOTIFY summaryChanged)
    Q_PROPERTY(QString summaryQrisIn READ summaryQrisIn NOTIFY summaryChanged)
    // As the shift's: empty once a summary read answers.
    Q_PROPERTY(QString summaryReadNote READ summaryReadNote NOTIFY summaryChanged)
    Q_PROPERTY(bool showsKasbon READ showsKasbon NOTIFY sessionChanged)
    // Unsettled writes no terminal will take up: unreadable ones, and this cashier's of a shift
    // no longer open. [{storeKey, title, detail}]
    Q_PROPERTY(QVariantList strayWrites READ strayWrites NOTIFY strayWritesChanged)
    // This cashier's writes another cashier on this till ended, told until read. [{key, text}]
    Q_PROPERTY(QVariantList letGoNotices READ letGoNotices NOTIFY letGoNoticesChanged)
public:
    explicit HomeScreen(QObject *parent = nullptr);

    QString baseUrl() const;
    int selectedTab() const { return m_tab; }
    bool isLoadingShift() const { return m_loadingShift; }
    bool isLoadingSummary() const { return m_loadingSummary; }
    bool isLoading() const { return m_loadingShift || m_loadingSummary; }
    bool hasShift() const { return m_shift.has_value(); }
    std::optional<QJsonObject> activeShift() const { return m_shift; }
    bool restoShift() const;
    QString shiftStartedAt() const;
    QString shiftOpeningCash() const;
    QString shiftOrders() const;
    QString shiftSales() const;
    QString shiftState() const;
    QString shiftTitle() const;
    QString shiftReadNote() const;
    bool hasSummary() const { return m_summary.has_value(); }
    QString summarySales() const;
    QString summaryOrders() const;
    QString summaryCashIn() const;
    QString summaryQrisIn() const;
    QString summaryReadNote() const;
    bool showsKasbon() const;
    bool refreshRunning() const { return m_refresh.isActive(); }

    // Opening: stores the branch, loads and starts the silent refresh. Runs once; a view calls
    // it when its properties are set.
    Q_INVOKABLE void open();
    Q_INVOKABLE void saveBranchIdFromAssignments();
    // Both loads with their indicators; `loaded` when both have ended.
    Q_INVOKABLE void loadDashboardData();
    Q_INVOKABLE void selectTab(int tab);
    // "BUKA TERMINAL KASIR (POS)": the terminal in the mode stored for the shift.
    Q_INVOKABLE void openTerminal();
    // "Buka Shift" / "Kelola Shift".
    Q_INVOKABLE void openShiftPage();
    // "MODUL KAS BON & PIUTANG".
    Q_INVOKABLE void openKasbon();

    QVariantList strayWrites() const { return m_strays; }
    // "Periksa Riwayat": the sales history, where a stray sale or payment is looked for.
    Q_INVOKABLE void checkStrayWrite();
    // "Lepaskan", after its confirmation: the write leaves the list (and the store) for good.
    Q_INVOKABLE bool letGoStrayWrite(const QString &storeKey);
    // Read again from the store (the open shift as last read).
    Q_INVOKABLE void reloadStrayWrites();
    QVariantList letGoNotices() const { return m_letGo; }
    // "Sudah Dibaca": the notice of the write of `key` is gone for good.
    Q_INVOKABLE void acknowledgeLetGo(const QString &key);

    void classBegin() override {}
    void componentComplete() override { open(); }

signals:
    void tabChanged();
    void loadingChanged();
    void shiftChanged();
    void summaryChanged();
    void loaded();
    void strayWritesChanged();
    void letGoNoticesChanged();
    // Every tick of the silent refresh, whichever tab is selected.
    void refreshTicked();
    // The view pushes `page` above the hub with the hub's session and `properties`.
    void pageRequested(Pages::Page page, const QVariantMap &properties);

private:
    QCoro::Task<void> fetchActiveShift();
    QCoro::Task<void> fetchTodaySummary();
    struct Read;
    // A read of that kind, unless one is on its way; `fresh` then asks for another after it.
    void ask(Read &read, bool fresh, QCoro::Task<void> (HomeScreen::*fetch)());
    // `loaded` once an asked load's reads have all ended.
    void readEnded();
    QCoro::Task<void> dropListsOfClosedShifts(std::optional<qint64> openId);
    void tick();
    void setLoadingShift(bool v);
    void setLoadingSummary(bool v);

    QString token() const;
    QString userId() const;
    QVariantList m_strays;
    QVariantList m_letGo;
    bool m_shiftKnown = false;
    bool m_keptShiftsLooked = false; // the kept lists of closed shifts were read for once
    // Store entries whose read the store itself refused since this hub opened.
    QSet<QString> m_failedKeys;
    int m_tab = 0;
    std::optional<QJsonObject> m_shift;
    std::optional<TodaySummary> m_summary;
    bool m_summaryKnown = false;
    // Why the latest read of each failed (empty once one answers), and when what is shown was read.
    QString m_shiftError, m_summaryError;
    QDateTime m_shiftReadAt, m_summaryReadAt;
    bool m_loadingShift = true;
    bool m_loadingSummary = true;
    bool m_opened = false;
    // Whether a read of each kind is on its way, and whether another is wanted after it.
    struct Read
    {
        bool running = false;
        bool again = false;
    };
    Read m_shiftRead;
    Read m_summaryRead;
    bool m_loadAsked = false; // a load with its indicators waits for its reads to end
    QTimer m_refresh;
};
