// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the cards of file-based address books (file:, vdir:): every card of a file with its names
// and a handle that finds the same card again for the export; problems go to the log as FILE:LINE.
#pragma once

#include "core/addressbook/Contact.h"
#include "core/vcard/VCardSerialization.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace pellumo {

class ContactCardReader
{
public:
    // Reads the file at `path` with the reader's limits. `deliver` gets every card in file order
    // with a contact whose names and handle are set (location: the path; offset and length: the
    // card's bytes in the text read; fingerprint: a hash of them); the caller sets the identifier.
    // The card's bytes come along for a FIFO or pipe, which cannot be read again. With `halves`, a
    // large regular file is read in two halves at once, and the cards of the second come without
    // them (empty); it costs a stat() more, which a folder of one-card files can do without.
    // False with *error (the reason, as strerror gives one) when the file cannot be read.
    // With Fingerprints::Skipped the handles' fingerprints stay all zero (cards() then finds no
    // card of such a contact), for a reading that only lists the names.
    // With Locations::LeftEmpty the handles' locations stay empty, for the caller to set where it
    // takes the contacts: every contact's location is the same shared string, and setting it on
    // the reading thread while another thread copies the contacts has the two take turns at its
    // reference count.
    enum class Halves { One, TwoWhenLarge };
    enum class Fingerprints { Made, Skipped };
    enum class Locations { Set, LeftEmpty };
    static bool read(const QString &path, vcard::FileKinds kinds, Halves halves,
                     const std::function<void(Contact &&, std::string_view cardBytes)> &deliver,
                     QString *error)
    {
        return read(path, kinds, halves, Fingerprints::Made, Locations::Set, deliver, error);
    }
    static bool read(const QString &path, vcard::FileKinds kinds, Halves halves, Fingerprints fingerprints,
                     const std::function<void(Contact &&, std::string_view cardBytes)> &deliver,
                     QString *error)
    {
        return read(path, kinds, halves, fingerprints, Locations::Set, deliver, error);
    }
    static bool read(const QString &path, vcard::FileKinds kinds, Halves halves, Fingerprints fingerprints,
                     Locations locations, const std::function<void(Contact &&, std::string_view cardBytes)> &deliver,
                     QString *error);

    // The cards of `contacts` as they were read, in the order given. A card is looked for where it
    // was and known by its fingerprint; one that moved is found by reading its file again by the
    // same rules. std::nullopt with *error when a card is no longer in its file, so that another
    // card at its place is never taken for it.
    static std::optional<QList<QByteArray>> cards(const QList<Contact> &contacts, QString *error);

    // What a card is known again by within this process: a 128-bit GMAC (GHASH, a universal hash)
    // of its bytes under a key drawn at random for the process and never stored or shown. Whoever
    // writes a file cannot see the key, so cannot make two different cards that share a
    // fingerprint except by chance, at most (length / 16 + 2) / 2^128 for any one pair; and a
    // fingerprint means nothing in another process, which never sees it.
    static CardFingerprint fingerprint(std::string_view cardBytes);

    // FILE:LINE lines, and how many more problems there were.
    static void logProblems(const QString &file, const std::vector<vcard::Problem> &problems,
                            std::size_t leftOut);
};

} // namespace pellumo
