#pragma once
// The owner's monitor: three destinations (dashboard, reports and performance, stock) created
// together; it loads nothing itself and carries the dashboard's branch list and choice to the
// other pages.
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OwnerMonitorScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int destination READ destination WRITE setDestination NOTIFY changed)
    Q_PROPERTY(int reportTab READ reportTab WRITE setReportTab NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY changed)
    Q_PROPERTY(int selectedBranchId READ selectedBranchId NOTIFY changed)
    // The API base as it stood at the last rebuild.
    Q_PROPERTY(QString apiBase READ apiBase NOTIFY changed)
public:
    explicit OwnerMonitorScreen(QObject *parent = nullptr);

    static QString titleFor(int destination);

    int destination() const { return m_destination; }
    void setDestination(int d);
    int reportTab() const { return m_reportTab; }
    void setReportTab(int t);
    QString title() const { return titleFor(m_destination); }
    QVariantList branches() const { return m_branches; }
    int selectedBranchId() const { return m_selectedBranchId; }
    QString apiBase() const { return m_apiBase; }

    Q_INVOKABLE void onBranchesLoaded(const QVariantList &branches);
    Q_INVOKABLE void onBranchSelected(int branchId);

signals:
    void changed();

private:
    void rebuild();

    int m_destination = 0;
    int m_reportTab = 0;
    QVariantList m_branches;
    int m_selectedBranchId = 0;
    QString m_apiBase;
};
