// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/addressbook/ContactCardReader.h"

#include "core/addressbook/DisplayName.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>

#include <atomic>
#include <cerrno>
#include <gcrypt.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <random>
#include <optional>
#include <thread>
#include <vector>

namespace pellumo {

namespace {

// The texts of the file store, whose message this is.
struct VcfFileContactStoreTexts
{
    Q_DECLARE_TR_FUNCTIONS(VcfFileContactStore)
};

// Closes `fd` when it is open, and marks it closed.
void closeFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Ranges of one regular file read with pread; a FIFO or device is never opened.
class RangeReader
{
public:
    RangeReader() = default;
    RangeReader(const RangeReader &) = delete;
    RangeReader &operator=(const RangeReader &) = delete;
    ~RangeReader() { close(); }

    // The bytes at [offset, offset + length) of `path`; empty when they cannot be read.
    QByteArray read(const QString &path, qint64 offset, qint64 length)
    {
        if (path != m_path) {
            close();
            m_path = path;
            const QByteArray name = QFile::encodeName(path);
            struct stat info = {};
            if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode))
                m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)))
                close();
            m_size = m_fd >= 0 ? qint64(info.st_size) : -1;
        }
        if (m_fd < 0 || offset < 0 || length <= 0 || offset > m_size || length > m_size - offset)
            return {};
        QByteArray bytes(length, Qt::Uninitialized);
        qint64 done = 0;
        while (done < length) {
            const ssize_t got = ::pread(m_fd, bytes.data() + done, std::size_t(length - done), off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return {};
            done += got;
        }
        return bytes;
    }

private:
    void close() { closeFile(m_fd); }

    QString m_path;
    int m_fd = -1;
    qint64 m_size = -1;
};

} // namespace

namespace {

void initialiseGcrypt()
{
    static const bool ready = [] {
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        return true;
    }();
    Q_UNUSED(ready);
}

// The process's fingerprint key: random, drawn once, kept in memory only.
const std::array<quint8, 16> &fingerprintKey()
{
    static const std::array<quint8, 16> key = [] {
        std::array<quint8, 16> bytes = {};
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        if (got < bytes.size()) {
            // No getrandom(): the C++ library's source of randomness (the kernel's too, on Linux).
            std::random_device device;
            for (quint8 &byte : bytes)
                byte = quint8(device());
        }
        return bytes;
    }();
    return key;
}

// One GMAC-AES context per thread, keyed once: a card's fingerprint costs a reset, the IV and
// its bytes, about a third of what SHA-256 of them cost with the CPU's SHA instructions.
class FingerprintMac
{
public:
    FingerprintMac()
    {
        initialiseGcrypt();
        if (gcry_mac_open(&m_handle, GCRY_MAC_GMAC_AES, 0, nullptr) != 0) {
            m_handle = nullptr;
            return;
        }
        if (gcry_mac_setkey(m_handle, fingerprintKey().data(), fingerprintKey().size()) != 0) {
            gcry_mac_close(m_handle);
            m_handle = nullptr;
        }
    }
    FingerprintMac(const FingerprintMac &) = delete;
    FingerprintMac &operator=(const FingerprintMac &) = delete;
    ~FingerprintMac()
    {
        if (m_handle)
            gcry_mac_close(m_handle);
    }

    bool compute(std::string_view bytes, CardFingerprint *out)
    {
        // Every message under the same IV: the tag is GHASH of the bytes plus one constant, so two
        // tags are equal exactly when the GHASH values are. Never used to authenticate anything.
        static constexpr quint8 iv[12] = {};
        std::size_t length = out->size();
        return m_handle && gcry_mac_reset(m_handle) == 0 && gcry_mac_setiv(m_handle, iv, sizeof iv) == 0 &&
               gcry_mac_write(m_handle, bytes.data(), bytes.size()) == 0 &&
               gcry_mac_read(m_handle, out->data(), &length) == 0 && length == out->size();
    }

private:
    gcry_mac_hd_t m_handle = nullptr;
};

} // namespace

CardFingerprint ContactCardReader::fingerprint(std::string_view cardBytes)
{
    thread_local FingerprintMac mac;
    CardFingerprint result = {};
    if (mac.compute(cardBytes, &result))
        return result;
    // Without GMAC (a libgcrypt built without AES, say): the first half of SHA-256, keyed the same
    // way by the process's key in front of the bytes.
    initialiseGcrypt();
    const gcry_buffer_t parts[2] = {
        {0, 0, fingerprintKey().size(), const_cast<quint8 *>(fingerprintKey().data())},
        {0, 0, cardBytes.size(), const_cast<char *>(cardBytes.data())},
    };
    std::array<quint8, 32> digest = {};
    gcry_md_hash_buffers(GCRY_MD_SHA256, 0, digest.data(), const_cast<gcry_buffer_t *>(parts), 2);
    std::copy_n(digest.begin(), result.size(), result.begin());
    return result;
}

