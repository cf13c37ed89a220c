// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// libebook before Qt: GLib's headers use names that Qt defines as macros.
#include <libebook/libebook.h>

#include "core/addressbook/eds/EdsContactStore.h"

#include "core/system/Dispatch.h"
#include "core/vcard/VCard.h"
#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Whether a book may be read straight from its files in this process (libebook's direct read
// access): only the service's local books, whose backend reads its own database and never goes to
// the network. PELLUMO_EDS_NO_DIRECT_READ turns it off.
bool mayReadDirectly(ESource *source)
{
    if (qEnvironmentVariableIsSet("PELLUMO_EDS_NO_DIRECT_READ") ||
        !e_source_has_extension(source, E_SOURCE_EXTENSION_ADDRESS_BOOK))
        return false;
    const char *backend =
        e_source_backend_get_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source, E_SOURCE_EXTENSION_ADDRESS_BOOK)));
    return backend && std::strcmp(backend, "local") == 0;
}

// A book read directly: libebook then runs the book's backend in this process and reads the
// cards from its database, not over the bus. That backend must never close: on closing it marks
// the book's source "disconnected" in the service's registry, for every client, and while the
// service's own backend of the book stays open (another client uses it) nothing says "connected"
// again; clients that wait for a connected book (addressbook-export waits 30 seconds) then wait
// in vain. So there is one client per book for the life of the process, never released, used by
// one session at a time on a main context of its own.
struct DirectBook
{
    std::mutex inUse;
    GMainContext *context = g_main_context_new();
    EBookClient *client = nullptr;
};

// The direct book of `sourceUid`, created on first use; never freed.
DirectBook &directBook(const QString &sourceUid)
{
    static std::mutex mutex;
    static auto *books = new QHash<QString, DirectBook *>();
    const std::lock_guard lock(mutex);
    DirectBook *&book = (*books)[sourceUid];
    if (!book)
        book = new DirectBook;
    return *book;
}

// Everything libebook creates here runs on a main context of its own, pushed for the lifetime of
// one operation on the calling thread, so that no callback of the service lands on Qt's main loop.
class Session
{
public:
    Session() : m_context(g_main_context_new()) { g_main_context_push_thread_default(m_context); }
    ~Session()
    {
        if (m_direct) {
            while (g_main_context_iteration(m_direct->context, FALSE)) {
            }
            g_main_context_pop_thread_default(m_direct->context);
            m_directLock.unlock();
        }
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
        m_bookUid = QString::fromUtf8(e_source_get_uid(source.get()));
        if (mayReadDirectly(source.get())) {
            if (EBookClient *client = connectDirectly(registry.get(), source.get()))
                return client;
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

    // The source UID of the connected book ("system-address-book" for the system book).
    [[nodiscard]] const QString &bookUid() const { return m_bookUid; }

private:
    // The book's direct client, opened on first use; its properties (the revision among them)
    // are asked for again, so that they are the service's of now. nullptr where the book cannot
    // be read directly: the caller connects through the service.
    EBookClient *connectDirectly(ESourceRegistry *registry, ESource *source)
    {
        DirectBook &book = directBook(m_bookUid);
        std::unique_lock lock(book.inUse);
        g_main_context_push_thread_default(book.context);
        bool ready = false;
        if (book.client) {
            while (g_main_context_iteration(book.context, FALSE)) {
            }
            ready = e_client_retrieve_properties_sync(E_CLIENT(book.client), nullptr, nullptr);
            // The service went away since (it was restarted): that client is left as it is, never
            // closed, and a new one is opened.
            if (!ready)
                book.client = nullptr;
        }
        if (!book.client) {
            // A client that failed to open closes no backend: it is dropped.
            EClient *client = e_book_client_connect_direct_sync(registry, source, guint32(-1), nullptr, nullptr);
            if (client) {
                book.client = E_BOOK_CLIENT(client);
                ready = true;
            }
        }
        if (!ready) {
            while (g_main_context_iteration(book.context, FALSE)) {
            }
            g_main_context_pop_thread_default(book.context);
            return nullptr;
        }
        m_direct = &book;
        m_directLock = std::move(lock);
        return book.client;
    }

    GMainContext *m_context;
    QString m_bookUid;
    GObjectPtr<EBookClient> m_client;
    // Set while this session uses a book's direct client.
    DirectBook *m_direct = nullptr;
    std::unique_lock<std::mutex> m_directLock;
};

// Where the service keeps the photos it was given for one book: the "photos" folder of the
// book's data directory (the local books; the system book's is named "system") or of its cache
// directory (the copies of remote books). Only the folders that exist, resolved, with a '/'.
QStringList photoFoldersOf(const QString &bookUid)
{
    QStringList folders;
    if (bookUid.isEmpty() || bookUid.contains(QLatin1Char('/')) || bookUid.startsWith(QLatin1Char('.')))
        return folders;
    const QString dataName = bookUid == QLatin1String("system-address-book") ? QStringLiteral("system") : bookUid;
    const std::pair<QStandardPaths::StandardLocation, QString> places[] = {
        {QStandardPaths::GenericDataLocation, dataName},
        {QStandardPaths::GenericCacheLocation, bookUid},
    };
    for (const auto &[location, name] : places) {
        const QString folder = QFileInfo(QStandardPaths::writableLocation(location) +
                                         QStringLiteral("/evolution/addressbook/") + name + QStringLiteral("/photos"))
                                   .canonicalFilePath();
        if (!folder.isEmpty())
            folders.append(folder + QLatin1Char('/'));
    }
    return folders;
}

// Photos the service stores are the images it was given; anything larger is not one of them.
constexpr qint64 kMaxPhotoBytes = 20 * 1024 * 1024;

// The bytes of a photo the service stored: a regular file in one of `folders` (after resolving
// every link), at most kMaxPhotoBytes, whose bytes are an image. nullopt for anything else.
std::optional<QByteArray> servicePhoto(const QUrl &url, const QStringList &folders)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString linked = url.toLocalFile();
    // The folders are resolved already: a file named right inside one of them, by a path without
    // "." or "..", is there as it is named unless it is a link itself, which O_NOFOLLOW tells. That
    // is how the service names its photos; any other path, and a link, is resolved first (a walk
    // over every part of it, which costs more than reading the photo).
    const auto directlyInside = [&](const QString &path) {
        const QStringView name = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        return name != QLatin1String(".") && name != QLatin1String("..") &&
               std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
                   return path.size() > folder.size() && path.startsWith(folder) &&
                          path.indexOf(QLatin1Char('/'), folder.size()) < 0;
               });
    };
    // No link is followed past the resolved path, and opening a FIFO or a device cannot block.
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = directlyInside(linked) ? ::open(QFile::encodeName(linked).constData(), flags) : -1;
    if (fd < 0) {
        const QString path = QFileInfo(linked).canonicalFilePath();
        if (path.isEmpty() ||
            std::none_of(folders.cbegin(), folders.cend(), [&](const QString &f) { return path.startsWith(f); }))
            return std::nullopt;
        fd = ::open(QFile::encodeName(path).constData(), flags);
    }
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxPhotoBytes) {
        bytes.resize(qsizetype(st.st_size) + 1); // one more: a file that grew is noticed
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(got == st.st_size ? got : 0);
    }
    ::close(fd);
    if (bytes.isEmpty() || vcard::Writer::imageType(std::string_view(bytes.constData(), std::size_t(bytes.size()))).empty())
        return std::nullopt;
    return bytes;
}

