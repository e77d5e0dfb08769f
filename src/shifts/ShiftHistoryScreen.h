#pragma once
// The cashier's shifts, 20 at a time, each unfolding to its cash figures; a shift's detail with
// its sales, its report (shown, saved as an image, printed) and the receipt of any of its sales.
// Stands as the hub's "Transaksi" tab and as a page of the shift screen.
#include "HistoryRules.h"
#include "HistoryScreenBase.h"
#include "RowListModel.h"

class ShiftHistoryScreen : public HistoryScreenBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RowListModelBase *shifts READ shifts CONSTANT)
    Q_PROPERTY(bool detailLoading READ detailLoading NOTIFY detailLoadingChanged)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(RowListModelBase *detailOrders READ detailOrders CONSTANT)
    Q_PROPERTY(QVariantMap report READ report NOTIFY detailChanged)

public:
    explicit ShiftHistoryScreen(QObject *parent = nullptr);

    RowListModelBase *shifts() { return &m_shifts; }
    const RowListModel<ShiftRow> &shiftRows() const { return m_shifts; }
    bool detailLoading() const { return m_detailLoading; }
    QVariantMap detail() const;
    RowListModelBase *detailOrders() { return &m_detailOrders; }
    // The report as its on-screen view shows it.
    QVariantMap report() const;
    const ShiftDetail &shownDetail() const { return m_detail; }

    void start() override;
    Q_INVOKABLE void fetchShifts(bool loadMore = false);
    Q_INVOKABLE qint64 shiftIdAt(int row) const;
    Q_INVOKABLE void showShiftDetail(qint64 shiftId);
    Q_INVOKABLE qint64 detailOrderIdAt(int row) const;
    // The report's printed text at the time of the tap.
    Q_INVOKABLE QString reportText() const;
    // "Unduh Gambar": laporan_shift_<id>.png.
    Q_INVOKABLE bool saveReportImage(const QImage &image);

signals:
    void detailLoadingChanged();
    void detailChanged();
    void detailSheetRequested();

private:
    void fetchList(bool loadMore) override { fetchTask(loadMore); }
    QCoro::Task<void> fetchTask(bool loadMore);
    QCoro::Task<void> detailTask(qint64 shiftId);
    void setDetailLoading(bool on);

    RowListModel<ShiftRow> m_shifts;
    RowListModel<ShiftDetail::Order> m_detailOrders;
    bool m_detailLoading = false;
    ShiftDetail m_detail;
};
