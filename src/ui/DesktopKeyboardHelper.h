#pragma once
// Which shortcut a key event is, and the dialog that lists the shortcuts. The predicates look
// at the logical key and the modifiers held; whether a press, a repeat or a release counts is
// the caller's choice.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
#include <QQuickItem>

class DesktopKeyboardHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit DesktopKeyboardHelper(QObject *parent = nullptr) : QObject(parent) {}

    // `key` is a Qt::Key, `modifiers` Qt::KeyboardModifiers as QML's KeyEvent gives them.
    Q_INVOKABLE static bool isEsc(int key, int modifiers = 0);
    Q_INVOKABLE static bool isF1(int key, int modifiers = 0);
    Q_INVOKABLE static bool isF2(int key, int modifiers = 0);
    Q_INVOKABLE static bool isF3(int key, int modifiers = 0);
    Q_INVOKABLE static bool isEnter(int key, int modifiers = 0);
    Q_INVOKABLE static bool isCtrlEnter(int key, int modifiers);
    Q_INVOKABLE static bool isCtrlF(int key, int modifiers);
    Q_INVOKABLE static bool isCtrlN(int key, int modifiers);

    static bool isEsc(const QKeyEvent &e);
    static bool isF1(const QKeyEvent &e);
    static bool isF2(const QKeyEvent &e);
    static bool isF3(const QKeyEvent &e);
    static bool isEnter(const QKeyEvent &e);
    static bool isCtrlEnter(const QKeyEvent &e);
    static bool isCtrlF(const QKeyEvent &e);
    static bool isCtrlN(const QKeyEvent &e);

    // The guide's rows in order: {"keys": ..., "description": ...}.
    Q_INVOKABLE static QVariantList shortcutGuideRows();
    // The guide's title: it names Windows only where the program runs on it.
    Q_INVOKABLE static QString shortcutGuideTitle();

    // Opens the shortcut guide as a modal dialog above `screen` and returns at once. Each call
    // builds a new dialog, which is destroyed when it closes.
    Q_INVOKABLE static void showShortcutGuide(QQuickItem *screen);
};
