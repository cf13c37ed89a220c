// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/permission/ContactsPermission.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pellumo::ContactsPermission {

namespace {

// The key in group [Contacts] of the state file; its value is the integer of a Status.
const QString statusKey = QStringLiteral("Contacts/authorization");

} // namespace

QString stateFilePath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Anything but an absolute path, such as a relative XDG_STATE_HOME, falls back to
    // ~/.local/state.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/pellumo/platform.ini");
}

Status status()
{
    const QSettings state(stateFilePath(), QSettings::IniFormat);
    bool ok = false;
    const int raw = state.value(statusKey).toInt(&ok);
    // A missing key or non-numeric text leaves ok false; a stored 7 is above Limited (4); both
    // read as NotDetermined.
    if (!ok || raw < 0 || raw > int(Status::Limited))
        return Status::NotDetermined;
    return Status(raw);
}

bool setStatus(Status status)
{
    // Creates the pellumo directory first, since the state file may never have been written
    // before.
    QDir().mkpath(QFileInfo(stateFilePath()).absolutePath());
    QSettings state(stateFilePath(), QSettings::IniFormat);
    state.setValue(statusKey, int(status));
    // Writes now, so the status check below reports this write's outcome.
    state.sync();
    if (state.status() != QSettings::NoError) {
        qWarning().noquote() << "Cannot store the contacts permission in" << stateFilePath();
        return false;
    }
    return true;
}

} // namespace pellumo::ContactsPermission

namespace pellumo {

// Defined out of line, so the class's vtable is emitted in this file.
ContactsPermissionStore::~ContactsPermissionStore() = default;

} // namespace pellumo
