#pragma once
// The terminal's success sheet: the receipt shown after a sale or a table payment (or as a
// preview), its text for the printer, the kitchen and barista tickets of it, the business logo,
// the e-mail of the receipt and its image export.
#include "PosModels.h"
#include "ReceiptText.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QVariantMap>

#include <QCoroTask>

class TerminalSession;

class TerminalReceipt : public QObject
{
    Q_OBJECT
public:
    TerminalReceipt(const TerminalSession *server, QObject *parent);

    void show(const ReceiptData &data, const QList<CartItem> &items, bool isDraft);
    void close();
    bool isOpen() const { return m_open; }
    bool isDraft() const { return m_isDraft; }
    const ReceiptData &data() const { return m_data; }
    QString struk() const { return m_struk; }
    QVariantMap view() const;
    QString kitchenTicketText(const receipt::TicketContext &context) const;
    QString baristaTicketText(const receipt::TicketContext &context) const;

    // The business logo, from the cache or the server.
    QCoro::Task<void> loadLogo(bool force);
    QByteArray logoBytes() const { return m_logo; }

    QString email() const { return m_email; }
    void setEmail(const QString &e);
    // The send button beside the e-mail field.
    void sendEmailTapped();
    QCoro::Task<void> sendEmail(qint64 invoiceId, QString address);
    // The receipt view rendered at three times its size; false when nothing was saved.
    bool saveImage(const QImage &image);

signals:
    // Set open, before anything is drawn: the table roads hold from here.
    void opened();
    void changed();
    // Drawn: the sheet is to come up.
    void requested();
    // Closed, whatever closed it.
    void closed();
    void emailChanged();
    void toastRequested(const QString &message, bool isError);
    // As the terminal's own.
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);

private:
    QList<receipt::ReceiptLine> lines() const;
    QJsonObject user() const;
    void showError(const QString &message);

    const TerminalSession *m_server;
    bool m_open = false;
    bool m_isDraft = false;
    ReceiptData m_data;
    QList<CartItem> m_items;
    QString m_struk;
    QString m_email;
    QByteArray m_logo;
};
