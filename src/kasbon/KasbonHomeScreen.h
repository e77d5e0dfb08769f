#pragma once
// The kasbon page: the list of customer credit grouped by customer with its summary cards,
// search and status chips, and the log of repayments taken on this machine. Every change goes
// through the kasbon parts (KasbonWrites, KasbonCache, KasbonNotes); this screen holds what it
// last read.
#include "SessionScreen.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "DueTimer.h"
#include "KasbonForms.h"
#include "KasbonGroups.h"
#include "KasbonNotes.h"
#include "KasbonRowModels.h"
#include "KasbonWriteStatus.h"
#include "LatestOnly.h"
#include "PressGuard.h"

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
    // The empty list's heading: "none" only when the server's list was read.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    // The list is the built-in samples: no server and nothing stored yet.
    Q_PROPERTY(bool showsSamples READ showsSamples NOTIFY listChanged)
    // Above the list while it is not the server's: that the server's could not be read, and
    // whether what shows is this device's (as of when) or only samples. Empty for the server's.
    Q_PROPERTY(QString sourceNote READ sourceNote NOTIFY listChanged)
    Q_PROPERTY(QString totalDebtText READ totalDebtText NOTIFY summaryChanged)
    Q_PROPERTY(QString unpaidCaption READ unpaidCaption NOTIFY summaryChanged)
    Q_PROPERTY(QString debtorText READ debtorText NOTIFY summaryChanged)
    Q_PROPERTY(QString todayRepaymentsText READ todayRepaymentsText NOTIFY summaryChanged)
    Q_PROPERTY(RowListModelBase *repaymentLogs READ repaymentLogs CONSTANT)
    // The forms of the sheets now open (or last opened); a new one at every opening.
    Q_PROPERTY(KasbonRepaymentForm *repayment READ repayment NOTIFY repaymentChanged)
    Q_PROPERTY(KasbonCreateForm *creation READ creation NOTIFY creationChanged)
    // Writes without a definite answer, each with its resend control, and the refusals not yet
    // dismissed.
    Q_PROPERTY(RowListModelBase *unsentWrites READ unsentWrites CONSTANT)
    Q_PROPERTY(RowListModelBase *refusals READ refusals CONSTANT)
    // The customer invoices sheet: its group as taken when it opened (and after a write made
    // from above it), one panel per kasbon.
    Q_PROPERTY(QVariantMap sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(RowListModelBase *panels READ panels CONSTANT)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(QVariantMap itemDetail READ itemDetail NOTIFY itemDetailChanged)
    // The recap preview of the sheet's group, and the state of its printing.
    Q_PROPERTY(QVariantList recapRows READ recapRows NOTIFY recapChanged)
    Q_PROPERTY(QString recapStatus READ recapStatus NOTIFY recapChanged)
    Q_PROPERTY(bool recapPrinting READ recapPrinting NOTIFY recapChanged)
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
    QString emptyTitle() const;
    bool showsSamples() const { return m_source == KasbonList::Source::Samples && !m_records.isEmpty(); }
    QString sourceNote() const;
    // Figures of a list never read (the samples) show "-", never Rp 0.
    bool figuresKnown() const { return m_source != KasbonList::Source::Samples; }
    QString totalDebtText() const { return figuresKnown() ? formatRupiah(m_summary.totalDebt) : QStringLiteral("-"); }
    QString unpaidCaption() const
    {
        return figuresKnown() ? QString::number(m_summary.unpaidCount) + QStringLiteral(" Belum Lunas") : QStringLiteral("Belum terbaca");
    }
    QString debtorText() const { return figuresKnown() ? QString::number(m_summary.debtorCount) + QStringLiteral(" Pelanggan") : QStringLiteral("-"); }
    QString todayRepaymentsText() const { return figuresKnown() ? formatRupiah(m_summary.todayRepayments) : QStringLiteral("-"); }

    const QJsonArray &kasbonList() const { return m_records; }
    const kasbon::Summary &summary() const { return m_summary; }
    const QList<kasbon::CustomerGroup> &groupList() const { return m_groups.rows(); }

    // Reloads the list, the summary, the log and the unsent writes; sends nothing.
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
    Q_INVOKABLE void requestNewKasbon() { showCreateKasbonModal(); }
    Q_INVOKABLE QString cashierName() const;

    KasbonRepaymentForm *repayment() { return m_repayment; }
    KasbonCreateForm *creation() { return m_creation; }
    KasbonForm *currentForm(KasbonForm::Kind kind) const;
    // The forms, fresh each time; the view opens their sheets on the signals.
    Q_INVOKABLE void showCreateKasbonModal();
    void showRepaymentModal(const QJsonObject &record);

    // The invoices sheet and what opens above it; panels and lines by their row.
    void showCustomerInvoicesModal(const kasbon::CustomerGroup &group);
    Q_INVOKABLE void closeCustomerInvoices();
    QVariantMap sheet() const;
    RowListModelBase *panels() { return &m_panels; }
    const kasbon::CustomerGroup &sheetGroup() const { return m_sheetGroup; }
    Q_INVOKABLE void paySheet();            // "Bayar Kas Bon": the group's pay target
    Q_INVOKABLE void payPanel(int panel);   // "Bayar Nota Ini"
    Q_INVOKABLE void showDetailModal(int panel);
    Q_INVOKABLE void payDetail();
    Q_INVOKABLE void showItemDetailModal(int panel, int line);
    QVariantMap detail() const { return m_detail; }
    QVariantMap itemDetail() const { return m_itemDetail; }

    // The recap of the sheet's group; none for a group holding a sample record.
    std::optional<QString> generateRecapReceiptText(const kasbon::CustomerGroup &group) const;
    Q_INVOKABLE void showRecapReceiptModal();
    Q_INVOKABLE void printRecap();
    QVariantList recapRows() const { return m_recapRows; }
    QString recapStatus() const { return m_recapStatus; }
    bool recapPrinting() const { return m_recapPrinting; }

    RowListModelBase *unsentWrites() { return &m_unsent; }
    RowListModelBase *refusals() { return &m_refusals; }
    // A press now on a row's button, as its label reads now: "Kirim Ulang" looks at the server's
    // list and then, only when it shows nothing of the write and began late enough after the
    // latest send, sends the same key and body as its first send; "Periksa Lagi" (within the
    // wait after a send) only looks. `notTheLookAlikes`: the cashier has confirmed that the
    // look-alikes listed are not this write.
    Q_INVOKABLE void resendWrite(int row, bool notTheLookAlikes = false);
    // What a row's button said when it was pressed ("look" or "send", the row's `action` then),
    // for the write under `ref`: a look never sends, whatever the row says by the time it runs.
    Q_INVOKABLE void actOnWrite(const QString &ref, const QString &action, bool notTheLookAlikes = false);
    // What a press begun now on the row of `ref` stands for, as PressGuard reads its label: a
    // label that changed under the pointer too recently to be read gives way to the one before.
    // {"action": "look", "send" or "" (no button), "askFirst": whether "Kirim Ulang" asks first}.
    Q_INVOKABLE QVariantMap pressOnWrite(const QString &ref) const;
    // Every second while a write waits out the time after its send: the countdown, and once
    // the wait is over (and at that moment, m_lookDue), one look by itself.
    void tick();
    // "Sudah Tercatat": the cashier takes one of the server's look-alikes for this write.
    Q_INVOKABLE void settleAsStored(int row);
    Q_INVOKABLE void dismissRefusal(int row);
    // A refusal notice a form showed itself: dismissed.
    void forgetRefusal(const QString &id);

    // After a form's write: reload, and the form's message ("success", "navy" or "error").
    void afterWrite(const QString &message, const QString &kind);
    // After a write whose answer never came: reload, then say what that read found of it.
    QCoro::Task<void> afterLostAnswer(QJsonObject result, bool create, QString customer, Money amount);
    void showMessage(const QString &message, const QString &kind) { emit noticeShown(message, kind); }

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
    void newKasbonRequested();
    void repaymentRequested(const QString &kasbonId);
    void invoicesRequested(int row);
    void noticeShown(const QString &message, const QString &kind);
    void sheetChanged();
    void detailRequested();
    void detailChanged();
    void itemDetailRequested();
    void itemDetailChanged();
    void repaymentChanged();
    void creationChanged();
    void recapRequested();
    void recapChanged();
    // No printer chosen: the chooser opens.
    void printerChooserRequested();

protected:
    void sessionSet() override;

private:
    // Until the earliest due look not made yet; none when no write waits for one.
    std::optional<qint64> msUntilNextLook() const;
    QCoro::Task<void> load();
    QCoro::Task<void> printRecapJob();
    void refreshSheet();
    QJsonObject panelRecord(int panel) const;
    QCoro::Task<void> fetchList();
    QCoro::Task<void> resend(QString ref, bool notTheLookAlikes, bool send);
    // What the cache holds beyond the list: the summary, the log, unsent writes and refusals.
    void applySummaryAndLogs();
    // A new form of the screen: its session, the saves running, and what it reports.
    void adoptForm(KasbonForm *form);
    void replaceForm(KasbonForm *old);
    void noteSave(KasbonForm *form, int delta);
    QJsonObject user() const;
    QString token() const;

    QString m_filter = QStringLiteral("all");
    QString m_query;
    QJsonArray m_records;
    kasbon::MarkBook m_marks; // of the waiting writes among them
    KasbonList::Source m_source = KasbonList::Source::Server;
    QDateTime m_readAt; // when the server answered the list shown
    kasbon::Summary m_summary;
    kasbonrow::GroupRows m_groups{m_marks, this};
    kasbonrow::LogRows m_logs{this};
    LatestOnly m_fetches;
    kasbonrow::UnsentRows m_unsent{this};
    kasbonrow::RefusalRows m_refusals{this};
    KasbonRepaymentForm *m_repayment = nullptr;
    KasbonCreateForm *m_creation = nullptr;
    int m_saves[2] = {0, 0}; // saves of a form of each kind still running, whichever opening started them
    kasbon::CustomerGroup m_sheetGroup;
    bool m_sheetOpen = false;
    kasbonrow::PanelRows m_panels{m_marks, this};
    QJsonObject m_detailRecord;
    QVariantMap m_detail, m_itemDetail;
    QVariantList m_recapRows;
    QString m_recapStatus;
    bool m_recapPrinting = false;
    int m_running = 0;
    bool m_opened = false;
    QTimer m_clock;    // the countdown's second
    DueTimer m_lookDue; // the next write's due look
    QHash<QString, QDateTime> m_lookedWhenDue; // by reference: the send whose due look was made
    QHash<QString, PressGuard> m_pressGuards;  // by reference: the labels its row's button showed

};
