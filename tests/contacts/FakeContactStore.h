// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An address book in memory for the contact list's tests: delivers its contacts in order, can fail
// part-way and can hold the enumeration at a gate.
#pragma once

#include "core/addressbook/ContactStore.h"

#include <QAtomicInt>
#include <QSemaphore>

namespace pellumo::test {

class FakeContactStore : public ContactStore
{
public:
    explicit FakeContactStore(QList<Contact> contacts = {}) : contacts(std::move(contacts)) {}

    static Contact make(const QString &given, const QString &family, const QString &identifier = {})
    {
        static int next = 0;
        Contact contact;
        contact.identifier = identifier.isEmpty() ? QStringLiteral("id-%1").arg(++next) : identifier;
        contact.givenName = given;
        contact.familyName = family;
        contact.handle.location = contact.identifier;
        return contact;
    }

    QString uri() const override { return QStringLiteral("fake:"); }

    bool enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error) override
    {
        enumerations.fetchAndAddOrdered(1);
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            if (i == failAfter) {
                *error = QStringLiteral("the service went away");
                finished.release();
                return false;
            }
            if (i == holdAfter) {
                held.release();
                gate.acquire();
            }
            Contact copy = contacts[i];
            deliver(std::move(copy));
        }
        finished.release();
        return true;
    }

    QByteArray cardData(const Contact &contact, QString *) const override
    {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + contact.identifier.toUtf8() + "\r\nEND:VCARD\r\n";
    }
    using ContactStore::cardData;

    QList<Contact> contacts;
    qsizetype failAfter = -1; // deliver this many, then fail
    qsizetype holdAfter = -1; // deliver this many, then wait for `gate`
    QSemaphore gate;
    QSemaphore held;     // released when the enumeration reaches holdAfter
    QSemaphore finished; // released when the enumeration returns
    QAtomicInt enumerations;
};

} // namespace pellumo::test
