#pragma once
// The profit ratio dialog: today's and this month's sales, purchases and margin for one branch
// or all, with its own branch choice. The newest request wins; closing drops late answers.
#include "ApiClient.h"
#include "LatestOnly.h"

#include <QJsonObject>
#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ProfitRatioDialog : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY changed)
    Q_PROPERTY(QVariantList branches MEMBER m_branches NOTIFY changed)
    Q_PROPERTY(int branchId READ branchId WRITE setInitialBranchId NOTIFY changed)
    Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY changed)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // [{block, label, amount, negative, bold}] in order; block is set on a block's first row.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit ProfitRatioDialog(QObject *parent = nullptr);

    static QVariantList rowsFor(const std::optional<QJsonObject> &data);

    int branchId() const { return int(m_branchId); }
    void setInitialBranchId(int id) { m_branchId = id > 0 ? id : 0; }
    QVariantList branchOptions() const;
    int branchIndex() const;
    bool loading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    QVariantList rows() const { return rowsFor(m_data); }

    Q_INVOKABLE void fetchData();
    Q_INVOKABLE void selectBranch(int value);

    void classBegin() override {}
    void componentComplete() override { fetchData(); }

signals:
    void changed();
    void loadFinished();

private:
    QCoro::Task<void> load();

    QString m_apiBase;
    QVariantList m_branches;
    qint64 m_branchId = 0;
    bool m_loading = true;
    QString m_error;
    std::optional<QJsonObject> m_data;
    LatestOnly m_requests;
};
