#pragma once
// The business dashboard: loads one summary for all branches or the chosen one, keeps the last
// good figures through failures, owns the console's branch choice and reports the branch list
// and the headline figures to the monitor.
#include "ApiClient.h"
#include "LatestOnly.h"
#include "OwnerRecords.h"

#include "SessionScreen.h"

#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What one answer of "/owner/dashboard" means: a summary, or the message to show.
struct DashboardOutcome {
    std::optional<owner::DashboardSummary> summary;
    QString error;
};
DashboardOutcome readDashboardAnswer(const ApiResult &r);

class OwnerDashboardScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingDetail MEMBER m_isLoadingDetail NOTIFY loadingChanged)
    Q_PROPERTY(int selectedBranchId READ selectedBranchId NOTIFY dataChanged)
    // [{label, value}]: the consolidated entry, then the branches.
    Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY dataChanged)
    Q_PROPERTY(int selectedBranchIndex READ selectedBranchIndex NOTIFY dataChanged)
    // Every card's texts and lists, ready to show.
    Q_PROPERTY(QVariantMap cards READ cards NOTIFY dataChanged)
    // The all-product sheet's caption for the chosen branch.
    Q_PROPERTY(QString selectedBranchName READ selectedBranchName NOTIFY dataChanged)
    Q_PROPERTY(QString apiBase READ apiBase NOTIFY dataChanged)
    // Figures read for the branch chosen now (none read: the cards are not shown at all).
    Q_PROPERTY(bool hasFigures READ hasFigures NOTIFY dataChanged)
    // Why the latest load failed; empty once one answered.
    Q_PROPERTY(QString readError MEMBER m_readError NOTIFY dataChanged)
    // Over figures kept through a failed load: that they are the last read, and since when.
    Q_PROPERTY(QString staleText READ staleText NOTIFY dataChanged)
public:
    explicit OwnerDashboardScreen(QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    int selectedBranchId() const { return int(m_selectedBranchId); }
    QVariantList branchOptions() const;
    int selectedBranchIndex() const;
    QVariantMap cards() const;
    QString selectedBranchName() const;
    QString apiBase() const;
    bool hasFigures() const { return m_summaryBranch && *m_summaryBranch == m_selectedBranchId; }
    QString staleText() const;
    const owner::DashboardSummary &summary() const { return m_summary; }
    QByteArray cachedLogoBytes() const { return m_cachedLogoBytes; }

    // The headline figures handed to the monitor after each good load.
    static QVariantMap headline(const owner::DashboardSummary &s);
    static QVariantMap cardsFor(const owner::DashboardSummary &s, qint64 selectedBranchId);

    Q_INVOKABLE void start();
    Q_INVOKABLE void fetchDashboardData();
    // A pick in the dropdown (the one shown included): store, report, load.
    Q_INVOKABLE void selectBranch(int value);
    void loadCachedLogo();

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void loadingChanged();
    void dataChanged();
    void branchesLoaded(const QVariantList &branches);
    void branchSelected(int branchId);
    void dataLoaded(const QVariantMap &figures);
    void errorShown(const QString &message);
    // After each load, good or not.
    void loadFinished();

private:
    QCoro::Task<void> load();

    bool m_started = false;
    bool m_isLoading = true;
    bool m_isLoadingDetail = false;
    qint64 m_selectedBranchId = 0;
    owner::DashboardSummary m_summary;
    std::optional<qint64> m_summaryBranch; // the branch m_summary was read for
    QDateTime m_readAt;
    QString m_readError;
    QByteArray m_cachedLogoBytes;
    LatestOnly m_requests;
};