// Whether a card may link a file. Only those cards are looked into for photos to inline.
bool mayLinkFile(std::string_view text)
{
    // "file:", "FILE:" or "File:": each ':' is looked behind, in one pass over the card.
    const char *data = text.data();
    const char *end = data + text.size();
    for (const char *colon = data + 4; colon < end;) {
        colon = static_cast<const char *>(std::memchr(colon, ':', std::size_t(end - colon)));
        if (!colon)
            return false;
        const std::string_view before(colon - 4, 4);
        if (before == "file" || before == "FILE" || before == "File")
            return true;
        ++colon;
    }
    return false;
}

// The image type the service was given for a photo it keeps as a file, from the file's name
// ("photo-file0.image-2FJPEG" for image/JPEG); empty when the name does not tell plainly.
std::string photoTypeOf(const QUrl &url)
{
    const QString suffix = QFileInfo(url.toLocalFile()).suffix();
    const QString type = suffix.startsWith(QLatin1String("image-2F"), Qt::CaseInsensitive) ? suffix.mid(8).toUpper()
                                                                                            : QString();
    const bool plain = !type.isEmpty() && std::all_of(type.cbegin(), type.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
    return plain ? type.toStdString() : std::string();
}

// `property`, a link to a photo of the book, made the photo itself. The writer drops VALUE=uri
// from a binary value; the image type is the one the service was given, else the writer names it
// from the bytes.
void inlinePhoto(vcard::Property &property, const QUrl &url, const QByteArray &bytes)
{
    property.value.assign(bytes.constData(), std::size_t(bytes.size()));
    property.binary = true;
    const bool hasType = std::any_of(property.parameters.cbegin(), property.parameters.cend(),
                                     [](const vcard::Parameter &p) { return p.name == "TYPE"; });
    if (const std::string type = photoTypeOf(url); !hasType && !type.empty())
        property.parameters.push_back({"TYPE", {type}});
}

// The photo and logo links in the form the service writes them (one property per line, folded at
// 75 octets: "PHOTO;VALUE=uri:file:///...") replaced in place by the photos' bytes; every other
// line stays as the service wrote it. nullopt when such a property is in another form (a group,
// quoted or other parameters, an escape in the link): the whole card is read then.
std::optional<QByteArray> withPlainPhotoLinksInlined(const QByteArray &text, const QStringList &folders)
{
    const char *data = text.constData();
    const std::size_t size = std::size_t(text.size());
    const auto physicalEnd = [&](std::size_t from) {
        const void *newline = std::memchr(data + from, '\n', size - from);
        return newline ? std::size_t(static_cast<const char *>(newline) - data) + 1 : size;
    };
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < size;) {
        std::size_t end = physicalEnd(at);
        const std::string_view first(data + at, end - at);
        const std::size_t nameEnd = first.find_first_of(";:");
        std::string_view name = first.substr(0, nameEnd);
        const std::size_t dot = name.rfind('.');
        const std::string_view bare = dot == std::string_view::npos ? name : name.substr(dot + 1);
        if (!vcard::text::equalsIgnoringCase(bare, "PHOTO") && !vcard::text::equalsIgnoringCase(bare, "LOGO")) {
            at = end;
            continue;
        }
        if (dot != std::string_view::npos || nameEnd == std::string_view::npos)
            return std::nullopt;
        // The whole property, unfolded.
        std::string line;
        for (std::size_t from = at;;) {
            std::string_view physical(data + from, end - from);
            if (!physical.empty() && physical.back() == '\n')
                physical.remove_suffix(1);
            if (!physical.empty() && physical.back() == '\r')
                physical.remove_suffix(1);
            if (from != at)
                physical.remove_prefix(1);
            line += physical;
            if (end >= size || (data[end] != ' ' && data[end] != '\t'))
                break;
            from = end;
            end = physicalEnd(end);
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        const std::string_view parameters = std::string_view(line).substr(nameEnd, colon - nameEnd);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        if (parameters.find('"') != std::string_view::npos || value.find('\\') != std::string_view::npos)
            return std::nullopt;
        vcard::Property property;
        property.name = vcard::text::equalsIgnoringCase(bare, "PHOTO") ? "PHOTO" : "LOGO";
        bool link = false, plain = true;
        for (std::size_t p = 1; p < parameters.size();) {
            const std::size_t next = std::min(parameters.find(';', p), parameters.size());
            const std::string_view parameter = parameters.substr(p, next - p);
            p = next + 1;
            const std::size_t equals = parameter.find('=');
            const std::string_view key = parameter.substr(0, equals);
            const std::string_view values = equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
            if (vcard::text::equalsIgnoringCase(key, "VALUE") && vcard::text::equalsIgnoringCase(values, "uri"))
                link = true;
            else if (vcard::text::equalsIgnoringCase(key, "TYPE") && !values.empty() &&
                     values.find(',') == std::string_view::npos)
                property.parameters.push_back({"TYPE", {std::string(values)}});
            else
                plain = false;
        }
        if (!plain)
            return std::nullopt;
        const QUrl url(QString::fromUtf8(value.data(), qsizetype(value.size())));
        const std::optional<QByteArray> bytes = link ? servicePhoto(url, folders) : std::nullopt;
        if (bytes) {
            inlinePhoto(property, url, *bytes);
            // The writer writes a whole card around the property: the property alone is kept.
            std::string written;
            constexpr std::string_view head = "BEGIN:VCARD\r\nVERSION:3.0\r\n", tail = "END:VCARD\r\n";
            if (!vcard::Writer::writeProperties({property}, written, nullptr) || !written.starts_with(head) ||
                !written.ends_with(tail))
                return std::nullopt;
            out.append(data + copied, at - copied);
            out.append(written, head.size(), written.size() - head.size() - tail.size());
            copied = end;
        }
        at = end;
    }
    if (copied == 0)
        return text;
    out.append(data + copied, size - copied);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// The service stores an inline photo as a file of its own and leaves a file: link in the card.
// A link means nothing to whoever receives the export, so such photos go back into the card.
// Links to anything else, other files of the service included (its mail, its databases), are
// left as they are: a card must not pull a local file into an export. Returns the card text
// unchanged when it links no photo of the book.
QByteArray withServicePhotosInlined(const QByteArray &text, const QStringList &folders)
{
    if (folders.isEmpty() || !mayLinkFile(std::string_view(text.constData(), std::size_t(text.size()))))
        return text;
    if (std::optional<QByteArray> spliced = withPlainPhotoLinksInlined(text, folders))
        return *spliced;
    const std::optional<vcard::Card> card =
        vcard::Card::fromSource(std::string_view(text.constData(), std::size_t(text.size())));
    if (!card)
        return text;
    std::vector<vcard::Property> properties = card->properties();
    bool changed = false;
    for (vcard::Property &property : properties) {
        if ((property.name != "PHOTO" && property.name != "LOGO") || property.binary)
            continue;
        const QUrl url(QString::fromStdString(property.text()));
        const std::optional<QByteArray> bytes = servicePhoto(url, folders);
        if (!bytes)
            continue;
        inlinePhoto(property, url, *bytes);
        changed = true;
    }
    if (!changed)
        return text;
    const vcard::Card inlined = vcard::Card::fromProperties(properties);
    return inlined.source.empty() ? text : QByteArray(inlined.source.data(), qsizetype(inlined.source.size()));
}

// The card as the service sent it. The service sends vCard 3.0, which libebook gives back as it
// was sent as long as nothing of the card has been read through libebook: it parses a card only
// on the first look inside, and that parse costs far more than reading the text with our reader.
class CardText
{
public:
    explicit CardText(EContact *card) : m_text(e_vcard_to_string(E_VCARD(card), EVC_FORMAT_VCARD_30)) {}
    ~CardText() { g_free(m_text); }
    CardText(const CardText &) = delete;
    CardText &operator=(const CardText &) = delete;
    [[nodiscard]] std::string_view view() const { return m_text ? std::string_view(m_text) : std::string_view(); }

private:
    gchar *m_text;
};

// The UID and the N components of a card as the service writes it (vCard 3.0, one property per
// line), read from those two lines alone. Returns false when either is missing or not in the
// plain form (a group, parameters, a folded line, not UTF-8): the whole card is read then.
// *uidLineAt (when given) gets where the UID line starts.
bool readPlainNames(std::string_view text, Contact &contact, std::size_t *uidLineAt)
{
    const char *data = text.data();
    const std::size_t size = text.size();
    std::string_view uid, name;
    std::size_t uidLine = 0;
    bool haveUid = false, haveName = false;
    for (std::size_t at = 0; at < size;) {
        const std::size_t lineStart = at;
        const void *newline = std::memchr(data + at, '\n', size - at);
        const std::size_t lineEnd = newline ? std::size_t(static_cast<const char *>(newline) - data) : size;
        std::string_view line(data + at, lineEnd - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = lineEnd + 1;
        const std::size_t nameEnd = line.find_first_of(":;");
        std::string_view property = line.substr(0, nameEnd);
        const std::size_t dot = property.rfind('.');
        const bool grouped = dot != std::string_view::npos;
        if (grouped)
            property.remove_prefix(dot + 1);
        const bool isUid = vcard::text::equalsIgnoringCase(property, "UID");
        if (!isUid && !vcard::text::equalsIgnoringCase(property, "N"))
            continue;
        const bool folded = at < size && (data[at] == ' ' || data[at] == '\t');
        if (grouped || nameEnd == std::string_view::npos || line[nameEnd] != ':' || folded)
            return false;
        const std::string_view value = line.substr(nameEnd + 1);
        if (!vcard::text::isValidUtf8(value))
            return false;
        if (isUid && !haveUid) {
            uid = value;
            uidLine = lineStart;
            haveUid = true;
        } else if (!isUid && !haveName) {
            name = value;
            haveName = true;
        }
    }
    if (!haveUid || !haveName || uid.empty())
        return false;
    // N is family;given;additional;prefixes;suffixes, with '\;' inside a component.
    std::string_view components[2];
    std::size_t start = 0, part = 0;
    for (std::size_t i = 0; i <= name.size() && part < 2; ++i) {
        if (i < name.size() && name[i] == '\\') {
            ++i;
            continue;
        }
        if (i >= name.size() || name[i] == ';') {
            components[part++] = name.substr(start, std::min(i, name.size()) - start);
            start = i + 1;
        }
    }
    const std::string uidText = vcard::unescapeText(uid);
    const std::string family = vcard::unescapeText(components[0]);
    const std::string given = vcard::unescapeText(components[1]);
    contact.identifier = QString::fromUtf8(uidText.data(), qsizetype(uidText.size()));
    contact.familyName = QString::fromUtf8(family.data(), qsizetype(family.size()));
    contact.givenName = QString::fromUtf8(given.data(), qsizetype(given.size()));
    if (uidLineAt)
        *uidLineAt = uidLine;
    return true;
}

// The UID and names of a card text, read with our reader; false when it finds no UID.
bool readNames(std::string_view text, Contact &contact, std::size_t *uidLineAt = nullptr)
{
    if (readPlainNames(text, contact, uidLineAt))
        return true;
    const std::optional<vcard::Card> read = vcard::Card::fromSource(text);
    if (!read || read->uid().empty())
        return false;
    contact.identifier = QString::fromStdString(read->uid());
    contact.givenName = QString::fromStdString(read->givenName());
    contact.familyName = QString::fromStdString(read->familyName());
    return true;
}

// Whether the line of `text` at `lineStart`, a UID line in the plain form (not folded, nothing
// escaped, UTF-8), holds `identifier`; none when it is no such line.
std::optional<bool> plainUidIs(std::string_view text, std::size_t lineStart, const QString &identifier)
{
    const char *data = text.data();
    const std::size_t size = text.size();
    if (lineStart >= size || size - lineStart < 4 ||
        !vcard::text::equalsIgnoringCase(text.substr(lineStart, 4), "UID:"))
        return std::nullopt;
    const void *newline = std::memchr(data + lineStart, '\n', size - lineStart);
    const std::size_t lineEnd = newline ? std::size_t(static_cast<const char *>(newline) - data) : size;
    std::string_view value = text.substr(lineStart + 4, lineEnd - lineStart - 4);
    if (!value.empty() && value.back() == '\r')
        value.remove_suffix(1);
    const bool folded = lineEnd + 1 < size && (data[lineEnd + 1] == ' ' || data[lineEnd + 1] == '\t');
    if (folded || value.find('\\') != std::string_view::npos)
        return std::nullopt;
    // An ASCII UID (the service's are) is compared as Latin-1, which is quicker than as UTF-8.
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return identifier == QLatin1StringView(value.data(), qsizetype(value.size()));
    if (!vcard::text::isValidUtf8(value))
        return std::nullopt;
    return QAnyStringView::equal(QUtf8StringView(value.data(), qsizetype(value.size())), identifier);
}

// Whether `text` is the card of the contact with UID `identifier`. A plain UID line (the form the
// service writes) is compared where it is; any other form is read with our reader.
bool isCardOf(std::string_view text, const QString &identifier)
{
    const char *data = text.data();
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        const void *newline = std::memchr(data + at, '\n', size - at);
        const std::size_t lineEnd = newline ? std::size_t(static_cast<const char *>(newline) - data) : size;
        const std::size_t lineStart = at;
        at = lineEnd + 1;
        if (lineEnd - lineStart < 4 || !vcard::text::equalsIgnoringCase(text.substr(lineStart, 4), "UID:"))
            continue;
        if (const std::optional<bool> plain = plainUidIs(text, lineStart, identifier))
            return *plain;
        break;
    }
    Contact found;
    return readNames(text, found) && found.identifier == identifier;
}

// Where the listing found the contact's UID line in its kept card, as its handle holds it
// (offset + 1 in the first four bytes of the fingerprint, which the service's book has no other
// use for); 0 when it found none in the plain form.
quint32 uidLineMark(const CardHandle &handle)
{
    quint32 mark = 0;
    std::memcpy(&mark, handle.fingerprint.data(), sizeof mark);
    return mark;
}

void setUidLineMark(CardHandle &handle, std::size_t lineStart)
{
    const quint32 mark = lineStart < 0xffffffffu ? quint32(lineStart + 1) : 0;
    std::memcpy(handle.fingerprint.data(), &mark, sizeof mark);
}

// isCardOf(), first looking where the listing found the UID line: a handle of the listing leads
// to its own card, whose UID is there; one of an earlier listing, or crossed with another's, finds
// another UID there or no UID line and is read in full.
bool isCardOfContact(std::string_view text, const Contact &contact)
{
    if (const quint32 mark = uidLineMark(contact.handle); mark > 0) {
        const std::size_t lineStart = mark - 1;
        if ((lineStart == 0 || (lineStart <= text.size() && text[lineStart - 1] == '\n')) &&
            plainUidIs(text, lineStart, contact.identifier).value_or(false))
            return true;
    }
    return isCardOf(text, contact.identifier);
}

// The contact of a card; libebook reads a card ours cannot. *uidLineAt (when given) gets where
// the UID line starts when it is in the plain form, else stays as it was.
Contact toContact(EContact *card, std::string_view text, std::size_t *uidLineAt = nullptr)
{
    Contact contact;
    if (!readNames(text, contact, uidLineAt)) {
        contact.identifier = field(card, E_CONTACT_UID);
        contact.givenName = field(card, E_CONTACT_GIVEN_NAME);
        contact.familyName = field(card, E_CONTACT_FAMILY_NAME);
    }
    contact.handle.location = contact.identifier;
    return contact;
}

} // namespace

// Card texts one after the other in blocks; a card is found by the number add() gave it and its
// length.
std::string_view CardCache::at(qint64 position, qint64 length) const
{
    const auto block = std::size_t(quint64(position) >> 32);
    const auto offset = std::size_t(position & 0xffffffff);
    if (position < 0 || length <= 0 || block >= m_blocks.size() || offset > m_blocks[block].size() ||
        std::size_t(length) > m_blocks[block].size() - offset)
        return {};
    return std::string_view(m_blocks[block]).substr(offset, std::size_t(length));
}

qint64 CardCache::add(std::string_view card, bool linksFile)
{
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < card.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(blockSize, card.size()));
        m_added.emplace_back();
    }
    const auto offset = m_blocks.back().size();
    const qint64 position = (qint64(m_blocks.size() - 1) << 32) | qint64(offset);
    m_blocks.back() += card;
    if (offset <= 0xffffffffu && card.size() <= 0xffffffffu)
        m_added.back().push_back({quint32(offset), quint32(card.size()), linksFile});
    return position;
}

