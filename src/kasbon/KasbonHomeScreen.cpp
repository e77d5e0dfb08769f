#include "KasbonHomeScreen.h"
#include "Clock.h"
#include "DesktopKeyboardHelper.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"

using kasbon::CustomerGroup;

namespace {

QString upperInitial(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("P") : name.left(1).toUpper();
}

QString syncLabel(const QJsonObject &entry)
{
    const QString s = entry.value(kasbon::kSyncStatus).toString();
    if (s == kasbon::kPending)
        return QStringLiteral("BELUM TERKIRIM");
    if (s == kasbon::kRejected)
        return QStringLiteral("DITOLAK");
    return QString();
}

} // namespace

KasbonHomeScreen::KasbonHomeScreen(QObject *parent)
    : SessionScreen(parent),
      m_groups({{"customerName", [](const CustomerGroup &g) { return g.customerName; }},
                {"customerPhone", [](const CustomerGroup &g) { return g.customerPhone; }},
                {"initial", [](const CustomerGroup &g) { return upperInitial(g.customerName); }},
                {"countText", [](const CustomerGroup &g) { return QString::number(g.kasbonCount) + QStringLiteral(" Nota Kasbon"); }},
                {"detailText", [](const CustomerGroup &g) {
                     return QStringLiteral("Rincian Nota & Item (") + QString::number(g.kasbonCount) + u')';
                 }},
                {"remainingText", [](const CustomerGroup &g) { return formatRupiah(g.totalRemaining); }},
                {"hasRemaining", [](const CustomerGroup &g) { return g.totalRemaining.isPositive(); }},
                {"totalDebtText", [](const CustomerGroup &g) { return QStringLiteral("Total Piutang: ") + formatRupiah(g.totalDebt); }},
                {"totalPaidText", [](const CustomerGroup &g) { return QStringLiteral("Terbayar: ") + formatRupiah(g.totalPaid); }},
                {"paidFraction", [](const CustomerGroup &g) { return kasbon::paidFraction(g); }},
                {"badgeText", [](const CustomerGroup &g) { return kasbon::statusBadge(g).text; }},
                {"badgeColor", [](const CustomerGroup &g) { return kasbon::statusBadge(g).colour; }},
                {"hasOverdue", [](const CustomerGroup &g) { return g.hasOverdue; }},
                {"isSample", [](const CustomerGroup &g) { return g.isSample; }},
                {"hasPending", [](const CustomerGroup &g) { return g.hasPending; }},
                {"canPay", [](const CustomerGroup &g) { return kasbon::payTarget(g) >= 0; }}},
               this),
      m_logs({{"customerName", [](const QJsonObject &e) { return json::text(e.value(QLatin1String("customer_name")), QStringLiteral("Pelanggan")); }},
              {"methodLine", [](const QJsonObject &e) {
                   return QStringLiteral("No. ") + json::text(e.value(QLatin1String("invoice_no")), QStringLiteral("-"))
                          + QStringLiteral(" • Met. ")
                          + json::text(e.value(QLatin1String("payment_method")), QStringLiteral("cash")).toUpper();
               }},
              {"cashierName", [](const QJsonObject &e) { return json::text(e.value(QLatin1String("cashier_name"))); }},
              {"amountText", [](const QJsonObject &e) { return formatRupiah(json::money(e.value(QLatin1String("amount")))); }},
              {"dateText", [](const QJsonObject &e) { return kasbon::formatDate(json::text(e.value(QLatin1String("created_at")))); }},
              {"syncLabel", [](const QJsonObject &e) { return syncLabel(e); }}},
             this)
{
}

QString KasbonHomeScreen::formatRupiah(Money amount)
{
    return formatRpFull(amount);
}

QString KasbonHomeScreen::countLine() const
{
    return QString::number(m_groups.count()) + QStringLiteral(" Pelanggan • ") + QString::number(m_records.size())
           + QStringLiteral(" Nota Transaksi");
}

QString KasbonHomeScreen::emptyDetail() const
{
    if (!m_query.isEmpty())
        return QStringLiteral("Tidak ditemukan hasil untuk \"") + m_query + u'"';
    return QStringLiteral("Belum ada transaksi kasbon sesuai filter yang dipilih.");
}

