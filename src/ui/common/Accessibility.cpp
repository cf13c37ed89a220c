// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/Accessibility.h"

#include "ui/common/Presenter.h"
#include "app/PellumoApp.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <map>

namespace pellumo {

namespace {

// Set while Qt Quick is asked for the interface that gets wrapped, so that this factory stays out.
bool s_askingQuick = false;

QAccessibleInterface *quickInterface(QObject *object)
{
    s_askingQuick = true;
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(object);
    s_askingQuick = false;
    return quick;
}

bool isModalRole(QAccessible::Role role)
{
    return role == QAccessible::Dialog || role == QAccessible::AlertMessage;
}

// The frame Qt Quick Controls puts around a popup's content: an unnamed dialog of its own around
// the alert it holds. Its children stand in its place.
bool isPopupFrame(QAccessibleInterface *child)
{
    return child->object() && child->object()->inherits("QQuickPopupItem") && child->text(QAccessible::Name).isEmpty();
}

// The children of `parent` a screen reader gets: hidden items left out, popup frames replaced by
// what they hold; and only those `keep` accepts.
template <class Keep> QList<QAccessibleInterface *> shownChildren(QAccessibleInterface *parent, Keep &&keep)
{
    QList<QAccessibleInterface *> shown;
    const int count = parent->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (!child)
            continue;
        auto *item = qobject_cast<QQuickItem *>(child->object());
        if ((item && !item->isVisible()) || !keep(item))
            continue;
        if (isPopupFrame(child))
            shown.append(shownChildren(child, keep));
        else
            shown.append(child);
    }
    return shown;
}

// Whether `item` is `ancestor` or lies below it.
bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    return item && ancestor && (item == ancestor || ancestor->isAncestorOf(item));
}

// A row of a list that its view has not made (scrolled far out of view): named and marked from the
// model, so that the list reports every row, each at its position.
class ListRow : public QAccessibleInterface
{
public:
    ListRow(QQuickItem *list, int row) : m_list(list), m_row(row) {}

    bool isValid() const override { return m_list && m_row < m_list->property("count").toInt(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? data("displayName").toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        state.focusable = true;
        state.selectable = true;
        state.checkable = true;
        state.selected = state.checked = data("selected").toBool();
        return state;
    }

private:
    QVariant data(const char *roleName) const
    {
        auto *model = m_list ? qobject_cast<QAbstractItemModel *>(m_list->property("model").value<QObject *>()) : nullptr;
        if (!model)
            return {};
        const auto roles = model->roleNames();
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            if (it.value() == roleName)
                return model->data(model->index(m_row, 0), it.key());
        }
        return {};
    }

    QPointer<QQuickItem> m_list;
    int m_row;
};

// Qt Quick's interface for an item with what a screen reader needs and Qt 6.4 leaves out:
// - a disabled item (`enabled: false`, or inside a disabled parent) reports itself disabled and
//   not focusable, and says so when that changes;
// - hidden items (a page under the one shown, the back button of the first page) are not in the
//   tree at all;
// - dialogs and alerts are modal;
// - a list (Accessible.List over a ListView) has every row of its model as a child, at its
//   position, the rows its view has not made standing in as ListRow; nothing else of the view
//   (its scroll indicator) is listed;
// - each action is listed once (Qt lists a button's "Press" twice when QML handles it too).
class PellumoItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PellumoItem(QQuickItem *item, QAccessibleInterface *quick)
        : m_item(item), m_quick(quick), m_quickId(QAccessible::uniqueId(quick))
    {
        m_connection = QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }
    ~PellumoItem() override
    {
        QObject::disconnect(m_connection);
        // The wrapped interface and the stand-in rows sit in Qt's cache under ids of their own;
        // they go with this one. Once the application is gone, the cache is being torn down and
        // deletes them itself.
        if (QCoreApplication::instance()) {
            QAccessible::deleteAccessibleInterface(m_quickId);
            for (const auto &[row, id] : m_rows)
                QAccessible::deleteAccessibleInterface(id);
        }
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

    QAccessibleInterface *child(int index) const override
    {
        if (isList()) {
            if (index < 0 || index >= rowCount())
                return nullptr;
            QQuickItem *made = nullptr;
            QMetaObject::invokeMethod(m_item, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, made), Q_ARG(int, index));
            if (made)
                return QAccessible::queryAccessibleInterface(made);
            auto found = m_rows.find(index);
            if (found == m_rows.end())
                found = m_rows.emplace(index, QAccessible::registerAccessibleInterface(new ListRow(m_item, index))).first;
            return QAccessible::accessibleInterface(found->second);
        }
        return shownChildren().value(index);
    }
    int childCount() const override { return isList() ? rowCount() : int(shownChildren().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (isList()) {
            if (child && child->object())
                return child->object()->property("index").toInt();
            for (const auto &[row, id] : m_rows) {
                if (QAccessible::accessibleInterface(id) == child)
                    return row;
            }
            return -1;
        }
        return int(shownChildren().indexOf(const_cast<QAccessibleInterface *>(child)));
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
        // Text is read, not visited: Tab never stops there.
        if (role() == QAccessible::StaticText && m_item && !m_item->activeFocusOnTab())
            state.focusable = false;
        // Only the item that has the keyboard focus reports it, not the focus scopes around it.
        state.focused = m_item && m_item->window() && m_item->window()->activeFocusItem() == m_item;
        if (isModalRole(role()))
            state.modal = true;
        if (isList())
            state.multiSelectable = true;
        return state;
    }
    QColor foregroundColor() const override { return m_quick->foregroundColor(); }
    QColor backgroundColor() const override { return m_quick->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return m_quick->actionInterface() ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
        return m_quick->interface_cast(type);
    }
    void virtual_hook(int id, void *data) override { m_quick->virtual_hook(id, data); }

    // Qt Quick's actions, each once.
    QStringList actionNames() const override
    {
        QStringList names = m_quick->actionInterface()->actionNames();
        names.removeDuplicates();
        if (!state().focusable)
            names.removeAll(QAccessibleActionInterface::setFocusAction());
        return names;
    }
    void doAction(const QString &name) override { m_quick->actionInterface()->doAction(name); }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return m_quick->actionInterface()->keyBindingsForAction(name);
    }

