#pragma once
// The terminal's catalog: the products as the server lists them for the branch, their pictures,
// the categories, and the filter (category chip and search) the grid shows. Its busy flag is the
// terminal's: a table's read or write in progress shows it too.
#include "CatalogModels.h"
#include "LatestOnly.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class TerminalSession;
class ProductPictures;

class TerminalCatalog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The terminal owns its catalog.")
    Q_PROPERTY(ProductListModel *products READ products CONSTANT)
    Q_PROPERTY(QStringList categories READ categories NOTIFY catalogChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY filterChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY filterChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // Why the latest read of the products failed (empty once one answers), and whether one ever
    // answered: "Tidak ada produk ditemukan." only from an answer.
    Q_PROPERTY(QString loadError READ loadError NOTIFY catalogChanged)
    Q_PROPERTY(bool answered READ answered NOTIFY catalogChanged)
public:
    // The terminal gives the server, the branch and the messages' way out.
    TerminalCatalog(const TerminalSession *server, QObject *parent);

    ProductListModel *products() const { return m_products; }
    ProductPictures *pictures() const { return m_pictures; }
    QStringList categories() const { return m_categories; }
    QString selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(const QString &c);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &q);
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool on);

    QCoro::Task<void> fetchProducts(bool forceRefreshImages = false);
    // "Muat Ulang" in place of a grid that could not be read.
    Q_INVOKABLE void reload() { fetchProducts(false); }
    QString loadError() const { return m_loadError; }
    bool answered() const { return m_answered; }

signals:
    void catalogChanged();
    void filterChanged();
    void loadingChanged();
    // As the terminal's own.
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);

private:
    void applyFilter();
    // The snack bar's message, and the grid's reason.
    void failed(const QString &message, const QString &reason);

    const TerminalSession *m_server;
    ProductListModel *m_products;
    ProductPictures *m_pictures;
    QStringList m_categories{QStringLiteral("Semua")};
    QString m_selectedCategory = QStringLiteral("Semua");
    QString m_searchQuery;
    bool m_isLoading = true;
    QString m_loadError;
    bool m_answered = false;
    LatestOnly m_productLoads;
};
