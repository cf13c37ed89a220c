// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application started the way main.cpp starts it, with its real main window, for the tests that
// drive that window.
#pragma once

#include "ui/AppQmlTypes.h"
#include "app/PellumoApp.h"
#include "linux/permission/ContactsPermission.h"
#include "ui/contactlist/MenuViewModel.h"
#include "QuickItems.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <memory>

namespace pellumo::test {

// Creates the application object from `parts`, lets it finish launching and loads Main.qml into a
// new engine attached to it. Returns the window, or nullptr when it did not load.
inline QQuickWindow *launchMainWindow(std::unique_ptr<PellumoApp> &app, std::unique_ptr<QQmlApplicationEngine> &engine,
                                      PellumoApp::Parts parts = {})
{
    app = std::make_unique<PellumoApp>(std::move(parts));
    app->delegate().didFinishLaunching();
    engine = std::make_unique<QQmlApplicationEngine>();
    prepareQmlEngine(*engine, app.get());
    engine->load(QUrl(QStringLiteral("qrc:/Pellumo/Main.qml")));
    if (engine->rootObjects().size() != 1)
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
}

// The platform's record of the contacts permission, written before the application that reads it is
// built (ContactsAccess::setAuthorizationStatus() needs the application).
inline void storeContactsPermission(ContactsAccess::AuthorizationStatus status)
{
    StateFileContactsPermission().setStatus(ContactsPermission::Status(int(status)));
}

// Whether the window became active (keys and shortcuts reach it only then). On Wayland the
// compositor activates it in its own time, and QTest::qWaitForWindowActive() only waits for the
// window to be exposed there.
inline bool waitForActive(QWindow *window)
{
    return QTest::qWaitFor([window] { return window->isActive(); });
}

// The contact list's model in that window, once the list is there.
inline MenuViewModel *contactListModel(QQuickWindow *window)
{
    QQuickItem *menu = window ? findNamed(window->contentItem(), QStringLiteral("menuView")) : nullptr;
    return menu ? menu->property("viewModel").value<MenuViewModel *>() : nullptr;
}

} // namespace pellumo::test
