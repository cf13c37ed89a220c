// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared by the export tests: a vdir built from the real vCards, and readers that check an exported
// file against the cards that went into it.
#pragma once

#include "core/vcard/VCardSerialization.h"

#include <libebook-contacts/libebook-contacts.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "vcard/SharedCards.h"

#include <algorithm>

namespace pellumo::test {

// Writes every card of the shared real-world vCards into its own file of `folder` (a vdir). Returns
// the number of cards the vdir then holds: a vCard 2.1 card with cards nested in it holds them too.
inline int buildVdirFromSharedVCards(const QString &folder)
{
    QDir().mkpath(folder);
    int written = 0;
    int held = 0;
    for (const QString &file : sharedVCardFiles()) {
        const vcard::ParseResult parsed =
            vcard::VCardSerialization::parseFile(QFile::encodeName(file).toStdString());
        for (const vcard::Card &card : parsed.cards) {
            QFile out(folder + QStringLiteral("/card-%1.vcf").arg(written++, 4, 10, QLatin1Char('0')));
            if (!out.open(QIODevice::WriteOnly))
                return -1;
            out.write(card.source.data(), qint64(card.source.size()));
            held += int(vcard::VCardSerialization::parse(card.source).cards.size());
        }
    }
    return held;
}

// The property names of a card, upper-case, group-qualified, VERSION left out, sorted.
inline QString propertyNames(const vcard::Card &card)
{
    QStringList names;
    for (const vcard::Property &p : card.properties()) {
        QString name = QString::fromStdString(p.name);
        if (!p.group.empty())
            name = QString::fromStdString(p.group).toUpper() + QLatin1Char('.') + name;
        names << name;
    }
    names.sort();
    return names.join(QLatin1Char(' '));
}

// The same, as the GNOME parser reads each card of `file`. The file is cut into cards at its
// END:VCARD lines (continuation lines of a folded value start with a space, so the cut is exact).
inline QStringList gnomePropertyNames(const QByteArray &file)
{
    QStringList cards;
    qsizetype start = 0;
    const QByteArray end("END:VCARD\r\n");
    while (start < file.size()) {
        const qsizetype at = file.indexOf(end, start);
        if (at < 0)
            break;
        const QByteArray one = file.mid(start, at + end.size() - start);
        start = at + end.size();
        EVCard *vcard = e_vcard_new_from_string(one.constData());
        QStringList names;
        for (GList *a = e_vcard_get_attributes(vcard); a; a = a->next) {
            auto *attr = static_cast<EVCardAttribute *>(a->data);
            QString name = QString::fromUtf8(e_vcard_attribute_get_name(attr)).toUpper();
            if (name == QLatin1String("VERSION"))
                continue;
            if (const char *group = e_vcard_attribute_get_group(attr))
                name = QString::fromUtf8(group).toUpper() + QLatin1Char('.') + name;
            names << name;
        }
        g_object_unref(vcard);
        names.sort();
        cards << names.join(QLatin1Char(' '));
    }
    return cards;
}

// The same, as python3-vobject reads `path`. Empty with *error set when it could not.
inline QStringList vobjectPropertyNames(const QString &path, QString *error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELLUMO_SOURCE_DIR "/tests/export/readback_vobject.py"), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        *error = QString::fromLocal8Bit(python.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The same with ical.js (installed from the npm registry into tests/oracles by
// scripts/install-deps.sh).
inline QStringList icaljsPropertyNames(const QString &path, QString *error)
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(PELLUMO_SOURCE_DIR "/tests/oracles/readback_icaljs.mjs"), path});
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        *error = QStringLiteral("node: ") + node.errorString() + QLatin1Char(' ') +
                 QString::fromLocal8Bit(node.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(node.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace pellumo::test
