// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/addressbook/VcfFileContactStore.h"

#include "core/addressbook/ContactCardReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <thread>

namespace pellumo {

namespace {

// The texts of this file, translated under the name of its class.
struct VcfFileContactStoreTexts
{
    Q_DECLARE_TR_FUNCTIONS(VcfFileContactStore)
};

bool isFifo(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

} // namespace

VcfFileContactStore::VcfFileContactStore(QString path) : m_path(std::move(path)) {}

QString VcfFileContactStore::uri() const
{
    return QStringLiteral("file:") + m_path;
}

bool VcfFileContactStore::enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error)
{
    if (QFileInfo(m_path).isDir()) {
        if (error)
            *error = VcfFileContactStoreTexts::tr("%1 is a folder; use vdir: for a folder of vCards").arg(m_path);
        return false;
    }
    const bool stream = isFifo(m_path);
    {
        QMutexLocker lock(&m_mutex);
        m_streamCards.clear();
    }
    // Read a piece at a time: the cards' bulk (photos) is not kept. Reading and taking the contacts
    // already keep two cores busy; with more, a large file's second half is read on a third. (On
    // two cores a third thread gained nothing measurable for the window's load and cost `list` CPU
    // time and memory: the second half's contacts wait in a list of their own and are moved once
    // more.)
    const auto halves = std::thread::hardware_concurrency() > 2 ? ContactCardReader::Halves::TwoWhenLarge
                                                                : ContactCardReader::Halves::One;
    // The identifiers (the cards' ordinals) are made on the reading thread: made where the list
    // makes its display names, they would lie between them in memory and make a search's pass over
    // the names slower. The locations, one shared string, are set where the contacts are taken when
    // that side copies them (the window's load, which keeps fingerprints), so that one thread alone
    // counts the string's references; for a listing the reading thread sets them.
    const bool fingerprints = cardsReadAgain();
    const bool locationWhereTaken = fingerprints;
    int ordinal = 0;
    QString reason;
    const bool read = readAside(
        [&](const std::function<void(Contact &&)> &give) {
            return ContactCardReader::read(
                m_path, vcard::FileKinds::RegularOrStream, halves,
                fingerprints ? ContactCardReader::Fingerprints::Made : ContactCardReader::Fingerprints::Skipped,
                locationWhereTaken ? ContactCardReader::Locations::LeftEmpty : ContactCardReader::Locations::Set,
                [&](Contact &&contact, std::string_view card) {
                    contact.identifier = QString::number(++ordinal);
                    if (stream) {
                        QMutexLocker lock(&m_mutex);
                        m_streamCards.insert(contact.identifier, QByteArray(card.data(), qsizetype(card.size())));
                    }
                    give(std::move(contact));
                },
                &reason);
        },
        [&](Contact &&contact) {
            if (locationWhereTaken)
                contact.handle.location = m_path;
            deliver(std::move(contact));
        });
    if (!read && error)
        *error = VcfFileContactStoreTexts::tr("Cannot read %1: %2").arg(m_path, reason);
    return read;
}

QByteArray VcfFileContactStore::cardData(const Contact &contact, QString *error) const
{
    const std::optional<QList<QByteArray>> cards = cardData(QList<Contact>{contact}, error);
    return cards ? cards->constFirst() : QByteArray();
}

std::optional<QList<QByteArray>> VcfFileContactStore::cardData(const QList<Contact> &contacts,
                                                               QString *error) const
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_streamCards.isEmpty()) {
            QList<QByteArray> cards;
            cards.reserve(contacts.size());
            for (const Contact &contact : contacts) {
                const auto it = m_streamCards.constFind(contact.identifier);
                if (it == m_streamCards.cend() || contact.handle.location != m_path) {
                    if (error) {
                        *error = VcfFileContactStoreTexts::tr("%1 changed since it was read; open the address book again")
                                     .arg(m_path);
                    }
                    return std::nullopt;
                }
                cards.append(*it);
            }
            return cards;
        }
    }
    return ContactCardReader::cards(contacts, error);
}

} // namespace pellumo
