#pragma once
// The base of the owner's report screens filtered by branch: the server address and branches
// the page is given, the branch chosen (0 = all), the dropdown's options, whether a load is on
// its way, and today's date where the date pickers open.
#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OwnerReportScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString apiBase MEMBER m_apiBase NOTIFY givenChanged)
    Q_PROPERTY(QVariantList branches MEMBER m_branches NOTIFY givenChanged)
    // The console's branch when the page opens; afterwards the dropdown's (0 = all).
    Q_PROPERTY(int branchId READ branchId WRITE setBranchId NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY givenChanged)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY filtersChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // yyyy-MM-dd of the program's clock: where the date pickers open without dates.
    Q_PROPERTY(QString today READ today CONSTANT)
public:
    // `unnamedWithId`: a branch without a name reads "Cabang" and its id, else "Cabang" alone.
    explicit OwnerReportScreen(bool unnamedWithId, QObject *parent = nullptr);

    int branchId() const { return int(m_branchId); }
    void setBranchId(int id);
    QVariantList branchOptions() const;
    int branchIndex() const;
    bool loading() const { return m_loading; }
    static QString today();

    void classBegin() override {}

signals:
    void givenChanged();
    void filtersChanged();
    void loadingChanged();
    void errorShown(const QString &message);
    void loadFinished();

protected:
    QString m_apiBase;
    QVariantList m_branches;
    qint64 m_branchId = 0;
    bool m_loading = true;

private:
    bool m_unnamedWithId = false;
};
