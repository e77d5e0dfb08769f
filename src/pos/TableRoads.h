#pragma once
// The terminal's table roads, each with its write: placing an order, adding to it and
// cancelling it (TableOrderWrites), the table checkout (TablePayment) and the split bill
// (SplitBill). Whose their writes are (server, cashier, shift) is set here once for all of
// them, and here an earlier terminal's unsettled ones are taken back. The one whose answer was
// lost holds the window; while any is on its way or unsettled, the table is held.
#include "DueTimer.h"
#include "HeldTable.h"
#include "SplitBill.h"
#include "TableOrderWrites.h"
#include "TablePayment.h"
#include "TableWrite.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class SessionContext;

class TableRoads : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(TableWrite *placeOrder READ placeOrder CONSTANT)
    Q_PROPERTY(TableWrite *addItems READ addItems CONSTANT)
    Q_PROPERTY(TableWrite *cancelOrder READ cancelOrder CONSTANT)
    Q_PROPERTY(TablePayment *payment READ payment CONSTANT)
    Q_PROPERTY(SplitBill *split READ split CONSTANT)
    // A table held by another cashier's (or another shift's) kept write, refused a write here.
    Q_PROPERTY(HeldTable *held READ held CONSTANT)
    // The write whose answer was lost (it holds the window); none otherwise.
    Q_PROPERTY(TableWrite *unsettled READ unsettled NOTIFY changed)
    // A table write is on its way or unsettled: back, the mode switch, the other tables and the
    // table's other writes wait.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    explicit TableRoads(QObject *parent = nullptr);

    TableOrderWrites *orders() const { return m_orders; }
    TableWrite *placeOrder() const { return m_orders->place(); }
    TableWrite *addItems() const { return m_orders->add(); }
    TableWrite *cancelOrder() const { return m_orders->cancel(); }
    TablePayment *payment() const { return m_payment; }
    SplitBill *split() const { return m_split; }
    HeldTable *held() const { return m_heldTable; }
    // Whose the writes sent from now on are.
    WriteOwner owner() const;
    QList<TableWrite *> writes() const;
    TableWrite *unsettled() const;
    bool busy() const;

    // The session and the shift (with its branch) the writes from now on belong to; a write on
    // its way keeps its own.
    void setSession(SessionContext *session);
    void setShift(qint64 shiftId, std::optional<qint64> branchId);
    // Writes an earlier terminal of this server, cashier and shift left unsettled, taken back and
    // read again; the first of them (its table is the one to show), or none.
    TableWrite *restore();
    // This terminal's own write of table `tableId` set aside, as "Sisihkan" named it: when it comes
    // back (empty when none is).
    QString asideNote(qint64 tableId) const;
    // A sheet or dialog is in use over the terminal: a set-aside write coming due waits for it
    // (and says so) instead of opening over it.
    void setHeld(bool held);

signals:
    void changed();
    // A write set aside is due for its read and was taken back (its table is the one to show).
    void asideBack(TableWrite *write);
    // A set-aside write is due while a sheet is in use: it waits, and says so.
    void asideWaiting(const QString &message);

private:
    void ownersChanged();
    // The earliest write set aside comes back when due, once no table write is busy.
    void armAside();
    std::optional<QDateTime> nextAside() const;
    void asideDue();

    QPointer<SessionContext> m_session;
    qint64 m_shiftId = 0;
    std::optional<qint64> m_branchId;
    TableOrderWrites *m_orders;
    TablePayment *m_payment;
    SplitBill *m_split;
    HeldTable *m_heldTable;
    DueTimer m_asideTimer;
    bool m_held = false;
    QByteArray m_toldDue; // the set-aside write whose waiting was last said
};
