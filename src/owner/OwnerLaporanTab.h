#pragma once
// The report tab: the period's sales, margin, daily chart and cost split for the dashboard's
// branch, and the entries to the detailed reports. Figures belong to the period and branch they
// were read for: another period or branch shows none until read. A failed load keeps the
// figures of the same period and branch and says so; the newest request wins.
#include "ApiClient.h"
#include "LatestOnly.h"
#include "OwnerRecords.h"

#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

class OwnerLaporanTab : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY givenChanged)
    Q_PROPERTY(QVariantList branches MEMBER m_branches NOTIFY givenChanged)
    Q_PROPERTY(int branchId READ branchId WRITE setBranchId NOTIFY givenChanged)
    Q_PROPERTY(int period READ period NOTIFY figuresChanged)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY figuresChanged)
    Q_PROPERTY(QStringList periodLabels READ periodLabels CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Figures read for the period and branch chosen now (none: no figure is shown as if it were 0).
    Q_PROPERTY(bool hasFigures READ hasFigures NOTIFY figuresChanged)
    // Said when the latest read failed: nothing known yet, or the figures shown are the last read.
    Q_PROPERTY(QString readProblem READ readProblem NOTIFY figuresChanged)
    // KPI cards, chart and donut, ready to show.
    Q_PROPERTY(QString totalSalesText READ totalSalesText NOTIFY figuresChanged)
    Q_PROPERTY(QString transactionsText READ transactionsText NOTIFY figuresChanged)
    Q_PROPERTY(QString marginText READ marginText NOTIFY figuresChanged)
    Q_PROPERTY(bool marginNegative READ marginNegative NOTIFY figuresChanged)
    Q_PROPERTY(QString netProfitText READ netProfitText NOTIFY figuresChanged)
    Q_PROPERTY(QList<double> chartValues READ chartValues NOTIFY figuresChanged)
    Q_PROPERTY(QStringList chartLabels READ chartLabels NOTIFY figuresChanged)
    Q_PROPERTY(QStringList chartDates READ chartDates NOTIFY figuresChanged)
    Q_PROPERTY(QList<int> chartLabelIndexes READ chartLabelIndexes NOTIFY figuresChanged)
    Q_PROPERTY(double chartMaxX READ chartMaxX NOTIFY figuresChanged)
    Q_PROPERTY(double chartMaxY READ chartMaxY NOTIFY figuresChanged)
    Q_PROPERTY(bool hasCosts READ hasCosts NOTIFY figuresChanged)
    Q_PROPERTY(QString totalCostText READ totalCostText NOTIFY figuresChanged)
    // [{label, weight, color, legend, amount}]: purchases, then expenses.
    Q_PROPERTY(QVariantList costSlices READ costSlices NOTIFY figuresChanged)
    // [{key, title, subtitle, description, icon, color}]
    Q_PROPERTY(QVariantList reportCards READ reportCards CONSTANT)
public:
    explicit OwnerLaporanTab(QObject *parent = nullptr);

    static double marginPercent(Money netProfit, Money totalSales);

    int branchId() const { return int(m_branchId); }
    void setBranchId(int id);
    int period() const { return m_period; }
    int periodIndex() const;
    QStringList periodLabels() const;
    bool loading() const { return m_loading; }
    bool hasFigures() const { return m_shownFor && *m_shownFor == std::pair(m_period, m_branchId); }
    QString readProblem() const;
    // "-" (and no caption) for figures not read for the period and branch chosen now.
    QString totalSalesText() const { return hasFigures() ? owner::rupiah(shown().totalSales) : QStringLiteral("-"); }
    QString transactionsText() const;
    QString marginText() const;
    bool marginNegative() const { return marginPercent(netProfit(), shown().totalSales) < 0; }
    QString netProfitText() const { return hasFigures() ? owner::rupiah(netProfit()) : QString(); }
    QList<double> chartValues() const;
    QStringList chartLabels() const { return dayTexts("day"); }
    QStringList chartDates() const { return dayTexts("date"); }
    QList<int> chartLabelIndexes() const;
    double chartMaxX() const;
    double chartMaxY() const;
    bool hasCosts() const { return totalCost().isPositive(); }
    QString totalCostText() const { return owner::rupiah(totalCost()); }
    QVariantList costSlices() const;
    QVariantList reportCards() const;
    Money netProfit() const { return shown().totalSales - (shown().totalPurchases + shown().totalExpenses); }

    // The tooltip's amount for a day.
    Q_INVOKABLE QString moneyText(int index) const;
    Q_INVOKABLE void fetchTrendData();
    Q_INVOKABLE void choosePeriod(int index);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void givenChanged();
    void loadingChanged();
    void figuresChanged();
    void loadFinished();

private:
    QCoro::Task<void> load();
    Money totalCost() const { return shown().totalPurchases + shown().totalExpenses; }
    // The figures of the period and branch chosen now; empty when none were read for them.
    const owner::SalesTrend &shown() const;
    QStringList dayTexts(const char *key) const;

    QString m_apiBase;
    QVariantList m_branches;
    qint64 m_branchId = 0;
    int m_period = 30;
    std::optional<std::pair<int, qint64>> m_shownFor; // the period and branch of m_figures
    bool m_loading = true;
    bool m_readFailed = false;
    bool m_started = false;
    owner::SalesTrend m_figures;
    LatestOnly m_requests;
};
