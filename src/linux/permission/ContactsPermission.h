// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform's record of whether Pellumo may read the address book: its state file
// ($XDG_STATE_HOME/pellumo/platform.ini, group [Contacts]), not the application's settings. The
// window asks and changes it through ContactsAccess (ui/permission); the command line only reads it.
#pragma once

#include <QString>

namespace pellumo::ContactsPermission {

// The values of ContactsAccess::AuthorizationStatus.
enum class Status { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Limited = 4 };

// NotDetermined when nothing (or nothing valid) is stored.
[[nodiscard]] Status status();
// Writes the status; false (with a warning) when the file cannot be written.
bool setStatus(Status status);
[[nodiscard]] QString stateFilePath();

} // namespace pellumo::ContactsPermission

namespace pellumo {

// Where the decision about the address book is kept. ContactsAccess asks and records through one;
// the application gives it the state file's (StateFileContactsPermission), tests may give their own.
class ContactsPermissionStore
{
public:
    virtual ~ContactsPermissionStore();
    [[nodiscard]] virtual ContactsPermission::Status status() const = 0;
    // False when the decision could not be kept.
    virtual bool setStatus(ContactsPermission::Status status) = 0;
    // Where it is kept, for messages.
    [[nodiscard]] virtual QString location() const = 0;
};

// The platform's state file, through the functions above.
class StateFileContactsPermission : public ContactsPermissionStore
{
public:
    [[nodiscard]] ContactsPermission::Status status() const override { return ContactsPermission::status(); }
    bool setStatus(ContactsPermission::Status status) override { return ContactsPermission::setStatus(status); }
    [[nodiscard]] QString location() const override { return ContactsPermission::stateFilePath(); }
};

} // namespace pellumo
