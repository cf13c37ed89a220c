// Fills the system address book of the Evolution Data Server on the test's private session bus.
#pragma once

// libebook before Qt: GLib's headers use names that Qt defines as macros.
#include <libebook/libebook.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace pellumo::test {

// Adds the cards to the system book, in batches (a batch with a duplicate UID is refused whole).
inline bool addToSystemBook(const QList<QByteArray> &cards, QString *error)
{
    GError *failure = nullptr;
    auto fail = [&](const char *what) {
        *error = QString::fromUtf8(what) + QStringLiteral(": ") +
                 (failure ? QString::fromUtf8(failure->message) : QString());
        g_clear_error(&failure);
        return false;
    };
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &failure);
    if (!registry)
        return fail("registry");
    ESource *source = e_source_registry_ref_default_address_book(registry);
    EClient *client = e_book_client_connect_sync(source, guint32(-1), nullptr, &failure);
    g_object_unref(source);
    g_object_unref(registry);
    if (!client)
        return fail("connect");
    bool ok = true;
    constexpr qsizetype batch = 500;
    for (qsizetype first = 0; ok && first < cards.size(); first += batch) {
        GSList *contacts = nullptr;
        for (qsizetype i = first; i < std::min(cards.size(), first + batch); ++i)
            contacts = g_slist_prepend(contacts, e_contact_new_from_vcard(cards[i].constData()));
        contacts = g_slist_reverse(contacts);
        ok = e_book_client_add_contacts_sync(E_BOOK_CLIENT(client), contacts, E_BOOK_OPERATION_FLAG_NONE,
                                             nullptr, nullptr, &failure);
        g_slist_free_full(contacts, g_object_unref);
    }
    g_object_unref(client);
    return ok || fail("add");
}

} // namespace pellumo::test
