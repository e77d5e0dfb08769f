#pragma once
// The cart's road to a sale: the checkout sheet's own values, the sale POST with its one attempt
// (body, key, what was sent), and, when the answer never came, the look for the sale among the
// stored ones before anything may be sent again. A sale whose answer never came is kept in the
// local store until it is settled, so a terminal opened again (or the program restarted) brings
// it back and looks again.
//
// It takes what it needs as inputs (the cart, the session, the shift, the totals, the customer)
// and reports through signals; the terminal owns it and wires both. Its parts: CartSaleRoad
// (where and as whom the sale goes out), CartSentSale (what went out, as kept), CartSaleLook
// (where the sale stands and what the sheet says of it), CartAside (a set-aside sale coming back).
#include "ApiResult.h"
#include "CartAside.h"
#include "CartSaleLook.h"
#include "CartSaleRoad.h"
#include "CartSentSale.h"
#include "Checkout.h"
#include "Money.h"
#include "PosModels.h"
#include "PressGuard.h"
#include "UnsettledWrite.h"
#include "WriteTimers.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class CartListModel;
class SessionContext;
struct PendingWrite;

class CartCheckout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The terminal owns its checkout.")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString payMethod READ payMethod NOTIFY changed)
    Q_PROPERTY(bool kasbonAllowed READ kasbonAllowed NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QVariantList cashSuggestions READ cashSuggestions NOTIFY changed)
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    Q_PROPERTY(bool changeShort READ changeShort NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(bool sendEmail READ sendEmail WRITE setSendEmail NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // A sale is posted or looked for: spinner, nothing can be pressed.
    Q_PROPERTY(bool processing READ processingShown NOTIFY changed)
    // The values of the sale on its way (or of unknown outcome, or done) cannot change.
    Q_PROPERTY(bool locked READ valuesFixed NOTIFY changed)
    Q_PROPERTY(bool outcomeUnknown READ outcomeUnknown NOTIFY changed)
    Q_PROPERTY(QString unknownText READ unknownText NOTIFY changed)
    // The main button: "Bayar & Selesai", or after an unknown outcome "Kirim Ulang" / "Periksa Lagi".
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    Q_PROPERTY(bool canDiscard READ canDiscard NOTIFY changed)
    // What the discard's confirmation says: whether the sale may be stored after all.
    Q_PROPERTY(QString discardQuestion READ discardQuestion NOTIFY changed)
    // The unsettled sale may be set aside (kept, looked for when due) to serve the next customer.
    Q_PROPERTY(bool canSetAside READ canSetAside NOTIFY changed)
    // Several stored sales may be the one sent: the cashier picks one or none of them.
    Q_PROPERTY(bool choosing READ choosing NOTIFY changed)
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    // The customer as the sheet shows it: the sale's own from its success until the sheet opens
    // again, while the terminal already serves the next customer.
    Q_PROPERTY(QString customerType READ customerType NOTIFY changed)
    Q_PROPERTY(QString walkinName READ walkinName NOTIFY changed)
    // A member's sale waits for the cashier to pick the member: said beside the choice.
    Q_PROPERTY(QString memberPickText READ memberPickText NOTIFY changed)
    // The sale is stored and the sheet is on its way out, showing the sale as it went.
    Q_PROPERTY(bool done READ done NOTIFY changed)
    // The button that rules them all out, worded for how many there are.
    Q_PROPERTY(QString noneLabel READ noneLabel NOTIFY changed)
    // A sale come back to the sheet that is not the cart's: why the cart beside it is empty.
    Q_PROPERTY(QString restoredText READ restoredText NOTIFY changed)
public:
    // The road's name in the store of unsettled writes.
    static inline const QString kRoad = QStringLiteral("cart_sale");

    // Who the sale is for, as the terminal holds it.
    struct Customer {
        QString type = QStringLiteral("walkin"); // "walkin" or "member"
        std::optional<QJsonObject> member;
        QString walkinName;
        bool pickAwaited = false; // no member until the cashier picks one (TerminalCustomer)
    };

    CartCheckout(CartListModel *cart, QObject *parent);

    // ---- inputs, kept current by the owner ----
    void setSession(SessionContext *session);
    void setShiftId(qint64 id);
    void setTotals(const pos::CartTotals &totals);
    void setCustomer(const Customer &customer);

    bool isOpen() const { return m_open; }
    QString payMethod() const;
    bool kasbonAllowed() const { return m_road.kasbonAllowed(); }
    QString totalText() const;
    QString amountText() const { return m_values.amountText; }
    QVariantList cashSuggestions() const;
    QString changeText() const;
    bool changeShort() const;
    QString notes() const { return m_values.notes; }
    void setNotes(const QString &n);
    bool sendEmail() const { return m_values.sendEmail; }
    void setSendEmail(bool on);
    QString email() const { return m_values.email; }
    void setEmail(const QString &e);
    QString error() const { return m_error; }
    bool processing() const { return m_phase == Phase::Posting || m_phase == Phase::Looking; }
    bool canSetAside() const { return canDiscard(); } // the same phases
    bool locked() const { return processing() || outcomeUnknown(); }
    bool outcomeUnknown() const { return m_attempt.unknown(); }
    QString unknownText() const;
    QString payLabel() const { return pos::salePayLabel(m_phase); }
    bool canPay() const;
    bool canDiscard() const;
    QString discardQuestion() const { return pos::saleDiscardQuestion(m_phase); }
    bool choosing() const { return m_phase == Phase::Choosing; }
    QVariantList choices() const { return m_choices.rows(); }
    QString noneLabel() const { return m_choices.noneLabel(); }
    QString restoredText() const;
    Money paidAmount() const { return m_values.paid; }
    QString customerType() const { return m_done ? m_doneCustomer.type : m_customer.type; }
    QString walkinName() const { return m_done ? m_doneCustomer.walkinName : m_customer.walkinName; }
    bool done() const { return m_done; }
    QString memberPickText() const;
    bool valuesFixed() const { return locked() || m_done; }
    // The spinner stays on a done sale's button until the sheet has gone.
    bool processingShown() const { return processing() || m_done; }

    // Opens the sheet with the totals of this moment; a sale still unsettled keeps its sheet.
    Q_INVOKABLE void show();
    // The close button, a tap outside, Esc: refused while a sale is posted or unsettled.
    Q_INVOKABLE bool close();
    Q_INVOKABLE void choosePayMethod(const QString &method);
    // The cash input as typed; read as a typed rupiah amount, 0 when unreadable.
    Q_INVOKABLE void typeAmount(const QString &text);
    Q_INVOKABLE void pickSuggestion(int index);
    Q_INVOKABLE void chooseCustomer(const QString &type);
    Q_INVOKABLE void chooseMember(int index);
    Q_INVOKABLE void setWalkinName(const QString &name);
    // The main button: pays, or sends the unsettled sale again, or looks for it again.
    Q_INVOKABLE void pay();
    // The main button as pressed on the screen: a "Kirim Ulang" that took the place of "Periksa
    // Lagi" too recently to have been read only looks.
    Q_INVOKABLE void press();
    // "Batalkan Transaksi", after its confirmation: the unsettled sale is let go; one it may have
    // stored stays weighed by the shift's looks (UnsettledWrite::letGo).
    Q_INVOKABLE void discard();
    // The cashier's pick among several stored sales: that one is the sale sent.
    Q_INVOKABLE void chooseStored(int index);
    // "Bukan salah satunya": none of them is; the sale counts as not found.
    Q_INVOKABLE void noneOfThese();
    // "Sisihkan": the unsettled sale is kept aside and the sheet is free; it comes back when its
    // look is due (and on the hub meanwhile, once due).
    Q_INVOKABLE void setAside();
    // "Pratinjau".
    Q_INVOKABLE void preview();

    // A sale of this shift left unsettled by an earlier terminal or run, or set aside with its
    // look due: back on the sheet, looked for again. False when there is none (or one is
    // already held here).
    bool resumeUnsettled();
    // A sheet or dialog is in use over the terminal: a set-aside sale coming due waits for it
    // (and says so) instead of opening over it.
    void setHeld(bool held) { m_aside.holdFor(held); }

    // Reads the shift's sales so this till knows them (the terminal's opening).
    QCoro::Task<void> learnShiftSales();
    QCoro::Task<void> submit();
    QCoro::Task<void> resend();
    QCoro::Task<void> lookAgain();
    // The body a payment pressed now would post (a fresh reference for a non-cash method).
    QJsonObject bodyNow() const;
    // The key of the sale whose outcome is unknown; empty otherwise.
    QByteArray heldKey() const { return m_attempt.unknown() ? m_attempt.key() : QByteArray(); }
    // Whose a sale made now is: this server, this cashier, this shift.
    WriteOwner owner() const { return m_road.owner(); }

signals:
    void changed();
    void showRequested();
    // Choices made in the sheet, for the owner to apply (it then sets the customer again).
    void customerTypeRequested(const QString &type);
    void memberRequested(int index);
    void walkinNameRequested(const QString &name);
    // A locked sheet refused a typed walk-in name: the field shows the sent one again.
    void walkinNameRefused();
    void errorRaised(const QString &message);
    void noticeRaised(const QString &message);
    // A sale is stored: the owner shows the receipt, and empties the cart and the customer when
    // it was the cart's (not a set-aside sale come back over the next customer's cart).
    void saleCompleted(const ReceiptData &data, const QList<CartItem> &lines, bool fromCart);
    // The unsettled sale was set aside: the owner empties the cart and the customer.
    void saleSetAside(const QString &message);
    // A set-aside sale is due while the sheet or another one is in use: it waits, and says so.
    void asideWaiting(const QString &message);
    void previewRequested(const ReceiptData &data, const QList<CartItem> &lines);

private:
    using Phase = pos::SalePhase;

    // The amount to pay: the sent one while a sale is on its way or unsettled.
    Money due() const;
    QCoro::Task<void> post();
    QCoro::Task<void> look();
    void complete(const QJsonObject &order, bool readable);
    void setPhase(Phase p);
    void setError(const QString &message);
    void restoreFrom(const PendingWrite &w);
    // The look when due, made by itself, while the sheet waits or its look failed.
    void armDueLook();
    void dueLook();

    QPointer<CartListModel> m_cart;
    CartSaleRoad m_road;
    pos::CartTotals m_totals;
    Customer m_customer;

    bool m_open = false;
    pos::CheckoutValues m_values;
    QString m_error;
    Phase m_phase = Phase::Editing;
    UnsettledWrite m_attempt{kRoad};
    pos::SentSale m_sent;
    // From a sale's success until the sheet opens again: the total and the customer it showed,
    // so the sheet going out never draws the emptied cart (Rp 0, the whole cash as change).
    bool m_done = false;
    Money m_doneTotal;
    Customer m_doneCustomer;
    pos::SaleChoices m_choices;
    Clock::Moment m_lookStart; // when the latest look began
    // The sale on the sheet is the cart's (not a set-aside or earlier run's sale come back).
    bool m_fromCart = true;
    // The answer is late (the request's deadline passed since the press): the sheet says so.
    bool m_late = false;
    // The sale on the sheet came back (set aside, else left by an earlier terminal or run), sent then.
    bool m_restored = false;
    bool m_restoredAside = false;
    QDateTime m_restoredSentAt;
    PressGuard m_payGuard;
    WriteTimers m_timers{this};
    // A set-aside sale comes back when its look is due and the sheet is free.
    CartAside m_aside{{[this] { return m_attempt.keptFor(owner()); }, [this] { return heldKey(); },
                       [this] { return locked() || m_open; }, [this] { resumeUnsettled(); },
                       [this](const QString &message) { emit asideWaiting(message); }}};
};
