#pragma once
// The cart's road to a sale: the checkout sheet's own values, the sale POST with its one attempt
// (body, key, what was sent), and, when the answer never came, the look for the sale among the
// stored ones before anything may be sent again. The terminal owns it; the sheet binds to it.
#include "ApiResult.h"
#include "Checkout.h"
#include "Money.h"
#include "PosModels.h"
#include "WriteAttempt.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class PosTerminalScreen;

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
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    // The values of the sale on its way (or of unknown outcome) cannot change.
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(bool outcomeUnknown READ outcomeUnknown NOTIFY changed)
    Q_PROPERTY(QString unknownText READ unknownText NOTIFY changed)
    // The main button: "Bayar & Selesai", or after an unknown outcome "Kirim Ulang" / "Periksa Lagi".
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    Q_PROPERTY(bool canDiscard READ canDiscard NOTIFY changed)
public:
    explicit CartCheckout(PosTerminalScreen *terminal);

    bool isOpen() const { return m_open; }
    QString payMethod() const;
    bool kasbonAllowed() const;
    QString totalText() const;
    QString amountText() const { return m_amountText; }
    QVariantList cashSuggestions() const;
    QString changeText() const;
    bool changeShort() const;
    QString notes() const { return m_notes; }
    void setNotes(const QString &n);
    bool sendEmail() const { return m_sendEmail; }
    void setSendEmail(bool on);
    QString email() const { return m_email; }
    void setEmail(const QString &e);
    QString error() const { return m_error; }
    bool processing() const { return m_phase == Phase::Posting || m_phase == Phase::Looking; }
    bool locked() const { return processing() || outcomeUnknown(); }
    bool outcomeUnknown() const { return m_attempt.unknown(); }
    QString unknownText() const;
    QString payLabel() const;
    bool canPay() const;
    bool canDiscard() const { return outcomeUnknown() && m_phase == Phase::NotFound; }
    Money paidAmount() const { return m_paid; }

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
    // "Batalkan Transaksi", after its confirmation: the unsettled sale is let go.
    Q_INVOKABLE void discard();
    // "Pratinjau".
    Q_INVOKABLE void preview();

    QCoro::Task<void> submit();
    QCoro::Task<void> resend();
    QCoro::Task<void> lookAgain();
    // The body a payment pressed now would post (a fresh reference for a non-cash method).
    QJsonObject bodyNow() const;
    // The key of the sale whose outcome is unknown; empty otherwise.
    QByteArray heldKey() const { return m_attempt.unknown() ? m_attempt.key() : QByteArray(); }

signals:
    void changed();
    void showRequested();

private:
    enum class Phase { Editing, Posting, Looking, LookFailed, NotFound };
    enum class Look { Found, Nothing, Failed };
    // What went out with the attempt: the receipt and the look use these, never the controls.
    struct Sent {
        QList<CartItem> lines;
        pos::CartTotals totals;
        QString method;
        Money paid;
        QString customer;
        QDateTime at;
    };

    QCoro::Task<void> post();
    QCoro::Task<void> look();
    QCoro::Task<Look> findStored();
    QCoro::Task<ApiResult> read(QString path, QList<std::pair<QString, QString>> query);
    void settlePost(const ApiResult &r);
    void complete(const QJsonObject &order, bool readable);
    void setPhase(Phase p);
    void setError(const QString &message);

    PosTerminalScreen *m_terminal;
    bool m_open = false;
    QString m_method = QStringLiteral("cash");
    Money m_paid;
    QString m_amountText;
    bool m_sendEmail = false;
    QString m_email;
    QString m_notes = QStringLiteral("Transaksi POS Kasir Mobile");
    QString m_error;
    Phase m_phase = Phase::Editing;
    WriteAttempt m_attempt;
    Sent m_sent;
    QJsonObject m_found;
    // Sales this terminal completed: never taken again as a lost answer's sale.
    QSet<qint64> m_taken;
};
