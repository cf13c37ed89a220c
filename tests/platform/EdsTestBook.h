// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fills the system address book of the Evolution Data Server on the test's private session bus.
#pragma once

// libebook before Qt: GLib's headers use names that Qt defines as macros.
#include <libebook/libebook.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace pellumo::test {

inline const char *cardText(const QByteArray &card)
{
    return card.constData();
}
inline const char *cardText(const std::string &card)
{
    return card.c_str();
}

// The system book, connected; nullptr with *failure set.
inline EClient *connectSystemBook(GError **failure)
{
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, failure);
    if (!registry)
        return nullptr;
    ESource *source = e_source_registry_ref_default_address_book(registry);
    // The local book never reports itself connected: wait for it as little as possible.
    EClient *client = e_book_client_connect_sync(source, guint32(-1), nullptr, failure);
    g_object_unref(source);
    g_object_unref(registry);
    return client;
}

// Runs `change` (a libebook call that sets its GError on failure) on the system book.
inline bool changeSystemBook(const std::function<gboolean(EBookClient *, GError **)> &change, QString *error)
{
    GError *failure = nullptr;
    EClient *client = connectSystemBook(&failure);
    const bool ok = client && change(E_BOOK_CLIENT(client), &failure);
    if (!ok) {
        *error = failure ? QString::fromUtf8(failure->message) : QStringLiteral("unknown");
        g_clear_error(&failure);
    }
    if (client)
        g_object_unref(client);
    return ok;
}

// Adds the cards (any list of QByteArray or std::string) to the system book, in batches of 500.
// A batch with a duplicate UID is refused whole: with `numberFrom`, each card gets a UID of its
// own instead, "pellumo-test-N" with N counting from that number.
template <class Cards>
bool addToSystemBook(const Cards &cards, QString *error, std::optional<std::size_t> numberFrom = std::nullopt)
{
    GError *failure = nullptr;
    auto fail = [&](const char *what) {
        *error = QString::fromUtf8(what) + QStringLiteral(": ") +
                 (failure ? QString::fromUtf8(failure->message) : QStringLiteral("unknown"));
        g_clear_error(&failure);
        return false;
    };
    EClient *client = connectSystemBook(&failure);
    if (!client)
        return fail("connect");

    bool ok = true;
    const std::size_t count = std::size_t(cards.size());
    constexpr std::size_t batch = 500;
    for (std::size_t first = 0; ok && first < count; first += batch) {
        GSList *contacts = nullptr;
        for (std::size_t i = first; i < std::min(count, first + batch); ++i) {
            EContact *contact = e_contact_new_from_vcard(cardText(cards[i]));
            if (numberFrom) {
                const std::string uid = "pellumo-test-" + std::to_string(*numberFrom + i);
                e_contact_set(contact, E_CONTACT_UID, uid.c_str());
            }
            contacts = g_slist_prepend(contacts, contact);
        }
        contacts = g_slist_reverse(contacts);
        if (!e_book_client_add_contacts_sync(E_BOOK_CLIENT(client), contacts, E_BOOK_OPERATION_FLAG_NONE,
                                             nullptr, nullptr, &failure))
            ok = fail("add contacts");
        g_slist_free_full(contacts, g_object_unref);
    }
    g_object_unref(client);
    return ok;
}

} // namespace pellumo::test
