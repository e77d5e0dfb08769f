#pragma once
// The kasbon page's lists as its view reads them: one role for each thing a row shows. The
// rows are the screen's; what each says is worded in KasbonRowText.
#include <QJsonObject>

#include "KasbonGroups.h"
#include "KasbonWriteStatus.h"
#include "RowListModel.h"

namespace kasbonrow {

// Customer groups; whether one can be paid reads the waiting writes' `marks`, kept by the
// screen for as long as the list.
class GroupRows : public RowListModel<kasbon::CustomerGroup>
{
public:
    GroupRows(const kasbon::MarkBook &marks, QObject *parent);
};

// Repayments taken on this machine.
class LogRows : public RowListModel<QJsonObject>
{
public:
    explicit LogRows(QObject *parent);
};

// The invoices sheet: one panel per kasbon of its group.
class PanelRows : public RowListModel<QJsonObject>
{
public:
    PanelRows(const kasbon::MarkBook &marks, QObject *parent);
};

// Writes without a definite answer, each with its resend button.
class UnsentRows : public RowListModel<kasbon::UnsentWrite>
{
public:
    explicit UnsentRows(QObject *parent);
};

// Refusal notices not yet dismissed.
class RefusalRows : public RowListModel<QJsonObject>
{
public:
    explicit RefusalRows(QObject *parent);
};

} // namespace kasbonrow
