// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/addressbook/VdirContactStore.h"

#include "core/addressbook/ContactCardReader.h"
#include "core/addressbook/DisplayName.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace pellumo {

namespace {

// The texts of this file, translated under the name of its class.
struct VdirContactStoreTexts
{
    Q_DECLARE_TR_FUNCTIONS(VdirContactStore)
};

} // namespace

VdirContactStore::VdirContactStore(QString folder, bool missingIsEmpty)
    : m_folder(std::move(folder)), m_missingIsEmpty(missingIsEmpty)
{
}

QString VdirContactStore::uri() const
{
    return QStringLiteral("vdir:") + m_folder;
}

bool VdirContactStore::enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error)
{
    const QFileInfo folderInfo(m_folder);
    if (!folderInfo.exists()) {
        if (m_missingIsEmpty)
            return true;
        if (error)
            *error = VdirContactStoreTexts::tr("The address book folder %1 does not exist").arg(m_folder);
        return false;
    }
    if (!folderInfo.isDir()) {
        if (error)
            *error = VdirContactStoreTexts::tr("%1 is not a folder; use file: for a single vCard file").arg(m_folder);
        return false;
    }
    if (!folderInfo.isReadable() || !folderInfo.isExecutable()) {
        if (error)
            *error = VdirContactStoreTexts::tr("The address book folder %1 cannot be read: permission denied").arg(m_folder);
        return false;
    }

    const QDir folder(m_folder);
    // Everything with a vCard name is listed, so that what cannot be read is reported (System:
    // FIFOs, sockets, devices and dangling symbolic links).
    const QStringList all = folder.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return readAside(
        [&](const std::function<void(Contact &&)> &give) {
            QList<Contact> fromFile;
            for (const QString &name : all) {
                if (name.startsWith(QLatin1Char('.')))
                    continue; // editors' and sync tools' temporary files
                const QString path = folder.filePath(name);
                // Every card of the file: the first is named by the file, the others "NAME#2",
                // "NAME#3" ... A file that cannot be read, or is no regular file, is skipped like a
                // malformed card.
                fromFile.clear();
                QString reason;
                const bool read = ContactCardReader::read(
                    path, vcard::FileKinds::Regular, ContactCardReader::Halves::One,
                    [&](Contact &&contact, std::string_view) {
                        contact.identifier = fromFile.isEmpty()
                                                 ? name
                                                 : name + QLatin1Char('#') + QString::number(fromFile.size() + 1);
                        fromFile.append(std::move(contact));
                    },
                    &reason);
                if (!read) {
                    qWarning().noquote() << QStringLiteral("%1: %2, skipped").arg(visibleControls(path), reason);
                    continue;
                }
                for (Contact &contact : fromFile)
                    give(std::move(contact));
            }
            return true;
        },
        deliver);
}

QByteArray VdirContactStore::cardData(const Contact &contact, QString *error) const
{
    const std::optional<QList<QByteArray>> cards = ContactCardReader::cards(QList<Contact>{contact}, error);
    return cards ? cards->constFirst() : QByteArray();
}

std::optional<QList<QByteArray>> VdirContactStore::cardData(const QList<Contact> &contacts, QString *error) const
{
    return ContactCardReader::cards(contacts, error);
}

} // namespace pellumo
