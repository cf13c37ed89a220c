// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo list [--address-book URI] [--search TEXT]`: the display names of the contacts as the
// contact list shows them, one per line.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace pellumo {
class ContactStore;
struct Contact;
} // namespace pellumo

namespace pellumo::cli {

int runList(const QStringList &args);

// The contacts of an address book as the contact list shows them: loaded by a ContactList, in its
// order, filtered by its search. Shared by `list` and `export`.
struct ListedContacts
{
    std::shared_ptr<ContactStore> store;
    QList<Contact> contacts;     // filtered, in list order
    QList<QString> displayNames; // parallel to contacts
};

// Whether Pellumo may read the contacts: access is not turned off (a limited access is off for
// the command line, which has no picker).
bool contactsAccessIsOn();

// Loads the book named by `addressBook` (the configured one when empty) and applies `search`.
// std::nullopt when access is turned off or the book cannot be read; the reason was printed to
// stderr under the command's name. Without `cardsReadAgain` (names only) the store may skip what
// it would need to read the cards again (ContactStore::setCardsReadAgain).
std::optional<ListedContacts> loadListedContacts(const char *command, const QString &addressBook,
                                                 const QString &search, bool cardsReadAgain = true);

} // namespace pellumo::cli
