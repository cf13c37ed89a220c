// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/contactlist/ContactExporter.h"

#include "core/addressbook/DisplayName.h"
#include "core/system/FileSystem.h"

#include <QCoreApplication>

namespace pellumo {

namespace {

// The texts of this file, translated under the name of its class.
struct ContactExporterTexts
{
    Q_DECLARE_TR_FUNCTIONS(ContactExporter)
};

} // namespace

// fileName is resolved as a relative URL against the outputs folder's URL.
QUrl ContactExporter::outputFileURL()
{
    return FileSystem::shared().outputsURL().resolved(QUrl(fileName));
}

QString ContactExporter::leftOutSummary(const QList<LeftOut> &leftOut, bool plainReasons)
{
    // At most three contacts are named. For example, five left out give three "name (reason)"
    // entries plus "and 2 more", joined with "; " after "5 contacts left out:".
    constexpr qsizetype named = 3;
    QStringList entries;
    for (qsizetype i = 0; i < leftOut.size() && i < named; ++i) {
        const Contact &contact = leftOut[i].contact;
        // Translated in the ExportJob context, so it shares that text's translation.
        const QString reason = plainReasons && leftOut[i].gone
                                   ? QCoreApplication::translate("ExportJob", "no longer in the address book")
                                   : leftOut[i].reason;
        entries.append(QStringLiteral("%1 (%2)").arg(displayName(contact.givenName, contact.familyName), reason));
    }
    if (leftOut.size() > named)
        entries.append(ContactExporterTexts::tr("and %1 more").arg(leftOut.size() - named));
    // An empty list returns an empty string before any heading is added.
    if (entries.isEmpty())
        return {};
    const QString list = entries.join(QStringLiteral("; "));
    if (leftOut.size() == 1)
        return ContactExporterTexts::tr("1 contact left out: %1").arg(list);
    return ContactExporterTexts::tr("%1 contacts left out: %2").arg(leftOut.size()).arg(list);
}

// Each reason appears once, in first-seen order. For example, three contacts with two distinct
// reasons give "3 contact(s) left out: " followed by those two reasons.
QString ContactExporter::leftOutForLog(const QList<LeftOut> &leftOut)
{
    QStringList reasons;
    for (const LeftOut &entry : leftOut) {
        if (!reasons.contains(entry.reason))
            reasons.append(entry.reason);
    }
    return QStringLiteral("%1 contact(s) left out: %2").arg(leftOut.size()).arg(reasons.join(QStringLiteral("; ")));
}

} // namespace pellumo