namespace {

// The contact of one card, all but its identifier (and its fingerprint unless `fingerprint`), at
// `location` (the path, or empty for the caller to set).
Contact contactOf(const QString &location, const vcard::CardSummary &card, bool fingerprint)
{
    Contact contact;
    contact.givenName = QString::fromUtf8(card.givenName.data(), qsizetype(card.givenName.size()));
    contact.familyName = QString::fromUtf8(card.familyName.data(), qsizetype(card.familyName.size()));
    contact.handle.location = location;
    contact.handle.offset = qint64(card.offset);
    contact.handle.length = qint64(card.bytes.size());
    if (fingerprint)
        contact.handle.fingerprint = ContactCardReader::fingerprint(card.bytes);
    return contact;
}

// The second half of a large regular file, read on a thread of its own from the first card after
// the middle while the calling thread reads the first half: each takes about half the scanning and
// hashing. The calling thread's stream joins it (SummaryStream::joinAt) when it comes to that card.
class SecondHalf
{
public:
    // Files smaller than this are read in one piece: a thread costs more than it saves.
    static constexpr qint64 kMinimumSize = 1 << 20;

    // The path is held as a copy of its own: every contact of this half holds it, and a reference
    // count shared with the first half's contacts would have the two threads take turns at it.
    explicit SecondHalf(const QString &path, bool locations, bool fingerprints)
        : m_path(path.constData(), path.size()), m_location(locations ? m_path : QString()),
          m_fingerprints(fingerprints)
    {
        if (path.isEmpty())
            return;
        const QByteArray name = QFile::encodeName(path);
        struct stat info = {};
        if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < kMinimumSize)
            return;
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close();
            return;
        }
        const std::optional<std::size_t> split = cardStartNear(std::size_t(info.st_size) / 2);
        if (!split) {
            close();
            return;
        }
        m_offset = *split;
        m_info = info;
        m_thread = std::thread([this] { run(); });
    }

    SecondHalf(const SecondHalf &) = delete;
    SecondHalf &operator=(const SecondHalf &) = delete;

    ~SecondHalf()
    {
        m_cancelled = true;
        if (m_thread.joinable())
            m_thread.join();
        close();
    }

    [[nodiscard]] bool started() const { return m_thread.joinable(); }
    [[nodiscard]] std::size_t offset() const { return m_offset; }
    [[nodiscard]] bool taken() const { return m_taken; }

    // Whether `path` is still the file this half was read from, as it was: else the halves may
    // come from two files.
    [[nodiscard]] bool sameFile() const
    {
        struct stat now = {};
        return ::stat(QFile::encodeName(m_path).constData(), &now) == 0 && now.st_dev == m_info.st_dev &&
               now.st_ino == m_info.st_ino && now.st_size == m_info.st_size &&
               now.st_mtim.tv_sec == m_info.st_mtim.tv_sec && now.st_mtim.tv_nsec == m_info.st_mtim.tv_nsec;
    }

    // Waits for the second half; hands its contacts to `deliver`, in order, and says where its
    // reading stopped. Nothing (the reading stopped where it began) when it failed.
    vcard::SummaryStream::ReadAhead take(const std::function<void(Contact &&, std::string_view)> &deliver)
    {
        m_thread.join();
        m_taken = true;
        if (m_failed)
            return {m_offset, 0};
        for (Contact &contact : m_contacts)
            deliver(std::move(contact), {});
        std::deque<Contact>().swap(m_contacts);
        return m_result;
    }

private:
    // The offset of a line "BEGIN:VCARD" that follows a line "END:VCARD", the first one from
    // `from` on within a window; std::nullopt when there is none (a file of one huge card, say).
    std::optional<std::size_t> cardStartNear(std::size_t from) const
    {
        constexpr std::size_t kWindow = 256 * 1024;
        std::string window(kWindow, '\0');
        const ssize_t got = ::pread(m_fd, window.data(), kWindow, off_t(from));
        if (got <= 0)
            return std::nullopt;
        window.resize(std::size_t(got));
        for (const std::string_view boundary : {std::string_view("\nEND:VCARD\r\nBEGIN:VCARD"),
                                                std::string_view("\nEND:VCARD\nBEGIN:VCARD")}) {
            const std::size_t at = window.find(boundary);
            if (at != std::string::npos)
                return from + at + boundary.size() - 11;
        }
        return std::nullopt;
    }

    void run()
    {
        auto stream = vcard::SummaryStream::readAhead(m_offset, [this](const vcard::CardSummary &card) {
            m_contacts.push_back(contactOf(m_location, card, m_fingerprints));
        });
        m_failed = !vcard::readAheadFrom(m_fd, m_offset, *stream, [this] { return m_cancelled.load(); });
        m_result = stream->readAheadResult();
    }

    void close() { closeFile(m_fd); }

    QString m_path;
    QString m_location; // set on the contacts: the path, or empty
    bool m_fingerprints = true;
    int m_fd = -1;
    std::size_t m_offset = 0;
    struct stat m_info = {};
    std::thread m_thread;
    bool m_taken = false;
    std::atomic<bool> m_cancelled = false;
    bool m_failed = false;
    std::deque<Contact> m_contacts; // grows without moving what it holds
    vcard::SummaryStream::ReadAhead m_result;
};

} // namespace