bool CardCache::mayLinkFile(qint64 position, qint64 length) const
{
    const auto block = std::size_t(quint64(position) >> 32);
    const auto offset = quint64(position & 0xffffffff);
    if (position < 0 || block >= m_added.size())
        return true;
    const std::vector<Added> &added = m_added[block];
    const auto it = std::lower_bound(added.cbegin(), added.cend(), offset,
                                     [](const Added &card, quint64 at) { return card.offset < at; });
    return it == added.cend() || it->offset != offset || qint64(it->length) != length || it->linksFile;
}

void CardCache::append(CardCache &&other)
{
    m_blocks.reserve(m_blocks.size() + other.m_blocks.size());
    std::move(other.m_blocks.begin(), other.m_blocks.end(), std::back_inserter(m_blocks));
    other.m_blocks.clear();
    m_added.reserve(m_added.size() + other.m_added.size());
    std::move(other.m_added.begin(), other.m_added.end(), std::back_inserter(m_added));
    other.m_added.clear();
}

namespace {

// The book's revision, which the service changes with every change to the book; empty when the
// book does not tell.
QString revisionOf(EBookClient *client)
{
    gchar *revision = nullptr;
    if (!e_client_get_backend_property_sync(E_CLIENT(client), CLIENT_BACKEND_PROPERTY_REVISION, &revision,
                                            nullptr, nullptr)) {
        return {};
    }
    const QString result = QString::fromUtf8(revision);
    g_free(revision);
    return result;
}

// Whether a later change of the book is sure to give another revision than `revision`, read at
// `readAt`. The service writes a revision as the second of the last change and a count of the
// changes within that second ("2026-12-13T06:54:45Z(2)"), and starts counting afresh each time
// it opens the book: a book closed and opened again within that second can repeat the revision.
// Once that second has passed, every later change is stamped with a later second.
bool revisionIsLasting(const QString &revision, qint64 readAt)
{
    const QDateTime stamped = QDateTime::fromString(revision.left(20), Qt::ISODate);
    return stamped.isValid() && stamped.toSecsSinceEpoch() < readAt;
}

// From this many contacts on, one request for the whole book is cheaper than requests by UID.
constexpr qsizetype kWholeBookFrom = 1000;

// From this many cards on, the reading of the list takes a second thread (which costs less than
// reading a few cards).
constexpr guint kTwoThreadsFrom = 8;

// From this many contacts on, the export looks over the cards kept for them on two threads.
constexpr qsizetype kTwoThreadsLookFrom = 4096;

} // namespace

