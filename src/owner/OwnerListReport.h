#pragma once
// The base of the sales and expense lists: the search applied on Enter, the branch dropdown,
// one day or a range of days, a list emptied when a load starts and filled by the newest load
// only. The page shows the rows the server sends, in its order, and sums nothing.
#include "ApiClient.h"
#include "LatestOnly.h"
#include "OwnerReportScreen.h"
#include "RowListModel.h"

#include <QDate>
#include <QJsonArray>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace owner {
// base + path + "?search=" + the search percent-encoded, then "&branch_id=" (1 or more only),
// "&start_date=" and "&end_date=" (yyyy-MM-dd) when set.
QString listReportUrl(const QString &base, const QString &path, const QString &search, qint64 branchId,
                      const std::optional<QDate> &start, const std::optional<QDate> &end);
// The date button's text: "Filter Tanggal", one date, or "start - end" (dd/MM/yyyy).
QString dateFilterText(const std::optional<QDate> &start, const std::optional<QDate> &end);
} // namespace owner

class OwnerListReport : public OwnerReportScreen
{
    Q_OBJECT
    QML_ANONYMOUS
    // Why the latest load failed (empty while loading or once one answered): its empty list is
    // unknown, never "none".
    Q_PROPERTY(QString loadError MEMBER m_loadError NOTIFY loadingChanged)
    Q_PROPERTY(QString appliedSearch READ appliedSearch NOTIFY filtersChanged)
    Q_PROPERTY(bool hasDates READ hasDates NOTIFY filtersChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY filtersChanged)
    // yyyy-MM-dd, empty without dates.
    Q_PROPERTY(QString startDate READ startDate NOTIFY filtersChanged)
    Q_PROPERTY(QString endDate READ endDate NOTIFY filtersChanged)
    Q_PROPERTY(RowListModelBase *rows READ rowModel CONSTANT)
public:
    explicit OwnerListReport(QObject *parent = nullptr);

    QString appliedSearch() const { return m_search; }
    bool hasDates() const { return m_start.has_value(); }
    QString dateText() const { return owner::dateFilterText(m_start, m_end); }
    QString startDate() const;
    QString endDate() const;
    QString currentUrl() const;
    virtual RowListModelBase *rowModel() { return nullptr; }

    Q_INVOKABLE void fetch();
    // Enter in the search field: the trimmed text becomes the search.
    Q_INVOKABLE void submitSearch(const QString &text);
    Q_INVOKABLE void chooseBranch(int value);
    // The days a date picker opens with, [first, last] as yyyy-MM-dd: the one-day picker on the
    // start date, or today while none is set; the range picker on the range set (empty without).
    Q_INVOKABLE QStringList pickerDays(bool range) const;
    // yyyy-MM-dd texts from the pickers.
    Q_INVOKABLE void setSingleDate(const QString &day);
    Q_INVOKABLE void setRange(const QString &from, const QString &to);
    Q_INVOKABLE void clearDates();

    void componentComplete() override { fetch(); }

protected:
    // What the kind of list asks and reads.
    virtual QString path() const { return {}; }
    virtual QString rowsKey() const { return {}; }
    virtual QString refusedText() const { return {}; }
    virtual int timeoutMs() const { return -1; }
    virtual void setRows(QList<QJsonObject>) {}

private:
    QCoro::Task<void> load();

    QString m_loadError;
    QString m_search;
    std::optional<QDate> m_start, m_end;
    LatestOnly m_requests;
};
