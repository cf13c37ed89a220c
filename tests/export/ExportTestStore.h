// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An address book in memory for the export's tests: cards by identifier, a contact whose card is
// missing stands for one that left the book, and each card can take a while to read (a slow store).
#pragma once

#include "core/addressbook/ContactStore.h"

#include <QHash>
#include <QThread>

#include <atomic>

namespace pellumo::test {

class ExportTestStore : public ContactStore
{
public:
    // `count` contacts "Given N Family" with UID "uid-N", each card padded by `padding` bytes of a
    // NOTE.
    static std::shared_ptr<ExportTestStore> withCards(int count, int padding = 0)
    {
        auto store = std::make_shared<ExportTestStore>();
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:uid-" + n + "\r\nN:Family" + n + ";Given" + n +
                              ";;;\r\nFN:Given" + n + " Family" + n + "\r\n";
            if (padding > 0)
                card += "NOTE:" + QByteArray(padding, 'x') + "\r\n";
            card += "END:VCARD\r\n";
            store->add(QStringLiteral("uid-%1").arg(i), QStringLiteral("Given%1").arg(i),
                       QStringLiteral("Family%1").arg(i), card);
        }
        return store;
    }

    void add(const QString &identifier, const QString &given, const QString &family, const QByteArray &card)
    {
        Contact contact;
        contact.identifier = identifier;
        contact.givenName = given;
        contact.familyName = family;
        contact.handle.location = identifier;
        contacts.append(contact);
        cards.insert(identifier, card);
    }

    QString uri() const override { return QStringLiteral("test:"); }

    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *) override
    {
        for (const Contact &contact : std::as_const(contacts)) {
            Contact copy = contact;
            deliver(std::move(copy));
        }
        return true;
    }

    QByteArray cardData(const Contact &contact, QString *error) const override
    {
        if (readDelayMs > 0)
            QThread::msleep(readDelayMs);
        cardsRead.fetch_add(1);
        const auto it = cards.constFind(contact.identifier);
        if (it == cards.cend()) {
            if (error)
                *error = QStringLiteral("no longer in the address book");
            return {};
        }
        return *it;
    }
    using ContactStore::cardData;

    QList<Contact> contacts;
    QHash<QString, QByteArray> cards; // remove one: the contact left the book
    unsigned long readDelayMs = 0;    // per card
    mutable std::atomic<int> cardsRead{0};
};

} // namespace pellumo::test