EdsContactStore::EdsContactStore(QString sourceUid) : m_sourceUid(std::move(sourceUid)) {}

QString EdsContactStore::uri() const
{
    return QStringLiteral("eds:") + m_sourceUid;
}

namespace {

// Asks the service for every card of the book, and the book's revision before them.
void askForCards(const QString &sourceUid, EdsContactStore::ReadAhead::Answer &answer)
{
    Session session;
    EBookClient *client = session.connect(sourceUid, &answer.error);
    if (!client)
        return;

    // Asked before the cards: a change in between makes the revisions differ later, never agree
    // on cards older than the revision.
    answer.readAt = QDateTime::currentSecsSinceEpoch();
    answer.revision = revisionOf(client);

    // One query for the whole book. (A cursor would keep fewer cards in memory at once, but the
    // service's cursor over 10,000 contacts took close to a minute where this takes a fraction
    // of a second.)
    ErrorPtr failure;
    EBookQuery *everyone = e_book_query_any_field_contains("");
    gchar *expression = e_book_query_to_string(everyone);
    e_book_query_unref(everyone);
    answer.ok = e_book_client_get_contacts_sync(client, expression, &answer.contacts, nullptr, &failure.error);
    g_free(expression);
    if (!answer.ok)
        answer.error = EdsContactStoreTexts::tr("Reading the address book failed: %1").arg(failure.message());
}

// The reading ahead that a listing may take; at most one.
std::mutex readAheadMutex;
std::weak_ptr<EdsContactStore::ReadAhead> pendingReadAhead;

} // namespace

