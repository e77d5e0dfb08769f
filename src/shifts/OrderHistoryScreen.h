#pragma once
// The cashier's past sales, 20 at a time: searched by invoice on Enter, filtered by a date
// range, opened as receipts. Pushed from the shift history's search box.
#include <QDate>
#include <optional>

#include "HistoryRules.h"
#include "HistoryScreenBase.h"
#include "RowListModel.h"

class OrderHistoryScreen : public HistoryScreenBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RowListModelBase *orders READ orders CONSTANT)
    Q_PROPERTY(QString searchTerm READ searchTerm NOTIFY filterChanged)
    Q_PROPERTY(bool hasRange READ hasRange NOTIFY filterChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY filterChanged)
    Q_PROPERTY(QDate rangeStart READ rangeStart NOTIFY filterChanged)
    Q_PROPERTY(QDate rangeEnd READ rangeEnd NOTIFY filterChanged)

public:
    explicit OrderHistoryScreen(QObject *parent = nullptr);

    RowListModelBase *orders() { return &m_orders; }
    const RowListModel<OrderRow> &orderRows() const { return m_orders; }
    QString searchTerm() const { return m_search; }
    bool hasRange() const { return m_start.has_value(); }
    // "Filter Tanggal", else "dd/MM/yyyy - dd/MM/yyyy".
    QString rangeText() const;
    QDate rangeStart() const { return m_start.value_or(QDate()); }
    QDate rangeEnd() const { return m_end.value_or(QDate()); }

    void start() override;
    Q_INVOKABLE void fetchOrders(bool loadMore = false);
    Q_INVOKABLE void submitSearch(const QString &typed);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void setRange(const QDate &start, const QDate &end);
    Q_INVOKABLE void clearRange();
    // The id of a row for its detail.
    Q_INVOKABLE qint64 orderIdAt(int row) const;

signals:
    void filterChanged();

private:
    void fetchList(bool loadMore) override { fetchTask(loadMore); }
    QCoro::Task<void> fetchTask(bool loadMore);

    RowListModel<OrderRow> m_orders;
    QString m_search;
    std::optional<QDate> m_start, m_end;
};
