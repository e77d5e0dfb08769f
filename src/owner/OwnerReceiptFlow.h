#pragma once
// One stored sale opened as a receipt, shared by the sales report and the dashboard: loads the
// order, hands the receipt's texts to the invoice sheet, saves the view's image. Each screen
// holds one with its own money style.
#include "ApiClient.h"
#include "OwnerReceipt.h"
#include "SessionScreen.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What one answer of "/orders/{id}" means: the order, or the message to show.
struct OrderDetailOutcome {
    std::optional<QJsonObject> order;
    QString error;
};
OrderDetailOutcome readOrderDetailAnswer(const ApiResult &r);

class OwnerReceiptFlow : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    // Empty: the process-wide API base at the moment a sale is opened.
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY givenChanged)
    // Amounts with "Rp " (the dashboard) or as bare digits (the sales report).
    Q_PROPERTY(bool rupiahPrefix MEMBER m_rupiahPrefix NOTIFY givenChanged)
    Q_PROPERTY(bool isLoadingDetail READ isLoadingDetail NOTIFY loadingChanged)
    // The stored business logo as an image source; empty without one.
    Q_PROPERTY(QString logoSource READ logoSource CONSTANT)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes CONSTANT)
public:
    explicit OwnerReceiptFlow(QObject *parent = nullptr);

    bool isLoadingDetail() const { return m_loading; }
    QString logoSource() const;
    QByteArray logoBytes() const { return m_logo; }
    OwnerReceipt::MoneyStyle style() const
    {
        return m_rupiahPrefix ? OwnerReceipt::MoneyStyle::Rupiah : OwnerReceipt::MoneyStyle::Digits;
    }

    // A row's "id" as sent; anything but a whole number of 1 or more asks nothing.
    Q_INVOKABLE void showOrderDetail(const QVariant &id);
    // {view texts..., text (the printer's), fileName}
    QVariantMap receiptFor(const QJsonObject &order) const;
    // The receipt view grabbed at 3x; emits imageSaved or errorShown.
    Q_INVOKABLE bool saveImage(const QImage &image, const QString &fileName);

signals:
    void givenChanged();
    void loadingChanged();
    void invoiceReady(const QVariantMap &receipt);
    void imageSaved(const QString &path);
    void errorShown(const QString &message);

private:
    QCoro::Task<void> load(qint64 id);

    QString m_apiBase;
    bool m_rupiahPrefix = false;
    bool m_loading = false;
    QByteArray m_logo;
};