QString KasbonHomeScreen::cashierName() const
{
    return kasbon::cashierName(user());
}

QJsonObject KasbonHomeScreen::user() const
{
    return session() ? session()->userRecord() : QJsonObject();
}

QString KasbonHomeScreen::token() const
{
    return session() ? session()->token() : QString();
}

void KasbonHomeScreen::componentComplete()
{
    if (m_opened)
        return;
    m_opened = true;
    loadData();
}

void KasbonHomeScreen::loadData()
{
    load();
}

void KasbonHomeScreen::fetchKasbonItems()
{
    fetchList();
}

QCoro::Task<void> KasbonHomeScreen::load()
{
    const bool wasLoading = isLoading();
    ++m_running;
    if (!wasLoading)
        emit loadingChanged();
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = sessionApiBase(), bearer = token();
    const QJsonObject who = user();
    const QStringList refused = co_await guarded(this, KasbonService::resendPending(base, bearer, who));
    for (const QString &message : refused)
        emit errorShown(message);
    co_await guarded(this, fetchList());
    // After the fetch: the summary counts what it brought.
    applySummaryAndLogs();
    --m_running;
    if (!isLoading())
        emit loadingChanged();
}

QCoro::Task<void> KasbonHomeScreen::fetchList()
{
    const LatestOnly::Token ticket = m_fetches.start();
    const QString base = sessionApiBase(), bearer = token(), query = m_query, filter = m_filter;
    const QJsonObject who = user();
    const KasbonList list = co_await guarded(this, KasbonService::fetchKasbonList(base, query, filter, bearer, who, this));
    if (!m_fetches.isCurrent(ticket))
        co_return; // a newer search or chip decides what is shown
    m_records = list.records;
    m_source = list.source;
    m_groups.reset(kasbon::groupByCustomer(m_records, Clock::now()));
    emit listChanged();
}

void KasbonHomeScreen::applySummaryAndLogs()
{
    const QJsonObject who = user();
    m_summary = KasbonService::getKasbonSummary(who);
    emit summaryChanged();
    QList<QJsonObject> rows;
    for (const QJsonValue &v : KasbonService::loadRepaymentLogs(who)) {
        QJsonObject e = v.toObject();
        if (json::text(e.value(QLatin1String("cashier_name"))).isEmpty())
            e.insert(QStringLiteral("cashier_name"), cashierName());
        rows.append(e);
    }
    m_logs.reset(rows);
}

void KasbonHomeScreen::setSearchText(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    emit searchChanged();
    emit listChanged(); // the empty-state line names the search
    fetchKasbonItems();
}

void KasbonHomeScreen::chooseFilter(const QString &filter)
{
    if (filter != m_filter) {
        m_filter = filter;
        emit filterChanged();
    }
    fetchKasbonItems(); // the chip already chosen fetches again too
}

QString KasbonHomeScreen::handleKeyEvent(int key, int modifiers, bool searchFocused, const QString &searchText)
{
    if (DesktopKeyboardHelper::isF1(key, modifiers) || DesktopKeyboardHelper::isCtrlN(key, modifiers)) {
        emit newKasbonRequested();
        return QStringLiteral("newKasbon");
    }
    if (DesktopKeyboardHelper::isF3(key, modifiers) || DesktopKeyboardHelper::isCtrlF(key, modifiers))
        return QStringLiteral("focusSearch");
    if (!DesktopKeyboardHelper::isEsc(key, modifiers))
        return QString();
    if (searchFocused)
        return QStringLiteral("blurSearch");
    if (searchText.isEmpty())
        return QString();
    m_query.clear();
    emit searchChanged();
    emit listChanged();
    fetchKasbonItems();
    return QStringLiteral("clearSearch");
}

void KasbonHomeScreen::payGroup(int row)
{
    if (row < 0 || row >= m_groups.count())
        return;
    const CustomerGroup &g = m_groups.at(row);
    const int target = kasbon::payTarget(g);
    if (target >= 0)
        emit repaymentRequested(json::text(g.invoices.at(target).toObject().value(QLatin1String("id"))));
}

void KasbonHomeScreen::openGroup(int row)
{
    if (row >= 0 && row < m_groups.count())
        emit invoicesRequested(row);
}
