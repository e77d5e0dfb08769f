#pragma once
// The engine of the employee and product sales reports: three sources tried in turn for the
// first page, further pages while the list scrolls, presets, search debounce, local filter and
// sort. Bodies are read and aggregated on a worker thread, so a year of orders never stalls
// the page. The newest first-page fetch wins, and beats a next page still on its way.
#include "LatestOnly.h"
#include "OwnerReportScreen.h"
#include "RowListModel.h"
#include "SalesBreakdown.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class SalesBreakdownReport : public OwnerReportScreen
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY loadingChanged)
    Q_PROPERTY(bool partial READ partial NOTIFY figuresChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY filtersChanged)
    Q_PROPERTY(QString selectedPreset READ selectedPreset NOTIFY filtersChanged)
    Q_PROPERTY(QString periodText READ periodText NOTIFY filtersChanged)
    Q_PROPERTY(QString startDate READ startDateIso NOTIFY filtersChanged)
    Q_PROPERTY(QString endDate READ endDateIso NOTIFY filtersChanged)
    Q_PROPERTY(QString sortBy READ sortBy WRITE setSortBy NOTIFY filtersChanged)
    Q_PROPERTY(RowListModelBase *rows READ rowModel CONSTANT)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes CONSTANT)
public:
    explicit SalesBreakdownReport(QObject *parent = nullptr);

    bool loadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    bool partial() const { return m_partial; }
    QString searchQuery() const { return m_search; }
    QString selectedPreset() const { return m_preset; }
    QString periodText() const;
    QString startDateIso() const;
    QString endDateIso() const;
    QString sortBy() const { return m_sortBy; }
    void setSortBy(const QString &sortBy);
    QByteArray logoBytes() const { return m_logo; }
    virtual RowListModelBase *rowModel() = 0;
    breakdown::Query query() const;
    int currentPage() const { return m_page; }

    Q_INVOKABLE void fetchData();
    Q_INVOKABLE void fetchMoreData();
    // The list moved: the back-to-top button and a next page near the end.
    Q_INVOKABLE void onScroll(qreal offset, qreal maxOffset);
    Q_PROPERTY(bool showBackToTop READ showBackToTop NOTIFY scrolled)
    bool showBackToTop() const { return m_backToTop; }
    // A keystroke: the fetch follows the last one by the debounce.
    Q_INVOKABLE void typeSearch(const QString &text);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void chooseBranch(int value);
    // "Hari Ini", "7 Hari" or "30 Hari"; no fetch.
    Q_INVOKABLE void setPresetDate(const QString &label);
    Q_INVOKABLE void choosePreset(const QString &label);
    // yyyy-MM-dd from the range picker.
    Q_INVOKABLE void chooseRange(const QString &from, const QString &to);
    Q_INVOKABLE virtual void resetFilter();
    // The printed summary of what is shown now.
    Q_INVOKABLE virtual QString thermalText() const = 0;
    // Saves a grabbed image as the page's PNG; a null image ends silently.
    Q_INVOKABLE bool saveImage(const QImage &image);
    virtual QString imagePrefix() const = 0;

    void componentComplete() override;

    // The search fetches this long after the last keystroke; tests shorten it.
    static int searchDebounceMs;

signals:
    void figuresChanged();
    void scrolled();
    void imageSaved(const QString &path);

protected:
    struct SourceStep {
        breakdown::Source source;
        QString url;
        int timeoutMs;
    };
    virtual QList<SourceStep> firstPageSources() const = 0;
    virtual SourceStep nextPageSource(int page) const = 0;
    // Rows of a first page (replace) or of a next page (append); then the shown rows follow.
    virtual void takeRows(breakdown::SourceOutcome &&outcome, bool replace) = 0;
    virtual void clearAll() = 0;
    virtual void applyFiltersAndMetrics() = 0;

    QString m_search;
    QString m_sortBy;
    std::optional<QDate> m_start, m_end;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadMore();

    bool m_loadingMore = false;
    bool m_hasMore = true;
    bool m_partial = false;
    bool m_backToTop = false;
    int m_page = 1;
    QString m_preset = QStringLiteral("7 Hari");
    QByteArray m_logo;
    QTimer m_debounce;
    LatestOnly m_fetches;
    LatestOnly m_pages;
};

class OwnerEmployeeSalesReportScreen : public SalesBreakdownReport
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString totalRevenueText READ totalRevenueText NOTIFY figuresChanged)
    Q_PROPERTY(QString totalTransactionsText READ totalTransactionsText NOTIFY figuresChanged)
    Q_PROPERTY(int employeeCount READ employeeCount NOTIFY figuresChanged)
    Q_PROPERTY(QString topEmployee READ topEmployee NOTIFY figuresChanged)
public:
    explicit OwnerEmployeeSalesReportScreen(QObject *parent = nullptr);
    RowListModelBase *rowModel() override { return &m_rows; }
    const QList<breakdown::EmployeeReportRow> &allEmployees() const { return m_all; }
    const breakdown::EmployeeView &view() const { return m_view; }
    QString totalRevenueText() const;
    QString totalTransactionsText() const;
    int employeeCount() const { return int(m_view.rows.size()); }
    QString topEmployee() const { return m_view.topEmployee; }
    QString thermalText() const override;
    QString imagePrefix() const override { return QStringLiteral("laporan_penjualan_sales_"); }

protected:
    QList<SourceStep> firstPageSources() const override;
    SourceStep nextPageSource(int page) const override;
    void takeRows(breakdown::SourceOutcome &&outcome, bool replace) override;
    void clearAll() override;
    void applyFiltersAndMetrics() override;

private:
    QList<breakdown::EmployeeReportRow> m_all;
    breakdown::EmployeeView m_view;
    RowListModel<breakdown::EmployeeReportRow> m_rows;
};

class OwnerProductSalesReportScreen : public SalesBreakdownReport
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString totalQtyText READ totalQtyText NOTIFY figuresChanged)
    Q_PROPERTY(QString totalRevenueText READ totalRevenueText NOTIFY figuresChanged)
    Q_PROPERTY(int productCount READ productCount NOTIFY figuresChanged)
    Q_PROPERTY(QString topProduct READ topProduct NOTIFY figuresChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY figuresChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY figuresChanged)
public:
    explicit OwnerProductSalesReportScreen(QObject *parent = nullptr);
    RowListModelBase *rowModel() override { return &m_rows; }
    const QList<breakdown::ProductReportRow> &allProducts() const { return m_all; }
    const breakdown::ProductView &view() const { return m_view; }
    QString totalQtyText() const;
    QString totalRevenueText() const;
    int productCount() const { return int(m_view.rows.size()); }
    QString topProduct() const { return m_view.topProduct; }
    QStringList categories() const { return m_view.categories; }
    QString selectedCategory() const { return m_view.selectedCategory; }
    QString thermalText() const override;
    QString imagePrefix() const override { return QStringLiteral("laporan_penjualan_produk_"); }

    Q_INVOKABLE void chooseCategory(const QString &category);
    // The detail sheet's values, taken at the tap and kept while it is open.
    Q_INVOKABLE QVariantMap productDetail(int index) const;
    void resetFilter() override;

protected:
    QList<SourceStep> firstPageSources() const override;
    SourceStep nextPageSource(int page) const override;
    void takeRows(breakdown::SourceOutcome &&outcome, bool replace) override;
    void clearAll() override;
    void applyFiltersAndMetrics() override;

private:
    QList<breakdown::ProductReportRow> m_all;
    breakdown::ProductView m_view;
    QString m_category = QStringLiteral("Semua");
    RowListModel<breakdown::ProductReportRow> m_rows;
};
