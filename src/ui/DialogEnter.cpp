/*
 * Watches one scope item through an event filter and turns a plain Enter press that reaches it
 * into a click on the focused button or the default one.
 */
#include "DialogEnter.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {

bool pressable(const QQuickItem *button)
{
    return button && button->isVisible() && button->isEnabled();
}

} // namespace

void DialogEnter::setScope(QQuickItem *scope)
{
    if (scope == m_scope)
        return;
    if (m_scope)
        m_scope->removeEventFilter(this);
    m_scope = scope;
    if (m_scope)
        m_scope->installEventFilter(this);
    emit scopeChanged();
}

bool DialogEnter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_scope || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Return is the main Enter, Enter the keypad's; with Ctrl or Alt it is another shortcut.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    QQuickItem *focused = m_scope->window() ? m_scope->window()->activeFocusItem() : nullptr;
    QQuickItem *button = focused && focused->inherits("QQuickButton") ? focused : m_default.data();
    // A focused button that is hidden, disabled or outside the scope gets no press, and the
    // default is not tried in its place: the key is left to travel on.
    if (!pressable(button) || !m_scope->isAncestorOf(button))
        return false;
    QMetaObject::invokeMethod(button, "clicked");
    return true;
}
