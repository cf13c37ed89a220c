// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list's C++ types as QML types. The root content has the application make a
// MenuViewModel when it builds the contact-list branch.
#pragma once

#include "app/PellumoApp.h"
#include "ui/contactlist/ContactListModel.h"
#include "ui/contactlist/MenuViewModel.h"
#include "ui/permission/ContactsAccess.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace pellumo {

struct MenuViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::MenuViewModel)
    QML_NAMED_ELEMENT(MenuViewModel)
    QML_UNCREATABLE("made by PellumoApp.makeMenuViewModel()")
};

struct ContactListModelForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::ContactListModel)
    QML_NAMED_ELEMENT(ContactListModel)
    QML_UNCREATABLE("MenuViewModel.filteredContacts")
};

struct ContactsAccessForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::ContactsAccess)
    QML_NAMED_ELEMENT(ContactsAccess)
    QML_SINGLETON
public:
    static ContactsAccess *create(QQmlEngine *engine, QJSEngine *)
    {
        PellumoApp *app = PellumoApp::of(engine);
        Q_ASSERT_X(app, "ContactsAccess", "the QML engine was not attached to an application");
        ContactsAccess *access = &app->contactsAccess();
        QJSEngine::setObjectOwnership(access, QJSEngine::CppOwnership);
        return access;
    }
};

} // namespace pellumo
