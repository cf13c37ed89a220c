// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/CardArchive.h"

#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumo {

namespace {

bool isForbidden(char32_t c)
{
    switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        // C0, DEL, C1, and the line and paragraph separators.
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
    }
}

bool isReservedStem(const QString &name)
{
    // Windows reserves these device names with any extension ("CON.txt", "nul.tar.gz"), all of
    // three to seven characters: a longer stem is none of them.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QStringView rawStem = QStringView(name).left(dot < 0 ? name.size() : dot).trimmed();
    if (rawStem.size() < 3 || rawStem.size() > 7)
        return false;
    const QString stem = rawStem.toString().toUpper();
    static const QSet<QString> kReserved = [] {
        QSet<QString> names = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                               QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        for (const QString &device : {QStringLiteral("COM"), QStringLiteral("LPT")}) {
            for (char d = '0'; d <= '9'; ++d)
                names.insert(device + QLatin1Char(d));
            for (char16_t sup : {u'\u00b9', u'\u00b2', u'\u00b3'})
                names.insert(device + QChar(sup));
        }
        return names;
    }();
    return kReserved.contains(stem);
}

// Leading blanks and dots and trailing blanks and dots off (Windows drops the trailing ones, a
// leading dot hides the file).
QString trimmed(QString name)
{
    qsizetype start = 0;
    while (start < name.size() && (name[start] == QLatin1Char('.') || name[start].isSpace()))
        ++start;
    qsizetype end = name.size();
    while (end > start && (name[end - 1] == QLatin1Char('.') || name[end - 1].isSpace()))
        --end;
    return name.mid(start, end - start);
}

// At most `bytes` octets of UTF-8, cut between characters.
QString truncatedUtf8(const QString &name, int bytes)
{
    if (name.size() * 3 <= bytes || name.toUtf8().size() <= bytes)
        return name;
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const QString ch = name.mid(i, pair ? 2 : 1);
        const int size = int(ch.toUtf8().size());
        if (used + size > bytes)
            break;
        out += ch;
        used += size;
        if (pair)
            ++i;
    }
    return out;
}

// Bytes for the entries, made one at a time into one buffer that all of them share (libzip reads
// an entry to its end and closes it before it opens the next).
struct Entry
{
    std::size_t index = 0;
    const CardArchive::Produce *produce = nullptr;
    std::string *failure = nullptr; // the first producer error, for the caller
    std::string *buffer = nullptr;
    std::size_t at = 0;
    zip_error_t error;
};

constexpr std::size_t kKeptBuffer = 1 << 20; // a buffer larger than this is freed after its entry

