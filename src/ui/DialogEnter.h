#pragma once
// Enter in a dialog: on a focused button it presses that button (Qt Quick's buttons take only
// Space); anywhere else in the dialog (a field, a chip) it presses the dialog's default button
// ("Terapkan", "Simpan") when it has one that is shown and enabled. A key a focused control takes
// itself (a list choosing a row, a text area's new line) never gets here.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DialogEnter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The dialog's own item, which every key its controls leave reaches last.
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QQuickItem *defaultButton MEMBER m_default NOTIFY defaultButtonChanged)
public:
    explicit DialogEnter(QObject *parent = nullptr) : QObject(parent) {}

    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);

signals:
    void scopeChanged();
    void defaultButtonChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_scope;
    QPointer<QQuickItem> m_default;
};
