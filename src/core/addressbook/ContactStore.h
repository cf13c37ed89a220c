// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The address book Pellumo reads: an interface with one backend per kind of store, chosen by URI.
//
//   eds:              the system address book of Evolution Data Server
//   eds:<source uid>  another address book of the same service
//   vdir:<folder>     a folder with one vCard per file (vdirsyncer, khard, Plasma's local book)
//   file:<path>       one .vcf file with any number of cards
//   sample            the generated sample book that ships with Pellumo
//
// Without --address-book or PELLUMO_ADDRESS_BOOK, Pellumo uses the system book when Evolution Data
// Server answers on the session bus, else the vdir $XDG_DATA_HOME/pellumo/contacts.
#pragma once

#include "core/addressbook/Contact.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pellumo {

class ContactStore
{
public:
    virtual ~ContactStore() = default;

    [[nodiscard]] virtual QString uri() const = 0;

    // Delivers every contact of the store, in the store's own order, on the calling thread (the
    // enumeration is meant to run on a background thread). Only names and a handle are kept; the
    // cards' bulk (photos) is dropped as the enumeration goes. Malformed cards are skipped with a
    // logged FILE:LINE problem. Returns false and sets *error when the store cannot be read; the
    // contacts delivered before the failure stay delivered.
    virtual bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) = 0;

    // Whether the contacts of later enumerations will have their cards read again (cardData()).
    // When not (a listing of names), the file stores leave each card's fingerprint unset instead of
    // hashing the card's bytes; cardData() of such a contact then fails as for a card that changed
    // since it was read. On by default.
    void setCardsReadAgain(bool readAgain) { m_cardsReadAgain = readAgain; }
    [[nodiscard]] bool cardsReadAgain() const { return m_cardsReadAgain; }

    // The card of one contact, as the store holds it (one vCard, BEGIN to END). Empty with *error
    // set when it cannot be read any more.
    [[nodiscard]] virtual QByteArray cardData(const Contact &contact, QString *error) const = 0;
    // The cards of many contacts, in the order given; std::nullopt with *error set when any cannot
    // be read. Backends override it where one request for many is cheaper.
    [[nodiscard]] virtual std::optional<QList<QByteArray>> cardData(const QList<Contact> &contacts,
                                                                    QString *error) const;

    // The cards of many contacts, each on its own: where one cannot be read (it left the book
    // since it was listed, say) its card is empty and its problem says why, and the others are
    // read all the same. Parallel to `contacts`. The default asks cardData() for all at once and,
    // when that fails, for one at a time.
    struct Cards
    {
        QList<QByteArray> cards;
        QStringList problems; // empty where the card was read
        // What the cards may be views of (readCardViewsInBatches()): held with them.
        std::shared_ptr<const void> owner;
    };
    [[nodiscard]] virtual Cards readCards(const QList<Contact> &contacts) const;

    // The same a batch of at most `batchSize` cards at a time, in order, for reading a large
    // selection without holding it: each batch goes to `take` with the position of its first
    // contact, and the reading stops when `take` returns false. The default asks readCards() for
    // each batch.
    virtual void readCardsInBatches(const QList<Contact> &contacts, qsizetype batchSize,
                                    const std::function<bool(qsizetype first, Cards &&cards)> &take) const;
    // The same, but a card may be a view (QByteArray::fromRawData) of memory the store keeps
    // rather than a copy: it stays valid while its batch's `owner` is held, and a caller that keeps
    // a card longer copies it. Saves a copy of every card where a store keeps them. The default
    // hands out copies.
    virtual void readCardViewsInBatches(const QList<Contact> &contacts, qsizetype batchSize,
                                        const std::function<bool(qsizetype first, Cards &&cards)> &take) const
    {
        readCardsInBatches(contacts, batchSize, take);
    }

    // Opens the store that `uri` names. Nothing is read yet; a store that turns out unreadable
    // fails its enumeration. Returns nullptr with *error set for a URI that names no store.
    [[nodiscard]] static std::shared_ptr<ContactStore> open(const QString &uri, QString *error = nullptr);

    // The URI of the book to read when none is chosen on the command line: PELLUMO_ADDRESS_BOOK, else
    // defaultUri(). Read where the options are parsed; the window gets its URI from PellumoApp.
    [[nodiscard]] static QString addressBookUri();
    // "eds:" when Evolution Data Server answers on the session bus, else "vdir:" + the local vdir.
    [[nodiscard]] static QString defaultUri();
    [[nodiscard]] static QString localVdirPath();


protected:
    // Runs `read` on a thread of its own and hands each contact it gives to `deliver` on the calling
    // thread, in the order given, while the reading goes on: reading the cards and what the caller
    // does with each contact take a core each. Returns what `read` returns.
    static bool readAside(const std::function<bool(const std::function<void(Contact &&)> &)> &read,
                          const std::function<void(Contact &&)> &deliver);

private:
    bool m_cardsReadAgain = true;
};

} // namespace pellumo
