#pragma once
// The kasbon page: the list of customer credit grouped by customer with its summary cards,
// search and status chips, and the log of repayments taken on this machine. Every change goes
// through KasbonService; this screen holds what it last read.
#include "SessionScreen.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "KasbonRules.h"
#include "KasbonService.h"
#include "LatestOnly.h"
#include "RowListModel.h"

class KasbonHomeScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY filterChanged)
    Q_PROPERTY(QString filterName READ filterName NOTIFY filterChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchChanged)
    // Customer groups of the list shown, and the line "N Pelanggan • M Nota Transaksi".
    Q_PROPERTY(RowListModelBase *groups READ groups CONSTANT)
    Q_PROPERTY(QString countLine READ countLine NOTIFY listChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY listChanged)
    // The list is the built-in samples: no server and nothing stored yet.
    Q_PROPERTY(bool showsSamples READ showsSamples NOTIFY listChanged)
    Q_PROPERTY(QString totalDebtText READ totalDebtText NOTIFY summaryChanged)
    Q_PROPERTY(QString unpaidCaption READ unpaidCaption NOTIFY summaryChanged)
    Q_PROPERTY(QString debtorText READ debtorText NOTIFY summaryChanged)
    Q_PROPERTY(QString todayRepaymentsText READ todayRepaymentsText NOTIFY summaryChanged)
    Q_PROPERTY(RowListModelBase *repaymentLogs READ repaymentLogs CONSTANT)
public:
    explicit KasbonHomeScreen(QObject *parent = nullptr);

    bool isLoading() const { return m_running > 0 || !m_opened; } // on until the first load ends
    QString statusFilter() const { return m_filter; }
    QString filterName() const { return kasbon::filterName(m_filter); }
    QString searchQuery() const { return m_query; }
    RowListModelBase *groups() { return &m_groups; }
    RowListModelBase *repaymentLogs() { return &m_logs; }
    QString countLine() const;
    QString emptyDetail() const;
    bool showsSamples() const { return m_source == KasbonList::Source::Samples && !m_records.isEmpty(); }
    QString totalDebtText() const { return formatRupiah(m_summary.totalDebt); }
    QString unpaidCaption() const { return QString::number(m_summary.unpaidCount) + QStringLiteral(" Belum Lunas"); }
    QString debtorText() const { return QString::number(m_summary.debtorCount) + QStringLiteral(" Pelanggan"); }
    QString todayRepaymentsText() const { return formatRupiah(m_summary.todayRepayments); }

    const QJsonArray &kasbonList() const { return m_records; }
    const kasbon::Summary &summary() const { return m_summary; }
    const QList<kasbon::CustomerGroup> &groupList() const { return m_groups.rows(); }

    // Sends what waits for the server, then reloads the list, the summary and the log.
    Q_INVOKABLE void loadData();
    // The list alone, for the search text and filter now set; the newest request wins.
    Q_INVOKABLE void fetchKasbonItems();
    Q_INVOKABLE void setSearchText(const QString &text);
    Q_INVOKABLE void chooseFilter(const QString &filter);
    // What a key press asks of the view: "newKasbon", "focusSearch", "blurSearch",
    // "clearSearch" (the search is already emptied and refetched) or "" for nothing.
    Q_INVOKABLE QString handleKeyEvent(int key, int modifiers, bool searchFocused, const QString &searchText);
    // "Bayar Kas Bon" of a group: asks for the repayment form of its pay target.
    Q_INVOKABLE void payGroup(int row);
    Q_INVOKABLE void openGroup(int row);
    Q_INVOKABLE void requestNewKasbon() { emit newKasbonRequested(); }
    Q_INVOKABLE QString cashierName() const;

    // "Rp 1.234.567"
    static QString formatRupiah(Money amount);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void loadingChanged();
    void filterChanged();
    void searchChanged();
    void listChanged();
    void summaryChanged();
    void errorShown(const QString &message);
    void newKasbonRequested();
    void repaymentRequested(const QString &kasbonId);
    void invoicesRequested(int row);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> fetchList();
    void applySummaryAndLogs();
    QJsonObject user() const;
    QString token() const;

    QString m_filter = QStringLiteral("all");
    QString m_query;
    QJsonArray m_records;
    KasbonList::Source m_source = KasbonList::Source::Server;
    kasbon::Summary m_summary;
    RowListModel<kasbon::CustomerGroup> m_groups;
    RowListModel<QJsonObject> m_logs;
    LatestOnly m_fetches;
    int m_running = 0;
    bool m_opened = false;
};
