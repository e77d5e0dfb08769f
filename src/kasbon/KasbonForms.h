#pragma once
// The two writing forms of the kasbon page: a repayment on one kasbon and a new kasbon by hand.
// Each opening of a sheet gets a new form: it holds that opening's input, checks it, and writes
// only through KasbonWrites in the session the screen gives it. A form knows nothing of the
// screen: it tells what became of a save by its signals, and the screen that owns it connects to
// them, reloads and reports. A save that ends after its sheet closed or was opened again touches
// no newer form: a refusal then stays a refusal notice on the screen (KasbonRefusals keeps one
// for every refusal).
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "Money.h"

class SessionContext;

// What both forms share: the saving state and whether the form is still the one on screen.
class KasbonForm : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // This form's save, or one started from an earlier opening of the same sheet, is running.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    enum class Kind { Repayment, Create };
    bool saving() const;
    Kind kind() const { return m_kind; }
    bool ownSaveRunning() const { return m_saving; }
    // Its sheet has closed: a late refusal can no longer be shown in it.
    Q_INVOKABLE void sheetClosed() { m_shown = false; }
    // A newer opening of its sheet took its place: the same for a late answer.
    void replaced() { m_shown = false; }
    // The session its writes go to (none: the stored server, no user).
    void setSession(SessionContext *session) { m_session = session; }
    // Saves of forms of this kind still running, as the owner counts them (this one's included).
    void setSavesRunning(int count);

signals:
    void savingChanged();
    // The write is recorded: the sheet closes.
    void finished();
    // A save went out, and came back (whatever its answer): the cache holds the write's new state.
    void saveStarted();
    void saveEnded();
    // A refusal the sheet showed itself: its kept notice (by id) is no longer needed.
    void refusalShown(const QString &refusalId);
    // A line for the page's notice ("success", "navy" or "error").
    void notice(const QString &message, const QString &kind);
    // The server took the write: the list reloads, then the message.
    void written(const QString &message, const QString &kind);
    // The write got no answer: the list reloads, then says what that read found of it.
    void answerLost(const QJsonObject &result, bool create, const QString &customer, Money amount);

protected:
    KasbonForm(QObject *owner, Kind kind);
    // Still its sheet's form, the sheet open.
    bool onScreen() const { return m_shown; }
    void beginSave();
    void endSave();
    // A refusal the sheet shows itself: its kept notice goes.
    void refusalSeen(const QJsonObject &result);
    // What a write is made with, read when it starts.
    QString apiBase() const;
    QString token() const;
    QJsonObject user() const;

private:
    Kind m_kind;
    bool m_saving = false;
    bool m_shown = true;
    int m_savesRunning = 0;
    QPointer<SessionContext> m_session;
};

class KasbonRepaymentForm : public KasbonForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by KasbonHomeScreen")
    Q_PROPERTY(QString customerName READ customerName CONSTANT)
    Q_PROPERTY(QString invoiceText READ invoiceText CONSTANT)
    Q_PROPERTY(QString remainingText READ remainingText CONSTANT)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY methodChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool paysOff READ paysOff NOTIFY amountChanged)
    Q_PROPERTY(QString estimateText READ estimateText NOTIFY amountChanged)
public:
    // For this record; `owed` (what may still be paid on it, beside what waits) is fixed from now on.
    KasbonRepaymentForm(QObject *owner, const QJsonObject &record, Money owed);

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
    QString errorText() const { return m_error; }
    bool paysOff() const;
    QString estimateText() const;

    // The quick buttons (0.25, 0.5, 0.75, 1.0): the share of the remaining amount as digits.
    Q_INVOKABLE void setQuickAmount(double share);
    Q_INVOKABLE void submit();

signals:
    void amountChanged();
    void notesChanged();
    void methodChanged();
    void errorChanged();

private:
    QCoro::Task<void> save(Money amount);
    void setError(const QString &text);

    QJsonObject m_record;
    Money m_remaining;
    QString m_amount, m_notes, m_method = QStringLiteral("cash"), m_error;
};

class KasbonCreateForm : public KasbonForm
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
public:
    // Empty fields, the due date seven days from now.
    explicit KasbonCreateForm(QObject *owner);

    QDateTime dueDate() const { return m_due; }
    QString dueDateText() const;
    QVariantList pickerInitial() const;
    QVariantList pickerFirst() const;
    QVariantList pickerLast() const;

    // A day confirmed in the picker: the due date becomes its local midnight.
    Q_INVOKABLE void pickDay(int year, int month0, int day);
    Q_INVOKABLE void submit();

signals:
    void inputChanged();
    void dueDateChanged();

private:
    QCoro::Task<void> save(Money amount);

    QString m_name, m_phone, m_amount, m_notes;
    QDateTime m_due, m_openedAt;
};