EdsContactStore::ReadAhead::ReadAhead(QString sourceUid)
    : m_sourceUid(std::move(sourceUid)), m_thread([this] {
          askForCards(m_sourceUid, m_answer);
          m_answered.store(true);
      })
{
}

EdsContactStore::ReadAhead::~ReadAhead()
{
    const std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        m_thread.join();
    freeContacts(m_answer.contacts);
}

EdsContactStore::ReadAhead::Answer *EdsContactStore::ReadAhead::take()
{
    const std::lock_guard lock(m_mutex);
    if (m_taken)
        return nullptr;
    m_taken = true;
    if (m_thread.joinable())
        m_thread.join();
    return &m_answer;
}

std::shared_ptr<EdsContactStore::ReadAhead> EdsContactStore::readAhead(const QString &sourceUid)
{
    auto ahead = std::make_shared<ReadAhead>(sourceUid);
    const std::lock_guard lock(readAheadMutex);
    pendingReadAhead = ahead;
    return ahead;
}

bool EdsContactStore::enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error)
{
    {
        const std::lock_guard lock(m_cacheMutex);
        m_cacheRevision.clear();
        m_cache.reset();
    }
    // The answer of a reading ahead of this book, when there is one; else the service is asked now.
    std::shared_ptr<ReadAhead> ahead;
    {
        const std::lock_guard lock(readAheadMutex);
        ahead = pendingReadAhead.lock();
        if (ahead && ahead->m_sourceUid == m_sourceUid)
            pendingReadAhead.reset();
        else
            ahead.reset();
    }
    ReadAhead::Answer *answer = ahead ? ahead->take() : nullptr;
    if (!answer)
        ahead.reset();
    ReadAhead::Answer asked;
    if (!answer) {
        askForCards(m_sourceUid, asked);
        answer = &asked;
    }
    if (!answer->ok) {
        freeContacts(asked.contacts);
        if (error)
            *error = answer->error;
        return false;
    }
    GSList *const contacts = answer->contacts;
    const QString &revision = answer->revision;
    const qint64 readAt = answer->readAt;
    // libebook's cards are freed as they are read, unless they belong to the reading ahead.
    const bool freeCards = !ahead;
    // The service keeps photos as files, so its cards are short texts: they are kept for the
    // export, which then need not ask the service again while the book is unchanged. They go one
    // after the other into blocks small enough to be carved from the memory libebook's cards free
    // as the loop goes; a contact's handle holds where its card is.
    const bool keep = revisionIsLasting(revision, readAt);
    CardCache cards;
    // A contact of each card, its card kept when `keep`; libebook's card is freed on the way
    // unless the reading ahead keeps it.
    const auto take = [keep, freeCards](GSList *item, CardCache &into) {
        EContact *card = E_CONTACT(item->data);
        Contact contact;
        {
            const CardText text(card);
            std::size_t uidLine = std::string_view::npos;
            contact = toContact(card, text.view(), &uidLine);
            if (keep) {
                // Looked into here, where the card was just read: the export need not again.
                contact.handle.offset = into.add(text.view(), mayLinkFile(text.view()));
                contact.handle.length = qint64(text.view().size());
                if (uidLine != std::string_view::npos)
                    setUidLineMark(contact.handle, uidLine);
            }
        }
        if (freeCards) {
            g_object_unref(card);
            item->data = nullptr;
        }
        return contact;
    };
    // Turning a card into a contact is most of the work after the service's answer: for a large
    // book the second half is read on another thread while this one delivers the first.
    const guint count = g_slist_length(contacts);
    const bool split = count >= kTwoThreadsFrom && std::thread::hardware_concurrency() >= 2;
    GSList *const secondHalf = split ? g_slist_nth(contacts, count / 2) : nullptr;
    std::vector<Contact> secondContacts;
    CardCache secondCards;
    runAlongside(
        split,
        [&] {
            for (GSList *item = contacts; item != secondHalf; item = item->next)
                deliver(take(item, cards));
        },
        [&] {
            if (!secondHalf)
                return;
            secondContacts.reserve(count - count / 2);
            for (GSList *item = secondHalf; item; item = item->next)
                secondContacts.push_back(take(item, secondCards));
        });
    // The second half's card positions count its own blocks: they follow the first half's now.
    const qint64 shift = cards.blockCount() << 32;
    cards.append(std::move(secondCards));
    for (Contact &contact : secondContacts) {
        if (keep)
            contact.handle.offset += shift;
        deliver(std::move(contact));
    }
    if (freeCards)
        g_slist_free(contacts);
    if (keep) {
        const std::lock_guard lock(m_cacheMutex);
        m_cacheRevision = revision;
        m_cache = std::make_shared<const CardCache>(std::move(cards));
    }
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
    Cards read = readCards(contacts);
    for (const QString &problem : std::as_const(read.problems)) {
        if (!problem.isEmpty()) {
            if (error)
                *error = problem;
            return std::nullopt;
        }
    }
    return std::move(read.cards);
}

