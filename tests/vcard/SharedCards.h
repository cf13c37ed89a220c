// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every card of the shared real-world vCard files, read by our reader, files in name order.
#pragma once

#include "core/vcard/VCardSerialization.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <vector>

namespace pellumo::test {

// The shared real-world vCard files, in name order.
inline QStringList sharedVCardFiles()
{
    QDirIterator it(QStringLiteral(PELLUMO_SHARED_VCARDS), {QStringLiteral("*.vcf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

inline std::vector<vcard::Card> sharedCards()
{
    std::vector<vcard::Card> cards;
    for (const QString &file : sharedVCardFiles())
        for (vcard::Card &card : vcard::VCardSerialization::parseFile(QFile::encodeName(file).toStdString()).cards)
            cards.push_back(std::move(card));
    return cards;
}

} // namespace pellumo::test
