#pragma once
// The performance tab: all branches ranked by this month's sales, and the entries to the
// ranking page, the profit ratio dialog and the sales trend (which take the current branch).
#include "ApiClient.h"
#include "Money.h"

#include <QJsonArray>
#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OwnerKinerjaTab : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY givenChanged)
    Q_PROPERTY(QVariantList branches MEMBER m_branches NOTIFY givenChanged)
    Q_PROPERTY(int branchId MEMBER m_branchId NOTIFY givenChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The latest read failed: the rows shown, if any, are the last read; none is not "no data".
    Q_PROPERTY(bool readFailed MEMBER m_readFailed NOTIFY changed)
    // [{rank, name, amount, fill, color}] in the server's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // [{key, title, subtitle, description, icon, color}]
    Q_PROPERTY(QVariantList analysisCards READ analysisCards CONSTANT)
public:
    explicit OwnerKinerjaTab(QObject *parent = nullptr);

    static QString rankLabel(int index);
    static QVariantList rowsFor(const QJsonArray &branches, Money highest);

    bool loading() const { return m_loading; }
    QVariantList rows() const { return rowsFor(m_rows, m_highest); }
    QVariantList analysisCards() const;

    Q_INVOKABLE void fetchKinerjaData();

    void classBegin() override {}
    void componentComplete() override { fetchKinerjaData(); }

signals:
    void givenChanged();
    void changed();
    void loadFinished();

private:
    QCoro::Task<void> load();

    QString m_apiBase;
    QVariantList m_branches;
    int m_branchId = 0;
    bool m_loading = true;
    bool m_readFailed = false;
    QJsonArray m_rows;
    Money m_highest;
};
