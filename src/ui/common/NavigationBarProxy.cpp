// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/NavigationBarProxy.h"

#include "app/PellumoApp.h"

namespace pellumo {

NavigationBarProxy &NavigationBarProxy::shared()
{
    // Reaches the proxy through the running application, so it is only usable while a PellumoApp
    // exists.
    return PellumoApp::instance().navigationBarProxy();
}

// The default appearance is a child of the proxy and lives as long as it, which keeps both getters
// from ever returning null.
NavigationBarProxy::NavigationBarProxy(QObject *parent)
    : QObject(parent), m_default(new NavigationBarAppearance(this))
{
}

NavigationBarAppearance *NavigationBarProxy::standardAppearance() const
{
    // m_standard is a QPointer: once the set appearance is deleted it reads null and the default
    // is returned again, with no `changed` emitted.
    return m_standard ? m_standard.data() : m_default;
}

NavigationBarAppearance *NavigationBarProxy::scrollEdgeAppearance() const
{
    return m_scrollEdge ? m_scrollEdge.data() : m_default;
}

void NavigationBarProxy::adopt(NavigationBarAppearance *appearance)
{
    // Only an unowned appearance becomes a child and is deleted with the proxy; one with a parent
    // keeps its owner. Null passes through and brings back the default.
    if (appearance && !appearance->parent())
        appearance->setParent(this);
}

void NavigationBarProxy::setStandardAppearance(NavigationBarAppearance *appearance)
{
    if (m_standard == appearance)
        return;
    // MainNavigation passes one appearance to both setters: the first adopts it, the second finds
    // it already parented, and each setter emits `changed` once.
    adopt(appearance);
    m_standard = appearance;
    emit changed();
}

void NavigationBarProxy::setScrollEdgeAppearance(NavigationBarAppearance *appearance)
{
    if (m_scrollEdge == appearance)
        return;
    adopt(appearance);
    m_scrollEdge = appearance;
    emit changed();
}

} // namespace pellumo
