// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/CardArchive.h"

#include <zip.h>

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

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
    // Windows reserves these device names with any extension ("CON.txt", "nul.tar.gz").
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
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

} // namespace

namespace {

// safeName() for a name of printable ASCII (most of them), without QString's allocations.
QString safeAsciiName(const QString &displayName)
{
    std::string name = displayName.toStdString();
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
        return QStringLiteral("Contact");
    // A reserved stem is at most 7 letters (CONOUT$): only those need the full check.
    const std::size_t stem = std::min(name.find('.'), name.size());
    if (stem <= 8 && isReservedStem(QString::fromStdString(name)))
        name.insert(0, 1, '_');
    return QString::fromStdString(name);
}

} // namespace

QString CardFileNames::safeName(const QString &displayName)
{
    if (std::all_of(displayName.begin(), displayName.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; }))
        return safeAsciiName(displayName);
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
    std::string name = safeName(displayName).toStdString();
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
    int openError = 0;
    zip_t *zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, openError);
        const std::string why = zip_error_strerror(&e);
        zip_error_fini(&e);
        return fail("cannot create " + path.string() + ": " + why);
    }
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
