#pragma once
// The two writing forms of the kasbon page: a repayment on one kasbon and a new kasbon by hand.
// Each holds its input while its sheet is open, checks it, and writes only through
// KasbonService; the screen that owns them reloads and reports after a write.
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "Money.h"

class KasbonHomeScreen;

class KasbonRepaymentForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by KasbonHomeScreen")
    Q_PROPERTY(QString customerName READ customerName NOTIFY opened)
    Q_PROPERTY(QString invoiceText READ invoiceText NOTIFY opened)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY opened)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY methodChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool paysOff READ paysOff NOTIFY amountChanged)
    Q_PROPERTY(QString estimateText READ estimateText NOTIFY amountChanged)
public:
    explicit KasbonRepaymentForm(KasbonHomeScreen *screen);

    // Starts afresh for this record; the remaining amount is fixed from now on.
    void open(const QJsonObject &record);

    QString customerName() const;
    QString invoiceText() const;
    QString remainingText() const;
    Money remaining() const { return m_remaining; }
    QString amountText() const { return m_amount; }
    void setAmountText(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);
    QString method() const { return m_method; }
    void setMethod(const QString &method);
    bool saving() const { return m_saving; }
    QString errorText() const { return m_error; }
    bool paysOff() const;
    QString estimateText() const;

    // The quick buttons (0.25, 0.5, 0.75, 1.0): the share of the remaining amount as digits.
    Q_INVOKABLE void setQuickAmount(double share);
    Q_INVOKABLE void submit();

signals:
    void opened();
    void amountChanged();
    void notesChanged();
    void methodChanged();
    void savingChanged();
    void errorChanged();
    // The payment is recorded: the sheet closes.
    void finished();

private:
    QCoro::Task<void> save(Money amount);
    void setSaving(bool on);
    void setError(const QString &text);

    KasbonHomeScreen *m_screen;
    QJsonObject m_record;
    Money m_remaining;
    QString m_amount, m_notes, m_method = QStringLiteral("cash"), m_error;
    bool m_saving = false;
};

class KasbonCreateForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by KasbonHomeScreen")
    Q_PROPERTY(QString customerName MEMBER m_name NOTIFY inputChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY inputChanged)
    Q_PROPERTY(QString amountText MEMBER m_amount NOTIFY inputChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY inputChanged)
    Q_PROPERTY(QString dueDateText READ dueDateText NOTIFY dueDateChanged)
    // The date picker's days as [year, month from 0, day]: the current due day, today, today + 365.
    Q_PROPERTY(QVariantList pickerInitial READ pickerInitial NOTIFY dueDateChanged)
    Q_PROPERTY(QVariantList pickerFirst READ pickerFirst NOTIFY dueDateChanged)
    Q_PROPERTY(QVariantList pickerLast READ pickerLast NOTIFY dueDateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit KasbonCreateForm(KasbonHomeScreen *screen);

    // Empty fields, the due date seven days from now.
    void open();

    QDateTime dueDate() const { return m_due; }
    QString dueDateText() const;
    QVariantList pickerInitial() const;
    QVariantList pickerFirst() const;
    QVariantList pickerLast() const;
    bool saving() const { return m_saving; }

    // A day confirmed in the picker: the due date becomes its local midnight.
    Q_INVOKABLE void pickDay(int year, int month0, int day);
    Q_INVOKABLE void submit();

signals:
    void inputChanged();
    void dueDateChanged();
    void savingChanged();
    void finished();

private:
    QCoro::Task<void> save(Money amount);
    void setSaving(bool on);

    KasbonHomeScreen *m_screen;
    QString m_name, m_phone, m_amount, m_notes;
    QDateTime m_due, m_openedAt;
    bool m_saving = false;
};
