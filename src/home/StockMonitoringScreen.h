#pragma once
// The stock of every item: total quantity, status and the quantity per warehouse, searchable by
// name or SKU at every keystroke and, when a branch list is given, narrowed to one branch.
#include "SessionScreen.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

#include "LatestOnly.h"
#include "StockListModel.h"

class StockMonitoringScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The branch shown first (a number), or undefined for none.
    Q_PROPERTY(QVariant branchId READ branchId WRITE setBranchId NOTIFY givenChanged)
    // [{id, name}] for the branch chooser, or empty for none.
    Q_PROPERTY(QVariantList branches READ branches WRITE setBranches NOTIFY givenChanged)
    Q_PROPERTY(bool isEmbedded READ isEmbedded WRITE setEmbedded NOTIFY givenChanged)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // Why the latest read of the stock failed (empty once one answers): what shows then is the
    // last list read of this branch, or nothing, never "no items".
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadingChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchChanged)
    Q_PROPERTY(QObject *stocks READ stocks CONSTANT)
    // Drawn inside the caller's page (no title bar of its own).
    Q_PROPERTY(bool bare READ bare NOTIFY givenChanged)
    Q_PROPERTY(bool showsBranchChooser READ showsBranchChooser NOTIFY givenChanged)
    // The chooser's entries: "Semua Cabang (Konsolidasi)" first, then one per branch.
    Q_PROPERTY(QStringList branchLabels READ branchLabels NOTIFY givenChanged)
    // The chosen entry, -1 when none matches (the hint "Semua Cabang" stands).
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY branchChanged)
public:
    explicit StockMonitoringScreen(QObject *parent = nullptr);

    QVariant branchId() const;
    void setBranchId(const QVariant &v);
    QVariantList branches() const { return m_branches; }
    void setBranches(const QVariantList &v);
    bool isEmbedded() const { return m_embedded; }
    void setEmbedded(bool v);

    bool isLoading() const { return m_loading; }
    QString searchQuery() const { return m_query; }
    StockListModel *stocks() { return &m_model; }
    QString loadError() const { return m_loadError; }
    bool bare() const;
    bool showsBranchChooser() const { return !m_branches.isEmpty(); }
    QStringList branchLabels() const;
    int branchIndex() const;
    std::optional<qint64> selectedBranchId() const { return m_selectedBranch; }

    // Loads the list for the selected branch; a newer load makes an older answer void.
    Q_INVOKABLE void fetchStockData();
    // At every change of the search field; no request.
    Q_INVOKABLE void filterStocks(const QString &text);
    // An entry of the chooser: 0 is every branch.
    Q_INVOKABLE void chooseBranch(int index);
    // Takes the first branch and loads; once. A view calls it when its properties are set.
    Q_INVOKABLE void open();

    void classBegin() override {}
    void componentComplete() override { open(); }

signals:
    void givenChanged();
    void loadingChanged();
    void searchChanged();
    void branchChanged();
    // The view shows the red snack bar.
    void errorShown(const QString &message);

private:
    QCoro::Task<void> load();
    void showError(const QString &message);
    void setLoading(bool v);

    std::optional<qint64> m_branchId;
    QVariantList m_branches;
    bool m_embedded = false;

    StockListModel m_model;
    std::optional<qint64> m_selectedBranch;
    std::optional<qint64> m_itemsBranch; // the branch of the items shown
    QString m_loadError;
    QString m_query;
    bool m_loading = true;
    bool m_opened = false;
    LatestOnly m_loads;
};
