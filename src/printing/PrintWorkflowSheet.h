#pragma once
// The print sheet: choose a printer, send one finished text, show the outcome, retry. The point
// of sale, the order history and the shift history all open it (the histories with
// `historyStyle`, which shows nothing below the Wi-Fi card when no Bluetooth printer is paired).
// Its face is PrintWorkflowSheetView.qml; every text it shows is built here.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "BluetoothPrinterList.h"
#include "LatestOnly.h"
#include "PrinterHelper.h"
#include "RowListModel.h"

class PrintWorkflowSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes WRITE setLogoBytes NOTIFY logoBytesChanged)
    Q_PROPERTY(bool historyStyle READ historyStyle WRITE setHistoryStyle NOTIFY changed)
    Q_PROPERTY(int scanDelayMs READ scanDelayMs WRITE setScanDelayMs NOTIFY changed)

    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(bool hasAddress READ hasAddress NOTIFY changed)
    Q_PROPERTY(QString wifiCardTitle READ wifiCardTitle NOTIFY changed)
    Q_PROPERTY(QString wifiCardSubtitle READ wifiCardSubtitle NOTIFY changed)
    Q_PROPERTY(bool wifiSelected READ wifiSelected NOTIFY changed)
    Q_PROPERTY(RowListModelBase *pairedPrinters READ pairedPrinters CONSTANT)
    Q_PROPERTY(bool showBluetoothCaption READ showBluetoothCaption NOTIFY changed)
    Q_PROPERTY(bool showBluetoothEmpty READ showBluetoothEmpty NOTIFY changed)
    Q_PROPERTY(QString printingMessage READ printingMessage NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString dialogInitialText READ dialogInitialText NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    enum Step { Searching = 0, Choosing = 1, Printing = 2, Done = 3, Failed = 4 };
    Q_ENUM(Step)

    explicit PrintWorkflowSheet(QObject *parent = nullptr);

    int step() const { return m_step; }
    QString title() const;
    bool failed() const { return m_step == Failed; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QByteArray logoBytes() const { return m_logoBytes; }
    void setLogoBytes(const QByteArray &bytes);
    bool historyStyle() const { return m_historyStyle; }
    void setHistoryStyle(bool on);
    int scanDelayMs() const { return m_scanDelayMs; }
    void setScanDelayMs(int ms);

    QString selectedLabel() const { return m_selected; }
    bool canStart() const { return !m_selected.isEmpty(); }
    QString address() const { return m_address; }
    bool hasAddress() const { return !m_address.isEmpty(); }
    QString wifiCardTitle() const;
    QString wifiCardSubtitle() const;
    bool wifiSelected() const { return PrinterLabel::isWifi(m_selected); }
    // The paired printers; roles: name (shown), address, label, selected.
    RowListModelBase *pairedPrinters() { return &m_paired; }
    const RowListModel<BluetoothPrinter> &pairedPrinterRows() const { return m_paired; }
    bool showBluetoothCaption() const { return !m_historyStyle || !m_paired.isEmpty(); }
    bool showBluetoothEmpty() const { return !m_historyStyle && m_paired.isEmpty(); }
    QString printingMessage() const;
    QString errorMessage() const { return m_error; }
    QString dialogInitialText() const;
    bool shown() const { return m_shown; }

    // Starts a new opening: step 0, state cleared; results of earlier openings are dropped.
    Q_INVOKABLE void open();
    // The sheet was dismissed: running work goes on, its outcome is no longer shown.
    Q_INVOKABLE void close();

    // Reads the stored printer, lists the paired Bluetooth printers, waits, shows step 1.
    Q_INVOKABLE void loadPrinterAndScan();
    // One job on the selected printer ("Mulai Cetak", "Coba Lagi").
    Q_INVOKABLE void runPrint();
    // The Wi-Fi card: selects and stores it when an address is known, else asks for the dialog.
    Q_INVOKABLE void tapWifiCard();
    Q_INVOKABLE void tapBluetoothPrinter(int index);
    // The address dialog: the settings button, the card without an address, "Ubah IP".
    Q_INVOKABLE void showIpDialog();
    // "Simpan" in the address dialog.
    Q_INVOKABLE void saveIpDialog(const QString &typed);

    // The running work, for callers (and tests) that wait on it.
    QCoro::Task<> loadPrinterAndScanTask();
    QCoro::Task<> runPrintTask();

signals:
    void changed();
    void textChanged();
    void logoBytesChanged();
    // The view opens the address dialog with `dialogInitialText`.
    void ipDialogRequested();

private:
    void setStep(Step s);
    void setSelected(const QString &label);
    bool current(LatestOnly::Token opening) const { return m_shown && m_openings.isCurrent(opening); }
    void fail(const QString &message);

    Step m_step = Searching;
    QString m_text;
    QByteArray m_logoBytes;
    bool m_historyStyle = false;
    int m_scanDelayMs = 1000;

    QString m_selected;
    QString m_address;
    QString m_error;
    RowListModel<BluetoothPrinter> m_paired;
    bool m_shown = true;
    LatestOnly m_openings;
};
