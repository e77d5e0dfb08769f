#pragma once
// This month's ranking of every branch as the server orders it: the header's totals and one
// card per branch with its share of the best month and eight figures. A refusal shows the
// error view; a lost connection keeps the last ranking, or shows the error view when there
// is none yet.
#include "ApiClient.h"
#include "LatestOnly.h"
#include "OwnerRecords.h"
#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OwnerBranchPerformanceScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY givenChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // "loading", "error", "empty" or "content".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    // [{caption, value}]: total sales, transactions, branches.
    Q_PROPERTY(QVariantList headerStats READ headerStats NOTIFY changed)
    // [{badge, color, name, city, sales, transactions, share, shareText, first, cells}], in order.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
public:
    explicit OwnerBranchPerformanceScreen(QObject *parent = nullptr);

    static QVariantList cardsFor(const owner::BranchPerformance &ranking);
    static QVariantList headerStatsFor(const owner::BranchPerformance &ranking);

    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    QString state() const;
    QString headerTitle() const { return QStringLiteral("Ranking Cabang · ") + m_ranking.month; }
    QVariantList headerStats() const { return headerStatsFor(m_ranking); }
    QVariantList cards() const { return cardsFor(m_ranking); }

    // The entrance of card `index` at `t` (0..1) of the 1200 ms run.
    Q_INVOKABLE double entrance(int index, double t) const;
    Q_INVOKABLE void fetch();

    void classBegin() override {}
    void componentComplete() override { fetch(); }

signals:
    void givenChanged();
    void changed();
    // A new ranking arrived: its cards enter again.
    void entranceRestarted();
    void loadFinished();

private:
    QCoro::Task<void> load();

    QString m_apiBase;
    bool m_loading = true;
    bool m_hasRanking = false;
    QString m_error;
    owner::BranchPerformance m_ranking;
    LatestOnly m_requests;
};
