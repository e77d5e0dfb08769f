#pragma once
// What the table checkout (TablePayment) and the split bill (SplitBill) share: the session and
// shift they are given, their sheet, held while their write (TableWrite) is on its way or
// unsettled, and, once a read of the table showed a lost write done, the look for the stored
// sale that gives its receipt the stored sale's own invoice.
#include "TableSale.h"
#include "TableWrite.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class SessionContext;

class TableRoad : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(TableWrite *write READ write CONSTANT)
    // Its write is done but more than one stored sale may hold it, or one that may as well be
    // another unsettled write's: the cashier says which gives the receipt, or none.
    Q_PROPERTY(bool choosingReceipt READ choosingReceipt NOTIFY changed)
    Q_PROPERTY(QVariantList receiptChoices READ receiptChoices NOTIFY changed)
    Q_PROPERTY(QString receiptChoiceText READ receiptChoiceText NOTIFY changed)
    Q_PROPERTY(QString noneLabel READ noneLabel NOTIFY changed)
public:
    // `subject` and `road` name its write (see TableWrite).
    TableRoad(const QString &subject, const QString &road, QObject *parent);

    void setSession(SessionContext *session);
    // The shift and branch whose sales hold its write (for the look after a lost answer).
    void setShift(const pos::TableSaleShift &shift) { m_shift = shift; }

    bool isOpen() const { return m_open; }
    // On its way, unsettled, or its stored sale being looked for: the table is held.
    bool busy() const { return !m_write->idle() || m_finding; }
    TableWrite *write() const { return m_write; }
    // The till's other unsettled writes (OtherWrite labels) that a sale the latest look for its
    // stored sale offered may as well be; empty when none. Such a sale is never its receipt alone.
    QString receiptDoubt() const { return m_receiptDoubt; }
    // The close button, a tap outside, a drag: refused (false) while it is busy.
    Q_INVOKABLE bool close();

    bool choosingReceipt() const { return !m_choices.isEmpty(); }
    // Each stored sale offered, naming the other unsettled writes it may as well be.
    QVariantList receiptChoices() const;
    // Why they are offered, with the prompt.
    QString receiptChoiceText() const;
    QString noneLabel() const;
    // The offered sale at `index` gives the receipt.
    Q_INVOKABLE void chooseReceipt(int index);
    // None of them: paid, without a receipt. Either way the write is not sent again.
    Q_INVOKABLE void noReceipt();

signals:
    void changed();
    void openRequested();
    void closed();

protected:
    // The values can change only while nothing is on its way or unsettled.
    bool editable() const { return !busy(); }
    bool finding() const { return m_finding; }
    // Its write's answer has come and is being read, or it was done and its sheet is going: the
    // pay button keeps its spinner, never offered again between the answer and the receipt.
    bool answering() const { return m_answering || (m_done && !m_open); }
    // The road has read its write's answer (its `answered`, which tells its sheet).
    void answerRead() { m_answering = false; }
    // Its write is done: the sheet gives way to the receipt (or to the message that there is none).
    void settle();
    // A read showed the write done: the stored sale that gives its receipt is looked for;
    // found, receiptFound; several (or one that may be another unsettled write's), offered;
    // else the sheet gives way and receiptUnknown.
    QCoro::Task<void> findReceipt(pos::ExpectedSale expected);
    virtual void receiptFound(const QJsonObject &sale) = 0;
    virtual void receiptUnknown() = 0;

    QPointer<SessionContext> m_session;
    pos::TableSaleShift m_shift;
    pos::SheetKnown m_known; // the shift's sales read as the sheet opened
    TableWrite *m_write;
    bool m_open = false;

private:
    void clearChoices();

    bool m_finding = false;
    QByteArray m_doneKey; // the write whose sale is looked for
    QString m_receiptDoubt;
    bool m_done = false;
    bool m_sending = false;
    bool m_answering = false;
    QList<QJsonObject> m_choices;
    QList<QList<pos::OtherWrite>> m_choiceAlso;
    QString m_choiceReason;
};
