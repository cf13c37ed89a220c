// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list's export file (its name and place) and what the export says about the contacts
// it had to leave out. ExportJob does the writing.
#pragma once

#include "core/addressbook/Contact.h"
#include "core/system/FileSystem.h"

#include <QList>
#include <QString>
#include <QUrl>


namespace pellumo {

class ContactExporter
{
public:
    // The name of the file that the contact list exports into.
    static inline const QString fileName = FileSystem::exportFileName;

    // FileSystem::shared().outputsURL() with fileName appended.
    [[nodiscard]] static QUrl outputFileURL();

    // A contact that was asked for and could not be exported, and why.
    struct LeftOut
    {
        Contact contact;
        QString reason;
        // The store could not give its card (it left the book, its file changed); else the card
        // was given but could not be read or written.
        bool gone = true;
    };
    // For the user (the share sheet, the terminal): how many were left out, the first few by name
    // with the reason. Empty when none was.
    // `plainReasons` (the window): a contact the store could not give says "no longer in the
    // address book" instead of the store's own reason, which may name files and folders.
    [[nodiscard]] static QString leftOutSummary(const QList<LeftOut> &leftOut, bool plainReasons = false);
    // For the log: how many were left out and the reasons, naming no contact.
    [[nodiscard]] static QString leftOutForLog(const QList<LeftOut> &leftOut);
};

} // namespace pellumo
