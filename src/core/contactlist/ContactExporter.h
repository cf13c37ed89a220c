// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes contacts of an address book into one vCard file. The cards are taken as the store holds
// them, read through our vCard reader and written back by its writer, in the order given. A contact
// whose card can no longer be read (it left the book since the list was loaded) is left out and
// reported; the others are exported. The target is replaced atomically: a failed export leaves
// the previous file whole.
#pragma once

#include "core/addressbook/Contact.h"
#include "core/system/FileSystem.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>


namespace pellumo {

class ContactStore;

class ContactExporter
{
public:
    // The name of the file that the contact list exports into.
    static inline const QString fileName = FileSystem::exportFileName;

    // FileSystem::shared().outputsURL() with fileName appended.
    [[nodiscard]] static QUrl outputFileURL();

    // The contacts whose identifier is in `selected`, in the order of `contacts`.
    [[nodiscard]] static QList<Contact> selectedInOrder(const QList<Contact> &contacts,
                                                        const QSet<QString> &selected);

    // A contact that was asked for and could not be exported, and why.
    struct LeftOut
    {
        Contact contact;
        QString reason;
        // The store could not give its card (it left the book, its file changed); else the card
        // was given but could not be read or written.
        bool gone = true;
    };
    struct Export
    {
        QByteArray data;        // the vCard file
        qsizetype count = 0;    // cards in it
        QList<LeftOut> leftOut; // in the order asked for
        // Why there is no file: a card could not be written, none was left to export ("Nothing to
        // export"), or exportContacts() could not write it. Empty on success. Names no contact.
        QString error;
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    // One vCard file holding the cards of `contacts` that can still be read, in order.
    [[nodiscard]] static Export serialize(const ContactStore &store, const QList<Contact> &contacts);

    // For the user (the share sheet, the terminal): how many were left out, the first few by name
    // with the reason. Empty when none was.
    // `plainReasons` (the window): a contact the store could not give says "no longer in the
    // address book" instead of the store's own reason, which may name files and folders.
    [[nodiscard]] static QString leftOutSummary(const QList<LeftOut> &leftOut, bool plainReasons = false);
    // For the log: how many were left out and the reasons, naming no contact.
    [[nodiscard]] static QString leftOutForLog(const QList<LeftOut> &leftOut);
};

} // namespace pellumo