zip_int64_t entrySource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *e = static_cast<Entry *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        e->buffer->clear();
        e->at = 0;
        std::string reason;
        if (!(*e->produce)(e->index, *e->buffer, &reason)) {
            if (e->failure->empty())
                *e->failure = reason.empty() ? "contact " + std::to_string(e->index + 1) + " could not be written"
                                             : reason;
            zip_error_set(&e->error, ZIP_ER_READ, 0);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_READ: {
        const std::size_t n = std::min<std::size_t>(length, e->buffer->size() - e->at);
        std::memcpy(data, e->buffer->data() + e->at, n);
        e->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        if (e->buffer->capacity() > kKeptBuffer)
            std::string().swap(*e->buffer);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&e->error, data, length);
    case ZIP_SOURCE_FREE: // the Entry belongs to CardArchive::write
        zip_error_fini(&e->error);
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&e->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The archive's file, written through a buffer. libzip writes an entry's local header and data,
// then goes back to the header to fill in the checksum and sizes, and on to the end again: through
// a file that is a handful of system calls per entry, more than writing a small card costs. Here
// the writes land in a buffer that goes to the file in large pieces, and going back into the
// buffer is a memory copy. Like libzip's own file source, the archive is written to a temporary
// file beside `path` and renamed over it once complete, with the permissions of the file it
// replaces or else those of a new file.
struct ArchiveFile
{
    static constexpr std::size_t kFlushBytes = 1 << 20;

    std::string path;
    std::string temp;
    int fd = -1;
    std::string buffer;        // file bytes from bufferAt on, not written yet
    zip_uint64_t bufferAt = 0; // file offset of buffer[0]
    zip_uint64_t position = 0; // where the next write goes
    zip_uint64_t size = 0;     // the file's length with the buffer
    zip_error_t error;

    bool fail(int zipError, int systemError)
    {
        zip_error_set(&error, zipError, systemError);
        return false;
    }

    bool flush()
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::pwrite(fd, buffer.data() + done, buffer.size() - done, off_t(bufferAt + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(ZIP_ER_WRITE, errno);
            }
            done += std::size_t(n);
        }
        bufferAt += buffer.size();
        buffer.clear();
        return true;
    }

    void discard()
    {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            fd = -1;
        }
        buffer.clear();
    }

    bool begin()
    {
        temp = path + ".XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return fail(ZIP_ER_TMPOPEN, errno);
        buffer.reserve(kFlushBytes);
        bufferAt = position = size = 0;
        return true;
    }

    bool write(const void *data, std::size_t length)
    {
        if (position < bufferAt || position > bufferAt + buffer.size()) {
            if (!flush())
                return false;
            bufferAt = position;
        }
        const std::size_t at = std::size_t(position - bufferAt);
        if (at == buffer.size()) { // on at the end, as most writes go
            buffer.append(static_cast<const char *>(data), length);
        } else {
            if (at + length > buffer.size())
                buffer.resize(at + length);
            std::memcpy(buffer.data() + at, data, length);
        }
        position += length;
        size = std::max(size, position);
        return buffer.size() < kFlushBytes || flush();
    }

    bool commit()
    {
        if (!flush())
            return false;
        struct stat existing;
        mode_t mode;
        if (::stat(path.c_str(), &existing) == 0) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) {
            const int e = errno;
            discard();
            return fail(ZIP_ER_TMPOPEN, e);
        }
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0) {
            const int e = errno;
            ::unlink(temp.c_str());
            return fail(ZIP_ER_WRITE, e);
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            const int e = errno;
            ::unlink(temp.c_str());
            return fail(ZIP_ER_RENAME, e);
        }
        return true;
    }
};

