// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Pellumo's private file storage: the outputs directory that exports are written into.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <string_view>

#include <sys/types.h>

namespace pellumo {

// The directories live under $XDG_CACHE_HOME/pellumo and are created with mode 0700; files
// written there with writeAtomically() get mode 0600.
class FileSystem
{
public:
    static FileSystem &shared();

    // $XDG_CACHE_HOME/pellumo/outputs/ as a local-file URL with a trailing slash, so that
    // outputsURL().resolved(QUrl(name)) names a file inside it (the environment is read at every call).
    [[nodiscard]] QUrl outputsURL() const;

    // Creates the storage directories (0700) where missing and tightens existing ones to 0700.
    // Returns false (and warns) when a directory cannot be created.
    bool createDirectoriesIfNeeded();

    // Removes one file (or symlink; never its target). False when it could not be removed;
    // a file that does not exist counts as removed.
    bool deleteFile(const QUrl &at);

    // Removes the files Pellumo writes into the outputs directory (the export and temporaries of
    // an export that was cut short), by name, and nothing else. Every directory Pellumo owns on
    // the way there must be a real directory: nothing is removed through a symlink.
    void deleteAllFiles();

    // Writes `data` to the local file `url` atomically: a temporary file (0600, named like
    // temporaryPrefix) in the same directory, written, flushed and fsync'ed, given `mode`, then
    // renamed over the target. Temporaries that an earlier write left there when it was killed
    // are removed first. On failure the old file is untouched, nothing is left behind, false is
    // returned and *error (when given) says what went wrong.
    static bool writeAtomically(const QUrl &url, const QByteArray &data, QString *error = nullptr,
                                mode_t mode = 0600);

    // Writes `data` into the file a user named, as a careful command-line tool does:
    //   "-", /dev/stdout, /dev/stderr, /dev/fd/N   written to that descriptor, as a stream
    //   a device, a FIFO (also behind symlinks)     opened and written as a stream, never replaced
    //   a symlink                                  its target is replaced (atomically, next to it)
    //   a regular file                             replaced atomically, keeping its mode
    //   no file                                    created with mode 0600
    // A file with other hard links, or one the user may not write, is refused rather than split
    // or replaced. False with *error set when nothing could be written.
    static bool writeUserFile(const QString &path, const QByteArray &data, QString *error);

    // Where writeUserFile() puts what it writes: the file to replace (atomically, through a
    // ReplacementFile) with the mode it keeps, or a stream (a descriptor the user named, a device,
    // a FIFO) that is written to as it is. std::nullopt with *error set for a file that is refused.
    struct UserFileTarget
    {
        enum class Kind { Replace, Stream };
        Kind kind = Kind::Replace;
        QString path;     // the file to replace, links resolved; for a stream, the name to report
        int fd = -1;      // a stream named as a descriptor ("-", /dev/fd/N ...): that descriptor
        mode_t mode = 0600;
    };
    [[nodiscard]] static std::optional<UserFileTarget> resolveUserFile(const QString &path, QString *error);
    // Opens a stream target for writing: its descriptor (not to be closed) or a new one that the
    // caller closes (*owned set). -1 with *error set when it cannot be opened.
    [[nodiscard]] static int openStream(const UserFileTarget &target, bool *owned, QString *error);
    // Writes the whole of `bytes` to `fd`, again after an interrupted or short write; false (errno
    // set) when the descriptor refuses it.
    static bool writeAll(int fd, std::string_view bytes);

    // The export's file in the outputs directory.
    static inline const QString exportFileName = QStringLiteral("Contacts.vcf");
    // Temporaries of writeAtomically() are named this prefix and six letters or digits.
    static inline const char temporaryPrefix[] = ".pellumo-tmp-";
};

// A file written in the place of another, a piece at a time, as writeAtomically() writes one: a
// temporary (0600) beside the target, locked while it is written, given its mode and renamed over
// the target by commit(). Until then the target is as it was; a ReplacementFile that is destroyed
// or abandoned without commit() removes its temporary.
class ReplacementFile
{
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Creates the temporary for the local file `target`, removing stale ones of earlier writes.
    bool open(const QString &target, mode_t mode, QString *error);
    bool write(std::string_view bytes, QString *error);
    // Flushes the data to the disk (fsync); the bytes can then be read back through temporaryPath().
    bool sync(QString *error);
    // Gives the temporary its mode and its name (the target's); false, with the temporary removed,
    // when it cannot.
    bool commit(QString *error);
    // Removes the temporary; the target stays as it was.
    void abandon();

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    [[nodiscard]] const QString &target() const { return m_target; }
    [[nodiscard]] QString temporaryPath() const;

private:
    int m_fd = -1;
    int m_dirFd = -1;
    mode_t m_mode = 0600;
    QString m_target;
    QByteArray m_temporary;
};

} // namespace pellumo
