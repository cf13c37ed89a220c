// libebook before Qt: GLib's headers use names that Qt defines as macros.
#include <libebook/libebook.h>

#include "platform/EdsContactStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace pellumo {

namespace {

// The texts of this file, translated under the name of its class.
struct EdsContactStoreTexts
{
    Q_DECLARE_TR_FUNCTIONS(EdsContactStore)
};

template <class T> struct GObjectDeleter
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct ErrorPtr
{
    GError *error = nullptr;
    ~ErrorPtr()
    {
        if (error)
            g_error_free(error);
    }
    [[nodiscard]] QString message() const
    {
        return error ? QString::fromUtf8(error->message) : EdsContactStoreTexts::tr("unknown error");
    }
};

void freeContacts(GSList *contacts)
{
    g_slist_free_full(contacts, g_object_unref);
}

QString field(EContact *contact, EContactField which)
{
    return QString::fromUtf8(static_cast<const char *>(e_contact_get_const(contact, which)));
}

// Everything libebook creates here runs on a main context of its own, pushed for the lifetime of
// one operation on the calling thread, so that no callback of the service lands on Qt's main loop.
class Session
{
public:
    Session() : m_context(g_main_context_new()) { g_main_context_push_thread_default(m_context); }
    ~Session()
    {
        m_client.reset();
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Connects to the book; returns nullptr with *error set.
    EBookClient *connect(const QString &sourceUid, QString *error)
    {
        ErrorPtr failure;
        GObjectPtr<ESourceRegistry> registry(e_source_registry_new_sync(nullptr, &failure.error));
        if (!registry) {
            if (error)
                *error = EdsContactStoreTexts::tr("The address book service is not available: %1").arg(failure.message());
            return nullptr;
        }
        GObjectPtr<ESource> source;
        if (sourceUid.isEmpty()) {
            source.reset(e_source_registry_ref_default_address_book(registry.get()));
        } else {
            source.reset(e_source_registry_ref_source(registry.get(), sourceUid.toUtf8().constData()));
            if (source && !e_source_has_extension(source.get(), E_SOURCE_EXTENSION_ADDRESS_BOOK))
                source.reset();
        }
        if (!source) {
            if (error)
                *error = EdsContactStoreTexts::tr("The address book service has no address book \"%1\"").arg(sourceUid);
            return nullptr;
        }
        // The local book never reports "connected": any other wait would wait that many seconds.
        EClient *client = e_book_client_connect_sync(source.get(), guint32(-1), nullptr, &failure.error);
        if (!client) {
            if (error)
                *error = EdsContactStoreTexts::tr("Cannot open the address book: %1").arg(failure.message());
            return nullptr;
        }
        m_client.reset(E_BOOK_CLIENT(client));
        return m_client.get();
    }

private:
    GMainContext *m_context;
    GObjectPtr<EBookClient> m_client;
};

// Folders where the service keeps the photos it was given: the local books under the data
// directory, the caches of remote books under the cache directory.
QStringList servicePhotoFolders()
{
    QStringList folders;
    for (auto location : {QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation}) {
        const QString folder = QFileInfo(QStandardPaths::writableLocation(location) + QStringLiteral("/evolution"))
                                   .canonicalFilePath();
        if (!folder.isEmpty())
            folders.append(folder + QLatin1Char('/'));
    }
    return folders;
}

// The service stores an inline photo as a file of its own and leaves a file: link in the card.
// A link means nothing to whoever receives the export, so such photos go back into the card.
// Links to files anywhere else are left as they are: a card must not pull an arbitrary local
// file into an export.
void inlineServicePhotos(EContact *card, const QStringList &folders)
{
    for (EContactField which : {E_CONTACT_PHOTO, E_CONTACT_LOGO}) {
        auto *photo = static_cast<EContactPhoto *>(e_contact_get(card, which));
        if (!photo)
            continue;
        if (photo->type == E_CONTACT_PHOTO_TYPE_URI && photo->data.uri) {
            const QUrl url(QString::fromUtf8(photo->data.uri));
            const QString path = url.isLocalFile() ? QFileInfo(url.toLocalFile()).canonicalFilePath() : QString();
            const bool own = !path.isEmpty() && std::any_of(folders.cbegin(), folders.cend(), [&](const QString &f) {
                return path.startsWith(f);
            });
            QFile file(path);
            if (own && file.open(QIODevice::ReadOnly)) {
                QByteArray bytes = file.readAll();
                gchar *contentType = g_content_type_guess(nullptr, reinterpret_cast<const guchar *>(bytes.constData()),
                                                          gsize(bytes.size()), nullptr);
                gchar *mimeType = g_content_type_get_mime_type(contentType);
                EContactPhoto inlined{};
                inlined.type = E_CONTACT_PHOTO_TYPE_INLINED;
                inlined.data.inlined.mime_type = mimeType;
                inlined.data.inlined.length = gsize(bytes.size());
                inlined.data.inlined.data = reinterpret_cast<guchar *>(bytes.data());
                e_contact_set(card, which, &inlined);
                g_free(mimeType);
                g_free(contentType);
            }
        }
        e_contact_photo_free(photo);
    }
}

Contact toContact(EContact *card)
{
    Contact contact;
    contact.identifier = field(card, E_CONTACT_UID);
    contact.givenName = field(card, E_CONTACT_GIVEN_NAME);
    contact.familyName = field(card, E_CONTACT_FAMILY_NAME);
    contact.handle.location = contact.identifier;
    return contact;
}

} // namespace

EdsContactStore::EdsContactStore(QString sourceUid) : m_sourceUid(std::move(sourceUid)) {}

QString EdsContactStore::uri() const
{
    return QStringLiteral("eds:") + m_sourceUid;
}

bool EdsContactStore::enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error)
{
    Session session;
    EBookClient *client = session.connect(m_sourceUid, error);
    if (!client)
        return false;

    // One query for the whole book. (A cursor would keep fewer cards in memory at once, but the
    // service's cursor over 10,000 contacts took close to a minute where this takes a fraction
    // of a second.) The cards are dropped as soon as their names are taken.
    ErrorPtr failure;
    GSList *contacts = nullptr;
    EBookQuery *everyone = e_book_query_any_field_contains("");
    gchar *expression = e_book_query_to_string(everyone);
    e_book_query_unref(everyone);
    const gboolean ok = e_book_client_get_contacts_sync(client, expression, &contacts, nullptr, &failure.error);
    g_free(expression);
    if (!ok) {
        if (error)
            *error = EdsContactStoreTexts::tr("Reading the address book failed: %1").arg(failure.message());
        return false;
    }
    for (GSList *item = contacts; item; item = item->next) {
        deliver(toContact(E_CONTACT(item->data)));
        g_object_unref(item->data);
        item->data = nullptr;
    }
    g_slist_free(contacts);
    return true;
}