zip_int64_t archiveFileSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *f = static_cast<ArchiveFile *>(state);
    switch (command) {
    case ZIP_SOURCE_STAT: {
        // The archive is always made anew, so there is nothing to read; but a folder, FIFO or
        // device in its place is not replaced (nor opened, which could wait for a writer).
        struct stat existing;
        if (::stat(f->path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
            zip_error_set(&f->error, ZIP_ER_OPEN, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        else
            zip_error_set(&f->error, ZIP_ER_READ, ENOENT);
        return -1;
    }
    case ZIP_SOURCE_BEGIN_WRITE:
        return f->begin() ? 0 : -1;
    case ZIP_SOURCE_WRITE:
        return f->write(data, std::size_t(length)) ? zip_int64_t(length) : -1;
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(f->position, f->size, data, length, &f->error);
        if (to < 0)
            return -1;
        f->position = zip_uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(f->position);
    case ZIP_SOURCE_COMMIT_WRITE:
        return f->commit() ? 0 : -1;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        f->discard();
        return 0;
    case ZIP_SOURCE_REMOVE:
        if (::unlink(f->path.c_str()) != 0 && errno != ENOENT) {
            zip_error_set(&f->error, ZIP_ER_REMOVE, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, data, length);
    case ZIP_SOURCE_FREE:
        f->discard();
        zip_error_fini(&f->error);
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // libzip opens only sources that say they can be read and sought; reading is never asked
        // for, as the file is reported missing.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK,
                                              ZIP_SOURCE_TELL, ZIP_SOURCE_STAT, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                                              ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_ERROR,
                                              ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

namespace {

// isReservedStem() for a name of printable ASCII: the stem before the first dot, blanks trimmed,
// compared without case. (The superscript digits of COM¹ and LPT³ are not ASCII.)
bool isReservedAsciiStem(std::string_view name)
{
    std::string_view stem = name.substr(0, std::min(name.find('.'), name.size()));
    while (!stem.empty() && stem.front() == ' ')
        stem.remove_prefix(1);
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    if (stem.size() < 3 || stem.size() > 7)
        return false;
    char upper[8] = {};
    for (std::size_t i = 0; i < stem.size(); ++i)
        upper[i] = stem[i] >= 'a' && stem[i] <= 'z' ? char(stem[i] - 'a' + 'A') : stem[i];
    const std::string_view u(upper, stem.size());
    if (u == "CON" || u == "PRN" || u == "AUX" || u == "NUL" || u == "CONIN$" || u == "CONOUT$")
        return true;
    return u.size() == 4 && (u.substr(0, 3) == "COM" || u.substr(0, 3) == "LPT") && u[3] >= '0' && u[3] <= '9';
}

// Whether safeName() can work on the name's UTF-8 as it is (most names), without QString's
// allocations: each character printable ASCII or from U+00A1 to U+02FF. Such a name is in NFC
// already (no character below U+0300 changes in it, nor combines with another), none of its
// characters is forbidden or a blank other than ' ', and only ASCII ones can spell a reserved
// device name, except the superscript digits of COM\u00b9 and LPT\u00b3, which are left to the
// general path.
bool isSimple(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7f) || (u >= 0xa1 && u < 0x300 && u != 0xb2 && u != 0xb3 && u != 0xb9);
    });
}

bool isPrintableAscii(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// safeName() of a name that isSimple(), in UTF-8.
std::string safeSimpleName(const QString &displayName, bool ascii)
{
    std::string name;
    if (ascii) {
        name.resize(std::size_t(displayName.size()));
        for (qsizetype i = 0; i < displayName.size(); ++i)
            name[std::size_t(i)] = char(displayName[i].unicode());
    } else {
        const QByteArray utf8 = displayName.toUtf8();
        name.assign(utf8.constData(), std::size_t(utf8.size()));
    }
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x80 && isForbidden(char32_t(c)))
            c = '_';
    const auto trim = [](std::string &n) {
        const std::size_t start = n.find_first_not_of(". ");
        if (start == std::string::npos) {
            n.clear();
            return;
        }
        n.erase(0, start);
        n.erase(n.find_last_not_of(". ") + 1);
    };
    trim(name);
    if (name.size() > std::size_t(CardFileNames::kMaxNameBytes)) {
        std::size_t cut = std::size_t(CardFileNames::kMaxNameBytes);
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) // not inside a character
            --cut;
        name.resize(cut);
        trim(name);
    }
    if (name.empty())
        return "Contact";
    if (isReservedAsciiStem(name))
        name.insert(0, 1, '_');
    return name;
}

} // namespace

QString CardFileNames::safeName(const QString &displayName)
{
    if (isSimple(displayName))
        return QString::fromStdString(safeSimpleName(displayName, isPrintableAscii(displayName)));
    const QString nfc = displayName.normalized(QString::NormalizationForm_C);
    QString clean;
    clean.reserve(nfc.size());
    for (qsizetype i = 0; i < nfc.size(); ++i) {
        char32_t c = nfc[i].unicode();
        if (nfc[i].isHighSurrogate() && i + 1 < nfc.size() && nfc[i + 1].isLowSurrogate()) {
            clean += nfc.mid(i, 2);
            ++i;
            continue;
        }
        if (nfc[i].isSurrogate()) // unpaired: not representable in UTF-8
            c = '_';
        clean += isForbidden(c) ? QChar(u'_') : QChar(char16_t(c));
    }
    QString name = trimmed(truncatedUtf8(trimmed(clean), kMaxNameBytes));
    if (name.isEmpty())
        name = QStringLiteral("Contact");
    if (isReservedStem(name))
        name = QLatin1Char('_') + name;
    return name;
}

namespace {

// The name as file systems that ignore case compare it: simple case folding (per character, so
// folding a name and a suffix apart is folding them together), in UTF-8.
std::string folded(const std::string &name)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        return QString::fromStdString(name).toCaseFolded().toStdString();
    std::string out = name;
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

} // namespace

std::string CardFileNames::add(const QString &displayName)
{
    std::string name = isSimple(displayName) ? safeSimpleName(displayName, isPrintableAscii(displayName))
                                             : safeName(displayName).toStdString();
    std::string key = folded(name);
    // Each name given holds the suffix to try next when it is asked for again.
    const auto [given, isNew] = taken_.try_emplace(std::move(key), 2);
    if (isNew)
        return name + ".vcf";
    // (Elements stay where they are when the table grows; iterators do not.)
    const std::string &base = given->first;
    int &next = given->second;
    std::string suffix;
    std::string candidate;
    do {
        suffix = " (" + std::to_string(next++) + ")";
        candidate = base;
        candidate += suffix;
    } while (!taken_.try_emplace(std::move(candidate), 2).second);
    name += suffix;
    name += ".vcf";
    return name;
}

bool CardArchive::write(const std::filesystem::path &path, const std::vector<std::string> &entryNames,
                        const Produce &produce, std::string *error, const std::function<bool()> &cancelled)
{
    const auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        return false;
    };
    if (entryNames.empty()) // libzip removes an archive with no entries instead of writing it
        return fail("no contacts to write");
    auto *file = new ArchiveFile;
    file->path = path.string();
    zip_error_init(&file->error);
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t *archive = zip_source_function_create(archiveFileSource, file, &openError);
    zip_t *zip = archive ? zip_open_from_source(archive, ZIP_CREATE | ZIP_TRUNCATE, &openError) : nullptr;
    if (!zip) {
        if (archive)
            zip_source_free(archive);
        else
            archiveFileSource(file, nullptr, 0, ZIP_SOURCE_FREE);
        const std::string why = zip_error_strerror(&openError);
        zip_error_fini(&openError);
        return fail("cannot create " + path.string() + ": " + why);
    }
    zip_error_fini(&openError);
    std::string failure;
    std::string buffer;
    // Outlives `zip`, whose sources point into it.
    std::vector<Entry> entries(entryNames.size());
    for (std::size_t i = 0; i < entryNames.size(); ++i) {
        Entry *entry = &entries[i];
        entry->index = i;
        entry->produce = &produce;
        entry->failure = &failure;
        entry->buffer = &buffer;
        zip_error_init(&entry->error);
        zip_source_t *source = zip_source_function(zip, entrySource, entry);
        if (!source) {
            zip_error_fini(&entry->error);
            zip_discard(zip);
            return fail("cannot add a card to the archive");
        }
        const zip_int64_t index = zip_file_add(zip, entryNames[i].c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            const std::string why = zip_strerror(zip);
            zip_source_free(source);
            zip_discard(zip);
            return fail("cannot add " + entryNames[i] + " to the archive: " + why);
        }
        // Stored, not deflated: zlib's set-up for each entry costs more than writing a small
        // card (eight times the whole 3.0 export for 100,000 cards), and what a contact book
        // holds that is big, photos, is JPEG already.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (cancelled)
        zip_register_cancel_callback_with_state(
            zip, [](zip_t *, void *state) { return (*static_cast<const std::function<bool()> *>(state))() ? 1 : 0; },
            nullptr, const_cast<std::function<bool()> *>(&cancelled));
    if (zip_close(zip) != 0) {
        const bool wasCancelled = zip_error_code_zip(zip_get_error(zip)) == ZIP_ER_CANCELLED;
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        if (wasCancelled)
            return fail("cancelled");
        return fail(failure.empty() ? "cannot write " + path.string() + ": " + why : failure);
    }
    return true;
}

namespace {

constexpr std::string_view kScratchPrefix = ".pellumo-export-";
constexpr std::string_view kSpoolName = "cards";
constexpr std::string_view kArchiveName = "Contacts.zip";

// What mkstemp() and mkdtemp() put in place of "XXXXXX".
bool isTempSuffix(std::string_view s)
{
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

bool isScratchName(std::string_view name)
{
    return name.size() == kScratchPrefix.size() + 6 && name.substr(0, kScratchPrefix.size()) == kScratchPrefix &&
           isTempSuffix(name.substr(kScratchPrefix.size()));
}

// The names an export gives the files in its folder: the spool, the archive, and the archive's
// temporary file while it is written.
bool isScratchEntry(std::string_view name)
{
    if (name == kSpoolName || name == kArchiveName)
        return true;
    return name.size() == kArchiveName.size() + 7 && name.substr(0, kArchiveName.size()) == kArchiveName &&
           name[kArchiveName.size()] == '.' && isTempSuffix(name.substr(kArchiveName.size() + 1));
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Removes the folder `name` in `parentFd` if it is a stale scratch folder (see removeStale()).
bool removeIfStale(int parentFd, const char *name)
{
    struct stat before;
    if (::fstatat(parentFd, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(before.st_mode) ||
        before.st_uid != ::geteuid() || (before.st_mode & 07777) != 0700)
        return false;
    const int folder = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct Closer
    {
        int fd;
        ~Closer() { closeQuietly(fd); }
    } closer{folder};
    struct stat opened;
    if (::fstat(folder, &opened) != 0 || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
        return false; // replaced in between
    // In use: its export holds the lock until the folder is gone.
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0)
        return false;
    // Held now, so no export can be making it: a maker that locks it after this finds it gone
    // and makes another.
    const int listFd = ::dup(folder);
    if (listFd < 0)
        return false;
    DIR *list = ::fdopendir(listFd);
    if (!list) {
        ::close(listFd);
        return false;
    }
    std::vector<std::string> entries;
    bool onlyOurs = true;
    while (const dirent *entry = ::readdir(list)) {
        const std::string_view n = entry->d_name;
        if (n == "." || n == "..")
            continue;
        struct stat st;
        if (!isScratchEntry(n) || ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            onlyOurs = false;
            break;
        }
        entries.emplace_back(n);
    }
    ::closedir(list);
    if (!onlyOurs)
        return false;
    for (const std::string &entry : entries)
        if (::unlinkat(folder, entry.c_str(), 0) != 0 && errno != ENOENT)
            return false;
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

ScratchFolder::~ScratchFolder()
{
    closeQuietly(m_spool);
    if (!m_path.isEmpty())
        QDir(QFile::decodeName(m_path)).removeRecursively();
    closeQuietly(m_folder); // the lock goes last, once the folder is gone
}

bool ScratchFolder::create(const QString &parent, QString *error)
{
    const auto failed = [&](const QString &what, int e) {
        *error = QStringLiteral("Could not create %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(e)));
        return false;
    };
    // A folder just made and not locked yet looks stale to another export's removeStale(),
    // which may take it away first: then it is made again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray pattern = QFile::encodeName(QDir(parent).filePath(QString::fromLatin1(kScratchPrefix) + "XXXXXX"));
        if (!::mkdtemp(pattern.data())) // mode 0700
            return failed(QStringLiteral("a folder in %1").arg(parent), errno);
        const int folder = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            if (errno == ENOENT)
                continue;
            const int e = errno;
            ::rmdir(pattern.constData());
            return failed(QFile::decodeName(pattern), e);
        }
        int locked;
        while ((locked = ::flock(folder, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat held;
        struct stat named;
        if (locked != 0 || ::fstat(folder, &held) != 0) {
            const int e = errno;
            ::close(folder);
            ::rmdir(pattern.constData());
            return failed(QFile::decodeName(pattern), e);
        }
        if (held.st_nlink == 0 || ::lstat(pattern.constData(), &named) != 0 || named.st_dev != held.st_dev ||
            named.st_ino != held.st_ino) {
            ::close(folder); // removed before the lock was taken
            continue;
        }
        m_path = pattern;
        m_folder = folder;
        m_spool = ::openat(folder, kSpoolName.data(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_spool < 0)
            return failed(QFile::decodeName(m_path + "/" + QByteArray(kSpoolName.data())), errno);
        ::unlinkat(folder, kSpoolName.data(), 0);
        return true;
    }
    return failed(QStringLiteral("a folder in %1").arg(parent), EAGAIN);
}

std::filesystem::path ScratchFolder::archivePath() const
{
    return std::filesystem::path(m_path.toStdString()) / std::string(kArchiveName);
}

QString ScratchFolder::path() const
{
    return QFile::decodeName(m_path);
}

int ScratchFolder::removeStale(const QString &parent)
{
    const QByteArray encoded = QFile::encodeName(parent);
    const int parentFd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return 0;
    const int listFd = ::dup(parentFd);
    DIR *list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!list) {
        closeQuietly(listFd);
        ::close(parentFd);
        return 0;
    }
    std::vector<std::string> candidates;
    while (const dirent *entry = ::readdir(list))
        if (isScratchName(entry->d_name))
            candidates.emplace_back(entry->d_name);
    ::closedir(list);
    int removed = 0;
    for (const std::string &name : candidates)
        removed += removeIfStale(parentFd, name.c_str()) ? 1 : 0;
    ::close(parentFd);
    return removed;
}

} // namespace pellumo