ContactStore::Cards EdsContactStore::readCards(const QList<Contact> &contacts) const
{
    Cards read;
    readCardsInBatches(contacts, std::max<qsizetype>(1, contacts.size()), [&](qsizetype, Cards &&cards) {
        read = std::move(cards);
        return true;
    });
    return read;
}

namespace {

// The REV of a card as the service writes it ("REV:2026-12-13T06:54:45Z"); empty when it has none.
std::string_view revisionLine(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > 4 && vcard::text::equalsIgnoringCase(line.substr(0, 4), "REV:"))
            return line.substr(4);
        at = end + 1;
    }
    return {};
}

// The UID and REV of every contact of the book, as a view with only those fields gives them: the
// service answers it from its index, without reading the cards. std::nullopt with *error set.
std::optional<QHash<QString, QByteArray>> revisionsOfBook(EBookClient *client, QString *error)
{
    EBookQuery *everyone = e_book_query_any_field_contains("");
    gchar *expression = e_book_query_to_string(everyone);
    e_book_query_unref(everyone);
    ErrorPtr failure;
    EBookClientView *view = nullptr;
    const gboolean made = e_book_client_get_view_sync(client, expression, &view, nullptr, &failure.error);
    g_free(expression);
    if (!made) {
        if (error)
            *error = EdsContactStoreTexts::tr("Reading the address book failed: %1").arg(failure.message());
        return std::nullopt;
    }
    const GObjectPtr<EBookClientView> owned(view);
    GSList *fields = nullptr;
    fields = g_slist_append(fields, const_cast<char *>(e_contact_field_name(E_CONTACT_UID)));
    fields = g_slist_append(fields, const_cast<char *>(e_contact_field_name(E_CONTACT_REV)));
    e_book_client_view_set_fields_of_interest(view, fields, nullptr);
    g_slist_free(fields);

    struct Collected
    {
        QHash<QString, QByteArray> revisions;
        bool complete = false;
        QString error;
    } collected;
    const auto added = +[](EBookClientView *, const GSList *contacts, gpointer data) {
        auto *into = static_cast<Collected *>(data);
        for (const GSList *item = contacts; item; item = item->next) {
            EContact *contact = E_CONTACT(item->data);
            const auto *uid = static_cast<const char *>(e_contact_get_const(contact, E_CONTACT_UID));
            const auto *rev = static_cast<const char *>(e_contact_get_const(contact, E_CONTACT_REV));
            if (uid)
                into->revisions.insert(QString::fromUtf8(uid), QByteArray(rev ? rev : ""));
        }
    };
    const auto complete = +[](EBookClientView *, const GError *failure, gpointer data) {
        auto *into = static_cast<Collected *>(data);
        if (failure)
            into->error = QString::fromUtf8(failure->message);
        into->complete = true;
    };
    g_signal_connect(view, "objects-added", G_CALLBACK(added), &collected);
    g_signal_connect(view, "complete", G_CALLBACK(complete), &collected);
    e_book_client_view_start(view, &failure.error);
    if (failure.error) {
        g_signal_handlers_disconnect_by_data(view, &collected);
        if (error)
            *error = EdsContactStoreTexts::tr("Reading the address book failed: %1").arg(failure.message());
        return std::nullopt;
    }
    // The view's signals come on the main context of the session, which is this thread's.
    GMainContext *context = g_main_context_get_thread_default();
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 120000;
    while (!collected.complete && QDateTime::currentMSecsSinceEpoch() < deadline)
        g_main_context_iteration(context, TRUE);
    e_book_client_view_stop(view, nullptr);
    g_signal_handlers_disconnect_by_data(view, &collected);
    if (!collected.complete || !collected.error.isEmpty()) {
        if (error) {
            *error = EdsContactStoreTexts::tr("Reading the address book failed: %1")
                         .arg(collected.complete ? collected.error : EdsContactStoreTexts::tr("no answer"));
        }
        return std::nullopt;
    }
    return std::move(collected.revisions);
}

} // namespace

