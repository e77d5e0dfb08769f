#include "AccessibleState.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QPointer>

namespace {

bool g_creating = false; // Qt's own interface is being made for the layer

// Qt Quick's attached Accessible object hides its name while its "passwordEdit" state is set, and
// TextField sets that state for a hidden echo mode as soon as a screen reader is on: the login's
// "Kata Sandi" and the PIN field reached the bus as unnamed password texts. The field's own
// interface still tells it is a password (from its echo mode), so the attached state is cleared
// each time Qt sets it; the name is the field's label, never its content.
class PasswordNameKeeper : public QObject
{
    Q_OBJECT
public:
    explicit PasswordNameKeeper(QObject *attached) : QObject(attached)
    {
        connect(attached, SIGNAL(passwordEditChanged(bool)), this, SLOT(clear()));
        clear();
    }

private slots:
    void clear()
    {
        if (parent()->property("passwordEdit").toBool())
            parent()->setProperty("passwordEdit", false);
    }
};

void keepPasswordFieldNamed(QObject *field)
{
    for (QObject *child : field->children()) {
        if (child->inherits("QQuickAccessibleAttached")) {
            if (!child->findChild<PasswordNameKeeper *>(QString(), Qt::FindDirectChildrenOnly))
                new PasswordNameKeeper(child);
            return;
        }
    }
}

// Qt's interface for a control, with "disabled" while the item is not enabled.
class EnabledAwareInterface : public QAccessibleInterface
{
public:
    EnabledAwareInterface(QQuickItem *item, QAccessibleInterface *inner) : m_item(item), m_inner(inner) {}

    bool isValid() const override { return m_item && m_inner->isValid(); }
    QObject *object() const override { return m_item; }
    QWindow *window() const override { return m_inner->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_inner->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_inner->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_inner->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_inner->parent(); }
    QAccessibleInterface *child(int index) const override { return m_inner->child(index); }
    int childCount() const override { return m_inner->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_inner->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return m_inner->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { m_inner->setText(t, text); }
    QRect rect() const override { return m_inner->rect(); }
    QAccessible::Role role() const override { return m_inner->role(); }
    QAccessible::State state() const override
    {
        QAccessible::State s = m_inner->state();
        if (m_item && !m_item->isEnabled()) {
            s.disabled = true;
            s.focusable = false;
        }
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_inner->interface_cast(type); }

private:
    QPointer<QQuickItem> m_item;
    QAccessibleInterface *m_inner; // owned by Qt's cache
};

QAccessibleInterface *layerFactory(const QString &, QObject *object)
{
    if (g_creating || !object)
        return nullptr;
    const bool textInput = object->inherits("QQuickTextInput");
    if (!textInput && !object->inherits("QQuickControl"))
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    g_creating = true;
    // Qt's interface, made (and kept in its cache) by its own factory.
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
    g_creating = false;
    // With Qt's interface cached, the state events of the keeper find it and make no other.
    if (inner && textInput)
        keepPasswordFieldNamed(object);
    return inner ? new EnabledAwareInterface(item, inner) : nullptr;
}

} // namespace

void installAccessibleState()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(layerFactory);
}

#include "AccessibleState.moc"