private:
    // A list whose rows come from a model: a ListView with the List role.
    bool isList() const
    {
        return m_item && role() == QAccessible::List && m_item->metaObject()->indexOfMethod("itemAtIndex(int)") >= 0;
    }
    int rowCount() const { return m_item->property("count").toInt(); }

    QList<QAccessibleInterface *> shownChildren() const
    {
        return pellumo::shownChildren(m_quick, [](QQuickItem *) { return true; });
    }

    QPointer<QQuickItem> m_item;
    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
    QMetaObject::Connection m_connection;
    mutable std::map<int, QAccessible::Id> m_rows;
};

// The window: while a sheet, dialog or alert is up, only it (and a notice) is in the tree; the
// screen beneath leaves it, as it has left the user's reach.
class PellumoWindow : public QAccessibleInterface
{
public:
    PellumoWindow(QQuickWindow *window, QAccessibleInterface *quick)
        : m_window(window), m_quick(quick), m_quickId(QAccessible::uniqueId(quick))
    {
    }
    ~PellumoWindow() override
    {
        if (QCoreApplication::instance())
            QAccessible::deleteAccessibleInterface(m_quickId);
    }

    bool isValid() const override { return m_window && m_quick->isValid(); }
    QObject *object() const override { return m_window; }
    QWindow *window() const override { return m_window; }
    QAccessibleInterface *focusChild() const override { return m_quick->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_quick->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_quick->parent(); }
    QAccessibleInterface *child(int index) const override { return reachable().value(index); }
    int childCount() const override { return int(reachable().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(reachable().indexOf(const_cast<QAccessibleInterface *>(child)));
    }
    QString text(QAccessible::Text t) const override { return m_quick->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { m_quick->setText(t, text); }
    QRect rect() const override { return m_quick->rect(); }
    QAccessible::Role role() const override { return m_quick->role(); }
    QAccessible::State state() const override { return m_quick->state(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_quick->interface_cast(type); }

private:
    // The layer the user can reach: the presented sheet or dialog, else an open popup of the
    // overlay (the contact list's alerts), else the whole screen. Notices always.
    QQuickItem *topLayer() const
    {
        PresentationHost *host = PellumoApp::exists() ? PellumoApp::instance().presenter().host() : nullptr;
        if (host && host->window() == m_window)
            return host;
        const auto children = m_window->contentItem()->childItems();
        for (QQuickItem *child : children) {
            if (!child->inherits("QQuickOverlay"))
                continue;
            const auto popups = child->childItems();
            for (QQuickItem *popup : popups) {
                if (popup->isVisible())
                    return child;
            }
        }
        return nullptr;
    }

    QList<QAccessibleInterface *> reachable() const
    {
        QQuickItem *layer = m_window ? topLayer() : nullptr;
        return shownChildren(m_quick, [layer](QQuickItem *item) {
            return !layer || within(item, layer) || (item && item->objectName() == QLatin1String("noticeBubble"));
        });
    }

    QPointer<QQuickWindow> m_window;
    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
};

QAccessibleInterface *pellumoFactory(const QString &className, QObject *object)
{
    // Asked once per object, with its most derived class first; the rest is Qt Quick's business.
    if (s_askingQuick || !object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *window = qobject_cast<QQuickWindow *>(object)) {
        QAccessibleInterface *quick = quickInterface(object);
        return quick ? new PellumoWindow(window, quick) : nullptr;
    }
    if (!object->isQuickItemType())
        return nullptr;
    QAccessibleInterface *quick = quickInterface(object);
    return quick ? new PellumoItem(static_cast<QQuickItem *>(object), quick) : nullptr;
}

} // namespace

void installAccessibility()
{
    // The factory installed last is asked first.
    QAccessible::removeFactory(pellumoFactory);
    QAccessible::installFactory(pellumoFactory);
}

} // namespace pellumo
