/*
 * Holds the state the monitor's pages share: destination, report tab, branches and chosen branch.
 * Setters ignore values out of range or unchanged, and every accepted change ends in rebuild(),
 * whose one signal covers all properties.
 */
#include "OwnerMonitorScreen.h"
#include "ApiClient.h"

OwnerMonitorScreen::OwnerMonitorScreen(QObject *parent) : QObject(parent), m_apiBase(currentApiBaseUrl()) {}

QString OwnerMonitorScreen::titleFor(int destination)
{
    switch (destination) {
    case 1: return QStringLiteral("Laporan & Kinerja");
    case 2: return QStringLiteral("Monitoring Stok Barang");
    default: return QStringLiteral("Dashboard Bisnis");
    }
}

void OwnerMonitorScreen::setDestination(int d)
{
    if (d < 0 || d > 2 || d == m_destination)
        return;
    m_destination = d;
    rebuild();
}

void OwnerMonitorScreen::setReportTab(int t)
{
    if (t < 0 || t > 1 || t == m_reportTab)
        return;
    m_reportTab = t;
    rebuild();
}

void OwnerMonitorScreen::onBranchesLoaded(const QVariantList &branches)
{
    m_branches = branches;
    rebuild();
}

void OwnerMonitorScreen::onBranchSelected(int branchId)
{
    // Any id below 1 is stored as 0.
    m_selectedBranchId = branchId > 0 ? branchId : 0;
    rebuild();
}

void OwnerMonitorScreen::rebuild()
{
    // Read again before the signal, so pages see the current base.
    m_apiBase = currentApiBaseUrl();
    emit changed();
}