void EdsContactStore::readCardsInBatches(const QList<Contact> &contacts, qsizetype batchSize,
                                         const std::function<bool(qsizetype, Cards &&)> &take) const
{
    readBatches(contacts, batchSize, false, take);
}

void EdsContactStore::readCardViewsInBatches(const QList<Contact> &contacts, qsizetype batchSize,
                                             const std::function<bool(qsizetype, Cards &&)> &take) const
{
    readBatches(contacts, batchSize, true, take);
}

void EdsContactStore::readBatches(const QList<Contact> &contacts, qsizetype batchSize, bool views,
                                  const std::function<bool(qsizetype, Cards &&)> &take) const
{
    batchSize = std::max<qsizetype>(1, batchSize);
    const auto failAll = [&](const QString &error) {
        for (qsizetype first = 0; first < contacts.size(); first += batchSize) {
            const qsizetype count = std::min(batchSize, contacts.size() - first);
            Cards failed;
            failed.cards = QList<QByteArray>(count);
            failed.problems = QStringList(count, error);
            if (!take(first, std::move(failed)))
                return;
        }
    };
    QString error;
    Session session;
    EBookClient *client = session.connect(m_sourceUid, &error);
    if (!client)
        return failAll(error);

    // Where each card comes from: the reading's (a view of the kept card), or the service's now.
    std::vector<std::string_view> kept(std::size_t(contacts.size()));
    QList<Contact> toFetch;
    std::shared_ptr<const CardCache> cache;
    {
        const QString revision = revisionOf(client);
        QString cacheRevision;
        {
            const std::lock_guard lock(m_cacheMutex);
            cache = m_cache;
            cacheRevision = m_cacheRevision;
        }
        const bool haveCache = cache && !cacheRevision.isEmpty();
        const bool bookUnchanged = haveCache && !revision.isEmpty() && revision == cacheRevision;
        std::optional<QHash<QString, QByteArray>> revisions;
        if (haveCache && !bookUnchanged) {
            // The book changed since the reading: which cards did?
            revisions = revisionsOfBook(client, &error);
        }
        // Whether the card of contact `i` is kept and still the book's (kept[i] is set), or to be
        // fetched (fetch[i]); a contact gone from the book is neither.
        std::vector<char> fetch(std::size_t(contacts.size()), 0);
        const auto decide = [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                const Contact &contact = contacts[i];
                std::string_view card;
                if (haveCache) {
                    // The handle may come from an earlier reading: the card there must be this contact's.
                    card = cache->at(contact.handle.offset, contact.handle.length);
                    if (!card.empty() && !isCardOfContact(card, contact))
                        card = {};
                }
                if (!card.empty() && revisions) {
                    const auto it = revisions->constFind(contact.handle.location);
                    if (it == revisions->cend())
                        continue;
                    const std::string_view rev = revisionLine(card);
                    if (rev.empty() || it->isEmpty() ||
                        rev != std::string_view(it->constData(), std::size_t(it->size())))
                        card = {};
                } else if (!card.empty() && !bookUnchanged) {
                    card = {}; // the book changed and its revisions could not be asked for
                }
                if (card.empty())
                    fetch[std::size_t(i)] = 1;
                else
                    kept[std::size_t(i)] = card;
            }
        };
        // A large selection is looked over on two threads, a half each.
        const qsizetype half = contacts.size() / 2;
        runAlongside(haveCache && contacts.size() >= kTwoThreadsLookFrom && std::thread::hardware_concurrency() >= 2,
                     [&] { decide(0, half); }, [&] { decide(half, contacts.size()); });
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            if (fetch[std::size_t(i)])
                toFetch.append(contacts[i]);
        }
    }
    // The views into the kept cards stay valid while `cache` is held.
    QHash<QString, QByteArray> fetched;
    if (!toFetch.isEmpty()) {
        std::optional<QHash<QString, QByteArray>> byUid = fetchCards(client, toFetch, &error);
        if (!byUid)
            return failAll(error);
        m_cardsFetched.fetch_add(byUid->size());
        fetched = std::move(*byUid);
    }

    const QStringList photoFolders = photoFoldersOf(session.bookUid());
    for (qsizetype first = 0; first < contacts.size(); first += batchSize) {
        const qsizetype count = std::min(batchSize, contacts.size() - first);
        Cards batch;
        batch.cards = QList<QByteArray>(count);
        batch.problems = QStringList(count, QString());
        if (views)
            batch.owner = cache;
        for (qsizetype j = 0; j < count; ++j) {
            const qsizetype i = first + j;
            const std::string_view card = kept[std::size_t(i)];
            QByteArray text;
            if (!card.empty()) {
                text = views ? QByteArray::fromRawData(card.data(), qsizetype(card.size()))
                             : QByteArray(card.data(), qsizetype(card.size()));
                if (!cache->mayLinkFile(contacts[i].handle.offset, contacts[i].handle.length)) {
                    batch.cards[j] = std::move(text);
                    continue;
                }
            } else if (const auto it = fetched.constFind(contacts[i].handle.location); it != fetched.cend()) {
                text = *it;
            }
            if (text.isEmpty()) {
                batch.problems[j] = EdsContactStoreTexts::tr("no longer in the address book");
                continue;
            }
            batch.cards[j] = withServicePhotosInlined(text, photoFolders);
        }
        if (!take(first, std::move(batch)))
            return;
    }
}

std::optional<QHash<QString, QByteArray>> EdsContactStore::fetchCards(EBookClient *client, const QList<Contact> &contacts,
                                                                      QString *error) const
{
    QSet<QString> wanted;
    wanted.reserve(contacts.size());
    for (const Contact &contact : contacts)
        wanted.insert(contact.handle.location);
    QHash<QString, QByteArray> byUid;
    byUid.reserve(contacts.size());
    const auto keep = [&](GSList *found) {
        for (GSList *item = found; item; item = item->next) {
            EContact *card = E_CONTACT(item->data);
            const CardText text(card);
            const QString uid = toContact(card, text.view()).identifier;
            if (wanted.contains(uid) && !byUid.contains(uid))
                byUid.insert(uid, QByteArray(text.view().data(), qsizetype(text.view().size())));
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

    if (contacts.size() >= kWholeBookFrom) {
        // Many contacts: one request for the whole book; what was not asked for is dropped.
        GSList *found = nullptr;
        if (!fetch(e_book_query_any_field_contains(""), &found))
            return std::nullopt;
        keep(found);
    } else {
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
    }
    return byUid;
}

} // namespace pellumo
