// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/ExportFormats.h"

#include <QCoreApplication>

namespace pellumo {

namespace {

// Row order is the share sheet's order and row 0 is the default. Ids must stay distinct because
// find() returns the first match. Each subtitleSource must point to a string, "" for none, because
// subtitle() dereferences it.
constexpr ExportFormat kFormats[] = {
    {"3.0", vcard::Version::V30, false, "Contacts.vcf", "text/vcard", QT_TRANSLATE_NOOP("ExportFormats", "vCard 3.0"),
     QT_TRANSLATE_NOOP("ExportFormats", "works almost everywhere")},
    {"4.0", vcard::Version::V40, false, "Contacts.vcf", "text/vcard", QT_TRANSLATE_NOOP("ExportFormats", "vCard 4.0"),
     ""},
    {"2.1", vcard::Version::V21, false, "Contacts.vcf", "text/x-vcard",
     QT_TRANSLATE_NOOP("ExportFormats", "vCard 2.1 — older phones and car kits"), ""},
    // CardDAV servers and web address books that take one card per file get 3.0 cards.
    {"per-contact", vcard::Version::V30, true, "Contacts.zip", "application/zip",
     QT_TRANSLATE_NOOP("ExportFormats", "One file per contact"), ""},
};

} // namespace

QString ExportFormat::label() const
{
    // The context "ExportFormats" must match the one given to QT_TRANSLATE_NOOP in the table;
    // without a matching translation the source text itself comes back.
    return QCoreApplication::translate("ExportFormats", labelSource);
}

QString ExportFormat::subtitle() const
{
    // An empty source, as in the 4.0 row, gives an empty QString with no translation lookup.
    return *subtitleSource ? QCoreApplication::translate("ExportFormats", subtitleSource) : QString();
}

std::span<const ExportFormat> ExportFormats::all()
{
    // The array converts to a span over its four rows, valid for the whole process since the table
    // is static.
    return kFormats;
}

const ExportFormat &ExportFormats::defaultFormat()
{
    return kFormats[0];
}

const ExportFormat *ExportFormats::find(QStringView id)
{
    // Linear scan with an exact, case-sensitive match: "3.0" finds the first row, while "3" or
    // "3.0 " finds nothing. The returned pointer points into the static table.
    for (const ExportFormat &format : kFormats)
        if (id == QLatin1String(format.id))
            return &format;
    return nullptr;
}

QString ExportFormats::idList()
{
    QString out;
    for (const ExportFormat &format : kFormats) {
        // The separator goes only before the second and later ids, so there is no leading or
        // trailing '|'.
        if (!out.isEmpty())
            out += QLatin1Char('|');
        out += QLatin1String(format.id);
    }
    return out;
}

} // namespace pellumo
