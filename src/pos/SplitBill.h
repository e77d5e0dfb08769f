#pragma once
// Paying one guest's part of a table's order: the split sheet's choices, afresh each opening,
// and the part's write (TableWrite) with its attempt. The lines are the terminal's current
// order lines, read whenever the sheet is drawn.
#include "TableWrite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class PosTerminalScreen;

class SplitBill : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(TableWrite *write READ write CONSTANT)
public:
    explicit SplitBill(PosTerminalScreen *terminal);

    void open(const QJsonObject &order);
    Q_INVOKABLE void close();
    Q_INVOKABLE void toggleLine(int index, bool ticked);
    Q_INVOKABLE void plus(int index);
    Q_INVOKABLE void minus(int index);
    Q_INVOKABLE void chooseMethod(const QString &method);
    Q_INVOKABLE void setEmail(const QString &email);
    // "Bayar Bagian Ini".
    Q_INVOKABLE void submit();

    bool isOpen() const { return m_open; }
    QVariantMap view() const;
    TableWrite *write() const { return m_write; }

signals:
    void changed();
    void openRequested();
    void closed();

private:
    bool editable() const { return m_write->idle(); }
    const QJsonArray &lines() const;
    void paid(const QJsonObject &answerData);

    PosTerminalScreen *m_terminal;
    TableWrite *m_write;
    bool m_open = false;
    QJsonObject m_order;
    QList<double> m_chosen;
    QString m_method = QStringLiteral("cash");
    QString m_email;
    QString m_error;
    // The part on its way: its receipt is made of what was sent.
    struct Sent {
        QJsonObject order;
        QJsonArray lines;
        QList<double> chosen;
        QJsonArray items;
        QString method;
        qint64 tableId = 0;
        QString tableName;
    };
    Sent m_sent;
};
