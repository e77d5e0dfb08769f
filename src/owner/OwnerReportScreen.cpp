/*
 * Holds the branch filter shared by the report screens and derives the dropdown's entries and
 * position from it, with 0 for all branches.
 */
#include "OwnerReportScreen.h"
#include "Clock.h"
#include "OwnerRecords.h"

#include <QDateTime>
#include <QJsonArray>

OwnerReportScreen::OwnerReportScreen(bool unnamedWithId, QObject *parent)
    : SessionScreen(parent), m_unnamedWithId(unnamedWithId)
{
}

void OwnerReportScreen::setBranchId(int id)
{
    m_branchId = id > 0 ? id : 0;
    emit filtersChanged();
}

QVariantList OwnerReportScreen::branchOptions() const
{
    return owner::branchOptions(QJsonArray::fromVariantList(m_branches), QStringLiteral("Semua Cabang"),
                                QStringLiteral("Cabang"), m_unnamedWithId);
}

int OwnerReportScreen::branchIndex() const
{
    // The position is looked up in freshly built options, so a chosen branch that is no longer
    // listed shows the first entry while m_branchId keeps its id.
    return owner::optionIndex(branchOptions(), m_branchId);
}

QString OwnerReportScreen::today()
{
    return Clock::now().date().toString(Qt::ISODate);
}
