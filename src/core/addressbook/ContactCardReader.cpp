// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/addressbook/ContactCardReader.h"

#include "core/addressbook/DisplayName.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <gcrypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumo {

namespace {

// The texts of the file store, whose message this is.
struct VcfFileContactStoreTexts
{
    Q_DECLARE_TR_FUNCTIONS(VcfFileContactStore)
};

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
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QString m_path;
    int m_fd = -1;
    qint64 m_size = -1;
};

} // namespace

QByteArray ContactCardReader::fingerprint(std::string_view cardBytes)
{
    // SHA-256 of libgcrypt, which uses the CPU's SHA instructions: a card's bytes are hashed as
    // fast as they are scanned.
    static const bool ready = [] {
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        return true;
    }();
    Q_UNUSED(ready);
    QByteArray digest(32, Qt::Uninitialized);
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), cardBytes.data(), cardBytes.size());
    return digest;
}

bool ContactCardReader::read(const QString &path, vcard::FileKinds kinds,
                             const std::function<void(const vcard::CardSummary &, Contact &&)> &deliver,
                             QString *error)
{
    std::vector<vcard::Problem> problems;
    // Only the names and where each card is: the list needs no more of a card.
    vcard::SummaryStream stream(
        {},
        [&](const vcard::CardSummary &card) {
            Contact contact;
            contact.givenName = QString::fromStdString(card.givenName);
            contact.familyName = QString::fromStdString(card.familyName);
            contact.handle.location = path;
            contact.handle.offset = qint64(card.offset);
            contact.handle.length = qint64(card.bytes.size());
            contact.handle.fingerprint = fingerprint(card.bytes);
            deliver(card, std::move(contact));
        },
        &problems);
    std::string reason;
    const bool read = vcard::readFile(QFile::encodeName(path).toStdString(), kinds, stream, &reason);
    logProblems(path, problems, stream.problemsLeftOut());
    if (!read && error)
        *error = QString::fromStdString(reason);
    return read;
}

std::optional<QList<QByteArray>> ContactCardReader::cards(const QList<Contact> &contacts, QString *error)
{
    QList<QByteArray> found(contacts.size());
    // Each card where it was read; the ones not there any more by file and fingerprint.
    QHash<QString, QHash<QByteArray, QList<qsizetype>>> moved;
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
            moved[handle.location][handle.fingerprint].append(i);
        }
    }
    for (const QString &path : std::as_const(movedFrom)) {
        QHash<QByteArray, QList<qsizetype>> &wanted = moved[path];
        vcard::CardStream stream(
            {},
            [&](vcard::Card &&card, std::size_t) {
                const auto it = wanted.find(fingerprint(card.source));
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
