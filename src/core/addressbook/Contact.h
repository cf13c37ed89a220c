// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One contact of an address book, as the contact list needs it: who it is and where its card lives.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

namespace pellumo {

// What file-based stores know a card's bytes again by (ContactCardReader::fingerprint); all zero
// where a store has no use for it. Held in place: a contact costs no allocation for it.
using CardFingerprint = std::array<quint8, 16>;

// Where a contact's card lives in its store. What the fields mean depends on the store: a file path
// (vdir), a byte range in one file (single .vcf), a UID (Evolution Data Server), an index (sample).
struct CardHandle
{
    QString location;
    qint64 offset = -1;
    qint64 length = -1;
    // File-based stores: a hash of the card's bytes, to know it again. The service's book: where its
    // UID line is in the kept card (EdsContactStore), to know the card again without a search.
    CardFingerprint fingerprint = {};

    friend bool operator==(const CardHandle &, const CardHandle &) = default;
};

struct Contact
{
    QString identifier; // unique within its store
    QString givenName;
    QString familyName;
    CardHandle handle; // for ContactStore::cardData

    friend bool operator==(const Contact &, const Contact &) = default;
};

} // namespace pellumo

// Both hold only implicitly shared Qt values and plain bytes, which may be moved in memory as
// bytes: lists of them grow and take contacts over with memcpy instead of a move and a destructor
// for each.
Q_DECLARE_TYPEINFO(pellumo::CardHandle, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(pellumo::Contact, Q_RELOCATABLE_TYPE);
