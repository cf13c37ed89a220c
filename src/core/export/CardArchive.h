// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One file per contact: a zip of vCard files named after the contacts, for the CardDAV servers
// and web address books that take one card per file.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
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
    std::unordered_map<std::string, int> taken_; // the names given, case-folded: the suffix to try next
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

// A folder of an export's own beside its target, `.pellumo-export-XXXXXX` (mode 0700), for a
// zip's making: a spool file for the cards (open and already unlinked) and the archive. The
// folder is held under an exclusive flock(2) for as long as the object lives and removed with
// what it holds when the object goes. A process that is killed keeps no lock, so what it leaves
// behind can be told from a folder still in use: removeStale() takes such folders away.
class ScratchFolder
{
public:
    ScratchFolder() = default;
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // Makes the folder in `parent` (beside the target: a phone's /tmp is often memory) with its
    // spool file; false with *error set when it cannot.
    bool create(const QString &parent, QString *error);
    [[nodiscard]] int spool() const { return m_spool; }
    [[nodiscard]] std::filesystem::path archivePath() const;
    [[nodiscard]] QString path() const;

    // Removes from `parent` the folders that exports left when they were killed, and nothing
    // else: a folder (not a link to one) named like ours, owned by this user, of mode 0700, that
    // no process holds locked, and that holds only what an export puts there (the spool file,
    // the archive and the archive's temporary file). Returns how many it removed.
    static int removeStale(const QString &parent);

private:
    QByteArray m_path;
    int m_folder = -1; // held locked
    int m_spool = -1;
};

} // namespace pellumo
