#pragma once
// The owner screens' print sheet: shows the printer the point of sale stored and prints a
// finished 32-column text (and the logo) on the network printer. It never chooses or stores
// a printer, and never reports success without printing.
#include <QByteArray>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "LatestOnly.h"

class PrintSetupSheet : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString text MEMBER m_text NOTIFY givenChanged)
    Q_PROPERTY(QByteArray logoBytes MEMBER m_logoBytes NOTIFY givenChanged)
    // 0 reading the settings, 1 choose, 2 printing, 3 printed, 4 failed.
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasPrinter READ hasPrinter NOTIFY changed)
    Q_PROPERTY(QString printerTitle READ printerTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
public:
    explicit PrintSetupSheet(QObject *parent = nullptr);

    int step() const { return m_step; }
    QString title() const;
    bool hasPrinter() const { return !m_chosen.isEmpty(); }
    QString printerTitle() const { return hasPrinter() ? m_chosen : QStringLiteral("Belum ada printer dipilih"); }
    QString errorMessage() const { return m_error; }
    QString address() const { return m_address; }

    // Reads the stored choice and address once; an empty stored choice counts as none.
    Q_INVOKABLE void loadPrintConfigAndScan();
    Q_INVOKABLE void runPrint();
    // The sheet went away: a print still running goes on, its result is dropped.
    Q_INVOKABLE void dismiss() { m_jobs.invalidate(); }
    // runPrint's work, for callers (and tests) that wait on it.
    QCoro::Task<> runPrintTask();

    void classBegin() override {}
    void componentComplete() override { loadPrintConfigAndScan(); }

signals:
    void givenChanged();
    void changed();
    // Step 3 or 4 reached.
    void finished(bool printed);

private:
    QCoro::Task<void> print();
    void fail(const QString &message);

    QString m_text;
    QByteArray m_logoBytes;
    int m_step = 0;
    QString m_chosen;
    QString m_address;
    QString m_error;
    LatestOnly m_jobs;
};
