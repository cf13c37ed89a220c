// Pellumo's private file storage: the outputs directory that exports are written into.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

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

    // Removes everything below the storage directories and keeps the directories themselves.
    // Symlinks are removed, never followed.
    void deleteAllFiles();

    // Writes `data` to the local file `url` atomically: a temporary file (`mode`, 0600 unless
    // told) in the same directory, written, flushed and fsync'ed, then renamed over the target. On
    // failure the old file is untouched, nothing is left behind, false is returned and *error
    // (when given) says what went wrong.
    static bool writeAtomically(const QUrl &url, const QByteArray &data, QString *error = nullptr,
                                unsigned mode = 0600);
};

} // namespace pellumo
