// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The formats an export can be written in, as one table: the share sheet lists it, the command
// line takes its ids, the settings store keeps an id and the export follows what a row says.
#pragma once

#include "core/vcard/VCardFormats.h"

#include <QString>
#include <QStringView>

#include <span>

namespace pellumo {

struct ExportFormat
{
    // Stable id: what the settings store keeps and `--format` takes ("3.0", "4.0", "2.1",
    // "per-contact").
    const char *id;
    vcard::Version cardVersion; // the version each card is written in
    bool onePerContact;         // a .zip with one card file per contact instead of one .vcf
    const char *fileName;       // of the exported file
    const char *mimeType;       // of the exported file, for the share sheet
    const char *labelSource;    // untranslated; label() gives the user's language
    const char *subtitleSource; // untranslated, may be empty

    [[nodiscard]] QString label() const;    // "vCard 4.0"
    [[nodiscard]] QString subtitle() const; // "works almost everywhere", or empty
    // The options of the card writer for this format.
    [[nodiscard]] vcard::WriteOptions writeOptions(bool photos) const { return {cardVersion, photos}; }
};

class ExportFormats
{
public:
    // Every format, in the order the share sheet lists them; the first is the default.
    [[nodiscard]] static std::span<const ExportFormat> all();
    [[nodiscard]] static const ExportFormat &defaultFormat();
    // The format with that id, or nullptr (an unknown id from the settings or the command line).
    [[nodiscard]] static const ExportFormat *find(QStringView id);
    // The ids joined by '|', for a usage line ("3.0|4.0|2.1|per-contact").
    [[nodiscard]] static QString idList();
};

} // namespace pellumo
