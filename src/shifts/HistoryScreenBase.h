#pragma once
// What the order history and the shift history share: a list read 20 at a time (its paging and
// its first page's failure), the cached logo read once at opening, opening a stored sale behind
// the busy overlay, its receipt sheet ("Struk Pembayaran") with the
// on-screen receipt, the printed text and the image export.
#include <QByteArray>
#include <QImage>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QJsonArray>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <variant>

#include <QCoroTask>

#include "ApiClient.h"
#include "Clock.h"
#include "Guarded.h"
#include "HistoryRules.h"
#include "OrderRecords.h"
#include "RowListModel.h"
#include "SessionScreen.h"

struct ApiResult;

// A detail answer: the record ("data" object) or the message to show.
std::variant<QJsonObject, QString> orderDetailOutcome(const ApiResult &r);
// A page of a list: the rows under "data" → `listKey` (missing: none), or the message to show.
std::variant<QJsonArray, QString> listPageOutcome(const ApiResult &r, const QString &listKey,
                                                  const QString &refused, const QString &failedText);

class HistoryScreenBase : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool detailBusy READ detailBusy NOTIFY detailBusyChanged)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes NOTIFY logoChanged)
    Q_PROPERTY(QVariantMap receipt READ receipt NOTIFY receiptChanged)
    Q_PROPERTY(QString receiptTitle READ receiptTitle NOTIFY receiptChanged)
    // Why the list's first page could not be read (empty when it was, or is being read): an
    // empty list then is unknown, never "no history".
    Q_PROPERTY(QString listError READ listError NOTIFY pagingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY pagingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)

public:
    explicit HistoryScreenBase(QObject *parent = nullptr);

    bool detailBusy() const { return m_detailBusy; }
    QByteArray logoBytes() const { return m_logo; }
    QVariantMap receipt() const;
    QString receiptTitle() const { return m_receipt.invoiceNo; }
    const OrderRecord &receiptRecord() const { return m_receipt; }
    QString listError() const { return m_listError; }
    bool loading() const { return m_paging.loading(); }
    bool hasMore() const { return m_paging.hasMore(); }
    int page() const { return m_paging.page(); }

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Reads the cached logo and loads the first page (the view calls it once its properties are set).
    Q_INVOKABLE virtual void start();
    // The list reached its end (or does not fill its view): the next page, when one may come.
    Q_INVOKABLE void loadMore();

    // Fetches a stored sale and opens its receipt sheet.
    Q_INVOKABLE void showOrderDetail(qint64 orderId);
    // The receipt sheet's printed text, built anew from the record.
    Q_INVOKABLE QString receiptText() const;
    // "Unduh Struk": the captured receipt as struk_<invoice>.png.
    Q_INVOKABLE bool saveReceiptImage(const QImage &image);

signals:
    void detailBusyChanged();
    void logoChanged();
    void receiptChanged();
    void invoiceSheetRequested();
    void errorShown(const QString &message);
    void toastShown(const QString &message, bool isError);
    void pagingChanged();
    // A page was added (the view then checks whether the list fills it).
    void pageLoaded();

protected:
    // The list's page: from page 1 unless `loadMore`.
    virtual void fetchList(bool loadMore) = 0;
    QString token() const;
    // PNG bytes of an image; empty when it cannot be encoded.
    static QByteArray pngOf(const QImage &image);
    // Writes a PNG under `fileName` and toasts the outcome.
    bool savePng(const QImage &image, const QString &fileName, const QString &doneText);
    // The on-screen logo: the cached bytes when they decode, else the network logo.
    void putLogo(QVariantMap &view, const QString &businessLogo) const;
    void loadCachedLogo();

    // One page of a list: from page 1 (rows dropped first) unless `loadMore`; the rows under
    // "data" → `listKey` appended. An answer overtaken by a newer fetch is dropped whole.
    struct PageTexts {
        QString listKey, refused, failed;
    };
    template <typename Row>
    QCoro::Task<void> fetchPage(RowListModel<Row> &model, QString path, std::function<QueryItems(int page)> query,
                                PageTexts texts, bool loadMore)
    {
        const auto fetch = m_paging.begin(loadMore);
        if (!loadMore) {
            model.clear();
            m_listError.clear();
        }
        emit pagingChanged();
        const QueryItems items = query(m_paging.page());
        auto request = ApiClient::instance().get(sessionApiBase(), path, token(), items, timing().request, this);
        const ApiResult r = co_await guarded(this, std::move(request));
        const auto outcome = listPageOutcome(r, texts.listKey, texts.refused, texts.failed);
        if (const auto *message = std::get_if<QString>(&outcome)) {
            if (!m_paging.failed(fetch))
                co_return; // overtaken: the newer fetch speaks for itself
            if (!loadMore)
                m_listError = *message;
            emit pagingChanged();
            emit errorShown(*message);
            co_return;
        }
        const QJsonArray rows = std::get<QJsonArray>(outcome);
        if (!m_paging.succeeded(fetch, rows.size()))
            co_return;
        QList<Row> added;
        added.reserve(rows.size());
        for (const QJsonValue &v : rows)
            added.append(Row::from(v));
        model.append(std::move(added));
        emit pagingChanged();
        emit pageLoaded();
    }

private:
    QCoro::Task<void> fetchOrderDetail(qint64 orderId);

    bool m_detailBusy = false;
    PagingState m_paging;
    QString m_listError;
    QByteArray m_logo;
    OrderRecord m_receipt;
};
