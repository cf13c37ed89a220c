// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/CardArchive.h"

#include <zip.h>

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <fcntl.h>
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

// Bytes for the entries, made one at a time.
struct Entry
{
    std::size_t index;
    const CardArchive::Produce *produce;
    std::string *failure; // the first producer error, for the caller
    std::string bytes;
    std::size_t at = 0;
    zip_error_t error;
};

zip_int64_t entrySource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *e = static_cast<Entry *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        e->bytes.clear();
        e->at = 0;
        std::string reason;
        if (!(*e->produce)(e->index, e->bytes, &reason)) {
            if (e->failure->empty())
                *e->failure = reason.empty() ? "contact " + std::to_string(e->index + 1) + " could not be written"
                                             : reason;
            zip_error_set(&e->error, ZIP_ER_READ, 0);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_READ: {
        const std::size_t n = std::min<std::size_t>(length, e->bytes.size() - e->at);
        std::memcpy(data, e->bytes.data() + e->at, n);
        e->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        std::string().swap(e->bytes);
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
    case ZIP_SOURCE_FREE:
        zip_error_fini(&e->error);
        delete e;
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
        if (at + length > buffer.size())
            buffer.resize(at + length);
        std::memcpy(buffer.data() + at, data, length);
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

// safeName() for a name of printable ASCII (most of them), without QString's allocations.
bool isPrintableAscii(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

std::string safeAsciiName(const QString &displayName)
{
    std::string name = displayName.toLatin1().toStdString();
    for (char &c : name)
        if (isForbidden(char32_t(c)))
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
        name.resize(std::size_t(CardFileNames::kMaxNameBytes));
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
    if (isPrintableAscii(displayName))
        return QString::fromLatin1(safeAsciiName(displayName));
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
    std::string name =
        isPrintableAscii(displayName) ? safeAsciiName(displayName) : safeName(displayName).toStdString();
    const std::string key = folded(name);
    if (taken_.insert(key).second)
        return name + ".vcf";
    int &next = nextNumber_[key];
    next = std::max(next, 2);
    std::string suffix;
    do {
        suffix = " (" + std::to_string(next++) + ")";
    } while (!taken_.insert(key + suffix).second);
    return name + suffix + ".vcf";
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
    for (std::size_t i = 0; i < entryNames.size(); ++i) {
        auto *entry = new Entry{i, &produce, &failure, {}, 0, {}};
        zip_error_init(&entry->error);
        zip_source_t *source = zip_source_function(zip, entrySource, entry);
        if (!source) {
            zip_error_fini(&entry->error);
            delete entry;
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

} // namespace pellumo