QByteArray EdsContactStore::cardData(const Contact &contact, QString *error) const
{
    const std::optional<QList<QByteArray>> cards = cardData(QList<Contact>{contact}, error);
    return cards ? cards->constFirst() : QByteArray();
}

std::optional<QList<QByteArray>> EdsContactStore::cardData(const QList<Contact> &contacts,
                                                           QString *error) const
{
    Session session;
    EBookClient *client = session.connect(m_sourceUid, error);
    if (!client)
        return std::nullopt;

    const QStringList photoFolders = servicePhotoFolders();
    QHash<QString, QByteArray> byUid;
    byUid.reserve(contacts.size());
    const auto keep = [&](GSList *found) {
        for (GSList *item = found; item; item = item->next) {
            EContact *card = E_CONTACT(item->data);
            const QString uid = field(card, E_CONTACT_UID);
            if (byUid.contains(uid))
                continue;
            inlineServicePhotos(card, photoFolders);
            gchar *text = e_vcard_to_string(E_VCARD(card), EVC_FORMAT_VCARD_30);
            byUid.insert(uid, QByteArray(text));
            g_free(text);
        }
        freeContacts(found);
    };
    // Runs the query (and frees it); the cards found go to *found.
    const auto fetch = [&](EBookQuery *query, GSList **found) {
        gchar *expression = e_book_query_to_string(query);
        e_book_query_unref(query);
        ErrorPtr failure;
        const gboolean ok = e_book_client_get_contacts_sync(client, expression, found, nullptr, &failure.error);
        g_free(expression);
        if (!ok && error)
            *error = EdsContactStoreTexts::tr("Reading the address book failed: %1").arg(failure.message());
        return ok;
    };

    // The query is built by libebook, which quotes the UIDs.
    constexpr qsizetype queryBatch = 100;
    for (qsizetype first = 0; first < contacts.size(); first += queryBatch) {
        const qsizetype count = std::min(queryBatch, contacts.size() - first);
        std::vector<EBookQuery *> tests;
        for (qsizetype i = first; i < first + count; ++i) {
            tests.push_back(e_book_query_field_test(E_CONTACT_UID, E_BOOK_QUERY_IS,
                                                    contacts[i].handle.location.toUtf8().constData()));
        }
        GSList *found = nullptr;
        if (!fetch(e_book_query_or(gint(tests.size()), tests.data(), TRUE), &found))
            return std::nullopt;
        keep(found);
    }

    QList<QByteArray> cards;
    cards.reserve(contacts.size());
    for (const Contact &contact : contacts) {
        const auto it = byUid.constFind(contact.handle.location);
        if (it == byUid.constEnd()) {
            if (error) {
                *error = EdsContactStoreTexts::tr("The contact %1 is no longer in the address book")
                             .arg(contact.givenName.isEmpty()
                                      ? contact.identifier
                                      : contact.givenName + QLatin1Char(' ') + contact.familyName);
            }
            return std::nullopt;
        }
        cards.append(it.value());
    }
    return cards;
}

} // namespace pellumo
