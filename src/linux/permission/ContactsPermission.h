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
