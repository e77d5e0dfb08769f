#pragma once
// The report tab: the period's sales, margin, daily chart and cost split for the dashboard's
// branch, and the entries to the detailed reports. Failed loads show nothing and keep the
// figures; the newest request wins.
#include "ApiClient.h"
#include "LatestOnly.h"
#include "OwnerRecords.h"

#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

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
    // Figures read at least once (none read: no figure is shown as if it were 0).
    Q_PROPERTY(bool hasFigures MEMBER m_hasFigures NOTIFY figuresChanged)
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
    QString readProblem() const;
    QString totalSalesText() const { return owner::rupiah(m_figures.totalSales); }
    QString transactionsText() const;
    QString marginText() const;
    bool marginNegative() const { return marginPercent(netProfit(), m_figures.totalSales) < 0; }
    QString netProfitText() const { return owner::rupiah(netProfit()); }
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
    Money netProfit() const { return m_figures.totalSales - (m_figures.totalPurchases + m_figures.totalExpenses); }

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
    Money totalCost() const { return m_figures.totalPurchases + m_figures.totalExpenses; }
    QStringList dayTexts(const char *key) const;

    QString m_apiBase;
    QVariantList m_branches;
    qint64 m_branchId = 0;
    int m_period = 30;
    int m_shownPeriod = 30; // the period of the figures on screen
    bool m_loading = true;
    bool m_hasFigures = false;
    bool m_readFailed = false;
    bool m_started = false;
    owner::SalesTrend m_figures;
    LatestOnly m_requests;
};