bool ContactCardReader::read(const QString &path, vcard::FileKinds kinds, Halves halves,
                             Fingerprints fingerprints, Locations locations,
                             const std::function<void(Contact &&, std::string_view)> &deliver, QString *error)
{
    std::vector<vcard::Problem> problems;
    const bool fingerprint = fingerprints == Fingerprints::Made;
    const QString location = locations == Locations::Set ? path : QString();
    // Only the names and where each card is: the list needs no more of a card.
    vcard::SummaryStream stream(
        {}, [&](const vcard::CardSummary &card) { deliver(contactOf(location, card, fingerprint), card.bytes); },
        &problems);
    SecondHalf second(halves == Halves::TwoWhenLarge ? path : QString(), locations == Locations::Set, fingerprint);
    if (second.started())
        stream.joinAt(second.offset(), [&] { return second.take(deliver); });
    std::string reason;
    bool read = vcard::readFile(QFile::encodeName(path).toStdString(), kinds, stream, &reason);
    if (read && second.taken() && !second.sameFile()) {
        read = false;
        reason = "changed while it was being read";
    }
    logProblems(path, problems, stream.problemsLeftOut());
    if (!read && error)
        *error = QString::fromStdString(reason);
    return read;
}

namespace {

QByteArray fingerprintKeyOf(const CardFingerprint &fingerprint)
{
    return QByteArray(reinterpret_cast<const char *>(fingerprint.data()), qsizetype(fingerprint.size()));
}

} // namespace

std::optional<QList<QByteArray>> ContactCardReader::cards(const QList<Contact> &contacts, QString *error)
{
    QList<QByteArray> found(contacts.size());
    // Each card where it was read; the ones not there any more by file and fingerprint.
    QHash<QString, QHash<QByteArray, QList<qsizetype>>> moved; // by fingerprint's bytes
    QStringList movedFrom;
    {
        RangeReader file;
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            const CardHandle &handle = contacts[i].handle;
            QByteArray bytes = file.read(handle.location, handle.offset, handle.length);
            if (!bytes.isEmpty() && fingerprint(std::string_view(bytes.constData(), std::size_t(bytes.size()))) ==
                                        handle.fingerprint) {
                found[i] = std::move(bytes);
                continue;
            }
            if (!moved.contains(handle.location))
                movedFrom.append(handle.location);
            moved[handle.location][fingerprintKeyOf(handle.fingerprint)].append(i);
        }
    }
    for (const QString &path : std::as_const(movedFrom)) {
        QHash<QByteArray, QList<qsizetype>> &wanted = moved[path];
        vcard::CardStream stream(
            {},
            [&](vcard::Card &&card, std::size_t) {
                const auto it = wanted.find(fingerprintKeyOf(fingerprint(card.source)));
                if (it == wanted.end())
                    return;
                found[it->takeFirst()] = QByteArray(card.source.data(), qsizetype(card.source.size()));
                if (it->isEmpty())
                    wanted.erase(it);
            },
            nullptr);
        std::string ignored;
        (void)vcard::readFile(QFile::encodeName(path).toStdString(), vcard::FileKinds::Regular, stream, &ignored);
        if (!wanted.isEmpty()) {
            if (error)
                *error = VcfFileContactStoreTexts::tr("%1 changed since it was read; open the address book again").arg(path);
            return std::nullopt;
        }
    }
    return found;
}

void ContactCardReader::logProblems(const QString &file, const std::vector<vcard::Problem> &problems,
                                    std::size_t leftOut)
{
    const QString shown = visibleControls(file);
    for (const vcard::Problem &problem : problems) {
        qWarning().noquote() << QStringLiteral("%1:%2: %3")
                                    .arg(shown)
                                    .arg(problem.line)
                                    .arg(QString::fromStdString(problem.message));
    }
    if (leftOut > 0)
        qWarning().noquote() << QStringLiteral("%1: %2 more problems not shown").arg(shown).arg(leftOut);
}

} // namespace pellumo
