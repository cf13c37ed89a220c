// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One file per contact: a zip of vCard files named after the contacts, for the CardDAV servers
// and web address books that take one card per file.
#pragma once

#include <QString>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pellumo {

// Names for the card files of one archive. Each is safe on every file system a user may unpack
// it on: no / \ : * ? " < > |, no control characters, no leading dot, no trailing dot or blank,
// no name that Windows reserves for a device (CON, NUL, COM1 ...), at most kMaxNameBytes octets
// of UTF-8 before its " (2)" and ".vcf", and unique among the names given before even where
// names are compared without case or in another Unicode normalization (NFC, ready for NFD file
// systems).
class CardFileNames
{
public:
    static constexpr int kMaxNameBytes = 80;

    // The file name ("Zoë Müller.vcf", "Zoë Müller (2).vcf") for a contact of that display name.
    [[nodiscard]] std::string add(const QString &displayName);
    // The display name as a file name without the uniqueness suffix and extension.
    [[nodiscard]] static QString safeName(const QString &displayName);

private:
    std::unordered_set<std::string> taken_;           // the names given, case-folded
    std::unordered_map<std::string, int> nextNumber_; // per case-folded name: the suffix to try next
};

class CardArchive
{
public:
    // Makes entry `index`'s bytes in `card` (cleared before); false with *error set stops the
    // archive.
    using Produce = std::function<bool(std::size_t index, std::string &card, std::string *error)>;

    // Writes a zip at `path` with one entry per name, in order; each entry's bytes are asked of
    // `produce` when libzip writes that entry, one entry at a time and in order, so memory holds
    // one card. The zip is written beside `path` and renamed over it when complete: on a
    // failure or when `cancelled` returns true, an existing file at `path` stays as it was and
    // nothing else is left. Entries are stored (not deflated) and stamped with the current time.
    [[nodiscard]] static bool write(const std::filesystem::path &path, const std::vector<std::string> &entryNames,
                                    const Produce &produce, std::string *error,
                                    const std::function<bool()> &cancelled = {});
};

} // namespace pellumo
