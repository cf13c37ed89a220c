// Fills the system address book of the test session's Evolution Data Server (started by D-Bus
// activation on the private bus that run-isolated.sh provides).
#pragma once

#include <libebook/libebook.h>

#include <QString>

#include <string>
#include <vector>

namespace pellumo::test {

// Adds the cards, in batches, each under a UID of its own ("pellumo-test-N", N counting from
// `firstUid`). Returns false with *error set when the service refuses.
inline bool addToEdsSystemBook(const std::vector<std::string> &cards, QString *error,
                               std::size_t firstUid = 0)
{
    GError *failure = nullptr;
    auto fail = [&](const char *what) {
        *error = QString::fromUtf8(what) + QStringLiteral(": ") +
                 (failure ? QString::fromUtf8(failure->message) : QStringLiteral("unknown"));
        g_clear_error(&failure);
        return false;
    };
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &failure);
    if (!registry)
        return fail("source registry");
    ESource *source = e_source_registry_ref_builtin_address_book(registry);
    // The local book never reports itself connected: wait for it as little as possible.
    EClient *client = e_book_client_connect_sync(source, guint32(-1), nullptr, &failure);
    g_object_unref(source);
    g_object_unref(registry);
    if (!client)
        return fail("connect");

    bool ok = true;
    constexpr std::size_t batch = 500;
    for (std::size_t first = 0; first < cards.size() && ok; first += batch) {
        GSList *contacts = nullptr;
        for (std::size_t i = first; i < std::min(cards.size(), first + batch); ++i) {
            EContact *contact = e_contact_new_from_vcard(cards[i].c_str());
            const std::string uid = "pellumo-test-" + std::to_string(firstUid + i);
            e_contact_set(contact, E_CONTACT_UID, uid.c_str());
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
