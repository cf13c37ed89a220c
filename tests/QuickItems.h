// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Finding things in a real window: Quick items by object name, and the accessible interfaces of a
// window as a screen reader walks them.
#pragma once

#include <QAccessible>
#include <QList>
#include <QQuickItem>
#include <QString>

namespace pellumo::test {

// The first item below `root` (depth first) with that object name; nullptr when there is none.
inline QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// Whether the item and all its ancestors are visible and opaque.
inline bool shownOnScreen(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() < 1.0)
            return false;
    }
    return item != nullptr;
}

// The interface and all below it, depth first.
inline void collectAccessible(QAccessibleInterface *iface, QList<QAccessibleInterface *> &out)
{
    if (!iface || !iface->isValid())
        return;
    out.append(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        collectAccessible(iface->child(i), out);
}

} // namespace pellumo::test
