#pragma once
// The printer chooser any screen can open (`PrinterHelper::showPrinterSelectionSnackBar`): the
// stored network printer as a choice, the (on desktop always empty) Bluetooth list, and the
// address dialog. Its face is PrinterChooserView.qml; callers place one in their view and call
// its open().
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PrinterChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(bool hasWifi READ hasWifi NOTIFY changed)
    Q_PROPERTY(QString wifiLabel READ wifiLabel NOTIFY changed)
    Q_PROPERTY(bool wifiSelected READ wifiSelected NOTIFY changed)
    Q_PROPERTY(QString selectedPrinter READ selectedPrinter NOTIFY changed)
    Q_PROPERTY(QString dialogInitialText READ dialogInitialText NOTIFY changed)
    Q_PROPERTY(int lifetimeMs READ lifetimeMs CONSTANT)

public:
    explicit PrinterChooser(QObject *parent = nullptr);

    QString address() const { return m_address; }
    bool hasWifi() const { return !m_address.isEmpty(); }
    QString wifiLabel() const;
    bool wifiSelected() const { return hasWifi() && wifiLabel() == m_selected; }
    QString selectedPrinter() const { return m_selected; }
    QString dialogInitialText() const;
    int lifetimeMs() const { return 20000; }

    // Reads "printer_wifi_ip" and "selected_printer" afresh (each opening).
    Q_INVOKABLE void reload();
    // Tapping the Wi-Fi row: stores its label; gives the confirmation message.
    Q_INVOKABLE QString chooseWifi();
    // "Simpan" in the address dialog: a non-empty trimmed address is stored together with its
    // label. True when something was saved.
    Q_INVOKABLE bool saveIpDialog(const QString &typed);

signals:
    void changed();

private:
    QString m_address;
    QString m_selected;
};
