#pragma once
// "Laporan Penjualan": the sales the server lists for a search, a branch and dates; a row opens
// the sale's receipt (OwnerReceiptFlow, beside it in the view).
#include "OwnerListReport.h"

#include <QColor>
#include <QJsonObject>

namespace owner {
// The payment badge of a sale: "Digital", "Kasbon" or "Tunai", and its colour.
struct PaymentBadge {
    QString text;
    QColor colour;
};
PaymentBadge paymentBadge(const QJsonValue &method);
} // namespace owner

class OwnerSalesReportScreen : public OwnerListReport
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnerSalesReportScreen(QObject *parent = nullptr);
    ~OwnerSalesReportScreen() override;
    RowListModelBase *rowModel() override { return &m_rows; }
    const RowListModel<QJsonObject> &rows() const { return m_rows; }

protected:
    QString path() const override { return QStringLiteral("/owner/sales"); }
    QString rowsKey() const override { return QStringLiteral("orders"); }
    QString refusedText() const override { return QStringLiteral("Gagal mengambil riwayat transaksi."); }
    int timeoutMs() const override;
    void setRows(QList<QJsonObject> rows) override;

private:
    RowListModel<QJsonObject> m_rows;
};

class OwnerExpenseReportScreen : public OwnerListReport
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnerExpenseReportScreen(QObject *parent = nullptr);
    RowListModelBase *rowModel() override { return &m_rows; }
    const RowListModel<QJsonObject> &rows() const { return m_rows; }

protected:
    QString path() const override { return QStringLiteral("/owner/expenses"); }
    QString rowsKey() const override { return QStringLiteral("expenses"); }
    QString refusedText() const override { return QStringLiteral("Gagal mengambil riwayat pengeluaran."); }
    int timeoutMs() const override;
    void setRows(QList<QJsonObject> rows) override;

private:
    RowListModel<QJsonObject> m_rows;
};
