/*
 * Fetches the owner's dashboard figures for one branch or all and turns them into six coloured
 * rows for the dialog. A fetch starts on component completion or a branch choice and runs through
 * load(), which keeps the answer's data object in m_data; rows() rebuilds the rows from it through
 * rowsFor() on every read. State changes are announced with changed(), so loading, error and rows
 * have to be set before it is emitted.
 */
#include "ProfitRatioDialog.h"
#include "Clock.h"
#include "Json.h"
#include "OwnerPalette.h"
#include "OwnerRecords.h"

#include <QColor>
#include <QJsonArray>
#include "Guarded.h"
#include <QVariantMap>

ProfitRatioDialog::ProfitRatioDialog(QObject *parent) : SessionScreen(parent) {}

QVariantList ProfitRatioDialog::rowsFor(const std::optional<QJsonObject> &data)
{
    // No data counts as an empty object, so the six rows exist before the first answer too.
    const QJsonObject d = data.value_or(QJsonObject());
    // A margin row takes its colour from the sign of its amount, zero counting as positive. The
    // other rows take it from their key: sales keys positive, purchases negative, whatever the
    // amount.
    const auto row = [&d](const QString &block, const QString &label, const char *key, bool margin) {
        const Money amount = owner::readMoney(d.value(QLatin1String(key)));
        return QVariantMap{{QStringLiteral("block"), block},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("amount"), owner::rupiah(amount)},
                           {QStringLiteral("color"), (margin ? !amount.isNegative() : QByteArray(key).startsWith("sales") || QByteArray(key) == "total_sales")
                                                         ? palette::positiveOnDark()
                                                         : palette::negativeOnDark()},
                           {QStringLiteral("bold"), margin}};
    };
    return {row(QStringLiteral("HARI INI"), QStringLiteral("Omzet Penjualan"), "sales_today", false),
            row(QString(), QStringLiteral("Pembelian / HPP"), "purchases_today", false),
            row(QString(), QStringLiteral("Margin Hari Ini"), "net_profit_today", true),
            row(QStringLiteral("BULAN BERJALAN"), QStringLiteral("Total Omzet"), "total_sales", false),
            row(QString(), QStringLiteral("Total Pembelian"), "total_purchases", false),
            row(QString(), QStringLiteral("Margin Kas Bersih"), "net_profit", true)};
}

QVariantList ProfitRatioDialog::branchOptions() const
{
    return owner::branchOptions(QJsonArray::fromVariantList(m_branches), QStringLiteral("Semua Cabang"), QStringLiteral("-"));
}

int ProfitRatioDialog::branchIndex() const
{
    return owner::optionIndex(branchOptions(), m_branchId);
}

void ProfitRatioDialog::selectBranch(int value)
{
    // Zero stands for all branches. Choosing the current branch again still fetches.
    m_branchId = value > 0 ? value : 0;
    fetchData();
}

void ProfitRatioDialog::fetchData()
{
    load();
}

QCoro::Task<void> ProfitRatioDialog::load()
{
    const auto token = m_requests.start();
    m_loading = true;
    m_error.clear();
    emit changed();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(m_apiBase, QStringLiteral("/owner/dashboard"), owner::tokenOf(session()),
                                                           owner::branchQuery(m_branchId), timing().request, this));
    // A newer request has taken over m_loading and m_error, so an outdated answer leaves without
    // touching them or emitting anything.
    if (!m_requests.isCurrent(token))
        co_return;
    if (!r.answered() || !r.body.isObject()) {
        m_error = QStringLiteral("Koneksi bermasalah. Coba lagi.");
    } else if (r.ok()) {
        const QJsonValue data = r.data();
        // Data of another type is an error and keeps the earlier m_data; absent data is none and
        // empties it.
        if (json::isPresent(data) && !data.isObject())
            m_error = QStringLiteral("Koneksi bermasalah. Coba lagi.");
        else
            m_data = data.isObject() ? std::optional<QJsonObject>(data.toObject()) : std::nullopt;
    } else {
        m_error = owner::refusalText(r, QStringLiteral("Gagal memuat data."));
    }
    m_loading = false;
    emit changed();
    emit loadFinished();
}
