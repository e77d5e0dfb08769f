#pragma once
// Daily sales of the last 7, 14 or 30 days for all branches or one: summary cards, the area
// chart, the best and lowest day and the list of days. The newest request wins; a failure
// shows the error view in place of the content.
#include "ApiClient.h"
#include "LatestOnly.h"
#include "OwnerRecords.h"
#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OwnerSalesTrendScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY givenChanged)
    Q_PROPERTY(QVariantList branches MEMBER m_branches NOTIFY givenChanged)
    // The branch the page opens with; afterwards the picker's choice (0 = all branches).
    Q_PROPERTY(int branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(int period READ period NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // "loading", "error", "empty" or "content": what the content area shows.
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool showsBranchChip READ showsBranchChip NOTIFY givenChanged)
    Q_PROPERTY(QString branchChip READ branchChip NOTIFY changed)
    // [{label, city, value, selected}]: "Semua Cabang", then the branches.
    Q_PROPERTY(QVariantList branchRows READ branchRows NOTIFY changed)
    // [{caption, value, icon, color}]
    Q_PROPERTY(QVariantList summaryCards READ summaryCards NOTIFY changed)
    Q_PROPERTY(QList<double> chartValues READ chartValues NOTIFY changed)
    Q_PROPERTY(QStringList chartLabels READ chartLabels NOTIFY changed)
    Q_PROPERTY(QList<int> chartLabelIndexes READ chartLabelIndexes NOTIFY changed)
    Q_PROPERTY(double chartMaxX READ chartMaxX NOTIFY changed)
    Q_PROPERTY(double chartMaxY READ chartMaxY NOTIFY changed)
    // [{value, text}]: the four labelled levels of the left axis.
    Q_PROPERTY(QVariantList leftLabels READ leftLabels NOTIFY changed)
    // The best day's sales: its dot lights up once drawn at full height.
    Q_PROPERTY(double bestSales READ bestSales NOTIFY changed)
    // [{title, label, amount, color}]: the best day, then the lowest.
    Q_PROPERTY(QVariantList highlights READ highlights NOTIFY changed)
    // [{label, fill, positive, amount, transactions}], the last day first.
    Q_PROPERTY(QVariantList dayRows READ dayRows NOTIFY changed)
public:
    explicit OwnerSalesTrendScreen(QObject *parent = nullptr);

    // The chip's branch name: at most 12 characters, then "…".
    static QString chipText(const QString &name);

    int branchId() const { return int(m_branchId); }
    void setBranchId(int id);
    int period() const { return m_period; }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    QString state() const;
    bool showsBranchChip() const { return !m_branches.isEmpty(); }
    QString selectedBranchName() const;
    QString branchChip() const { return chipText(selectedBranchName()); }
    QVariantList branchRows() const;
    QVariantList summaryCards() const;
    QList<double> chartValues() const;
    QStringList chartLabels() const;
    QList<int> chartLabelIndexes() const;
    double chartMaxX() const { return qMax(0, int(m_trend.days.size()) - 1); }
    double chartMaxY() const;
    QVariantList leftLabels() const;
    double bestSales() const;
    QVariantList highlights() const;
    QVariantList dayRows() const;

    // The tooltip of a day drawn at `growth` of its height: label, amount, transactions.
    Q_INVOKABLE QStringList tooltipLines(int index, double growth) const;
    Q_INVOKABLE void fetch();
    // A period chip: the current one does nothing.
    Q_INVOKABLE void choosePeriod(int days);
    // A row of the branch picker (its value; 0 = all): always fetches.
    Q_INVOKABLE void chooseBranch(int value);

    void classBegin() override {}
    void componentComplete() override { fetch(); }

signals:
    void givenChanged();
    void changed();
    // A good answer arrived: the chart grows again from the baseline.
    void entranceRestarted();
    void loadFinished();

private:
    QCoro::Task<void> load();
    QList<Money> daySales() const;

    QString m_apiBase;
    QVariantList m_branches;
    qint64 m_branchId = 0;
    int m_period = 7;
    bool m_loading = true;
    QString m_error;
    owner::SalesTrend m_trend;
    LatestOnly m_requests;
};
