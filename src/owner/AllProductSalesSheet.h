#pragma once
// Every product's sales for the dashboard's branch, ranked as the server sends them, 20 rows a
// page as the list scrolls, with a search by name or SKU. The search runs 500 ms after the
// field last changed and reads the field then; a page of a replaced search is dropped.
#include "ApiClient.h"
#include "LatestOnly.h"
#include "OwnerRecords.h"
#include "RowListModel.h"
#include "SessionScreen.h"

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

struct ProductSalesLine {
    int rank = 0;
    owner::ProductSale sale;
};

class AllProductSalesSheet : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY givenChanged)
    Q_PROPERTY(int branchId MEMBER m_branchId NOTIFY givenChanged)
    Q_PROPERTY(QString branchCaption MEMBER m_branchCaption NOTIFY givenChanged)
    // Roles: rank, badge, medal (a colour, or none from rank 4 on), name, sku, quantity, revenue.
    Q_PROPERTY(RowListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString search READ search NOTIFY changed)
public:
    static constexpr int kPageSize = 20;
    static constexpr int kSearchDelayMs = 500;

    explicit AllProductSalesSheet(QObject *parent = nullptr);

    // The medal of ranks 1 to 3; an invalid colour for the rest.
    static QColor medal(int rank);
    static QString skuText(const QString &sku) { return sku.isEmpty() ? QStringLiteral("No SKU") : sku; }
    static QString quantityText(const owner::ProductSale &p);

    RowListModelBase *rows() { return &m_rows; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    QString search() const { return m_search; }
    int page() const { return m_page; }

    // The search field's text as it stands now.
    Q_INVOKABLE void fieldChanged(const QString &text);
    // The list scrolled to `offset` of at most `maxOffset`.
    Q_INVOKABLE void onScroll(double offset, double maxOffset);
    Q_INVOKABLE void fetchProducts();
    Q_INVOKABLE void fetchMoreProducts();

    void classBegin() override {}
    void componentComplete() override { fetchProducts(); }

signals:
    void givenChanged();
    void changed();
    void loadFinished();

private:
    void runSearch();
    QCoro::Task<void> load(int page, bool more);

    QString m_apiBase;
    int m_branchId = 0;
    QString m_branchCaption;
    RowListModel<ProductSalesLine> m_rows;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    int m_page = 1;
    QString m_search;
    QString m_field;
    QTimer m_debounce;
    LatestOnly m_searches;
};
