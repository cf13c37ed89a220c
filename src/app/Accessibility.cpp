#include "app/Accessibility.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>

namespace pellumo {

namespace {

// Set while Qt Quick is asked for the interface that gets wrapped, so that this factory stays out.
bool s_askingQuick = false;

// Qt Quick's interface for an item, unchanged except for the disabled state.
class EnabledAwareItem : public QAccessibleInterface
{
public:
    EnabledAwareItem(QQuickItem *item, QAccessibleInterface *quick)
        : m_item(item), m_quick(quick), m_quickId(QAccessible::uniqueId(quick))
    {
        m_connection = QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }
    ~EnabledAwareItem() override
    {
        QObject::disconnect(m_connection);
        // The wrapped interface sits in Qt's cache under its own id; it goes with this one. Once the
        // application is gone, the cache is being torn down and deletes it itself.
        if (QCoreApplication::instance())
            QAccessible::deleteAccessibleInterface(m_quickId);
    }

    bool isValid() const override { return m_item && m_quick->isValid(); }
    QObject *object() const override { return m_item; }
    QWindow *window() const override { return m_quick->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return m_quick->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_quick->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_quick->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_quick->parent(); }
    QAccessibleInterface *child(int index) const override { return m_quick->child(index); }
    int childCount() const override { return m_quick->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return m_quick->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return m_quick->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { m_quick->setText(t, text); }
    QRect rect() const override { return m_quick->rect(); }
    QAccessible::Role role() const override { return m_quick->role(); }
    QAccessible::State state() const override
    {
        QAccessible::State state = m_quick->state();
        if (m_item && !m_item->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }
    QColor foregroundColor() const override { return m_quick->foregroundColor(); }
    QColor backgroundColor() const override { return m_quick->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_quick->interface_cast(type); }
    void virtual_hook(int id, void *data) override { m_quick->virtual_hook(id, data); }

private:
    QPointer<QQuickItem> m_item;
    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
    QMetaObject::Connection m_connection;
};

QAccessibleInterface *enabledAwareFactory(const QString &className, QObject *object)
{
    // Asked once per object, with its most derived class first; the rest is Qt Quick's business.
    if (s_askingQuick || !object || !object->isQuickItemType() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    s_askingQuick = true;
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(object);
    s_askingQuick = false;
    if (!quick)
        return nullptr;
    return new EnabledAwareItem(static_cast<QQuickItem *>(object), quick);
}

} // namespace

void installAccessibility()
{
    // The factory installed last is asked first.
    QAccessible::removeFactory(enabledAwareFactory);
    QAccessible::installFactory(enabledAwareFactory);
}

} // namespace pellumo
