// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/FileSystem.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumo {

namespace {

// The cache home is read through QStandardPaths at each call, so a changed environment moves the
// root; with a cache home of ~/.cache the root is ~/.cache/pellumo.
QString storageRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/pellumo");
}

QString outputsPath()
{
    return storageRoot() + QStringLiteral("/outputs");
}

// Makes one level only, so callers must create the parent first. EEXIST is accepted so that an
// existing entry goes on to the checks below.
bool makePrivateDirectory(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning().noquote() << "Could not create" << path << ":" << std::strerror(errno);
        return false;
    }
    struct stat st;
    // lstat, not stat: a symlink in the directory's place is not a directory here, so the link is
    // refused rather than followed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        qWarning().noquote() << path << "exists and is not a directory";
        return false;
    }
    // The 07777 mask also covers the setuid, setgid and sticky bits. For example, 0755 or 01700 is
    // chmodded to 0700, and an exact 0700 skips the chmod.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qWarning().noquote() << "Could not make" << path << "private:" << std::strerror(errno);
        return false;
    }
    return true;
}

// Reads errno at call time, so it must run before any other call can change errno. For example,
// ("Could not open the folder", "/x") gives "Could not open the folder /x: No such file or
// directory".
QString errnoText(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

// A function-local static is built once, on the first call, and C++ makes that initialisation
// thread-safe.
FileSystem &FileSystem::shared()
{
    static FileSystem instance;
    return instance;
}

QUrl FileSystem::outputsURL() const
{
    // The trailing slash makes QUrl::resolved() keep the last segment "outputs" instead of
    // replacing it.
    return QUrl::fromLocalFile(outputsPath() + QLatin1Char('/'));
}

bool FileSystem::createDirectoriesIfNeeded()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The cache home is made with default permissions; only Pellumo's own two levels are made
    // private below.
    if (!QDir().mkpath(cache)) {
        qWarning().noquote() << "Could not create" << cache;
        return false;
    }
    // Root before outputs, because makePrivateDirectory makes one level. The && skips outputs when
    // the root fails.
    return makePrivateDirectory(storageRoot()) && makePrivateDirectory(outputsPath());
}

bool FileSystem::deleteFile(const QUrl &at)
{
    if (!at.isLocalFile())
        return false;
    const QByteArray native = QFile::encodeName(at.toLocalFile());
    // unlink removes a symlink itself. ENOENT counts as success, so deleting a file twice returns
    // true both times.
    if (::unlink(native.constData()) == 0 || errno == ENOENT)
        return true;
    qWarning().noquote() << "Could not delete" << at.toLocalFile() << ":" << std::strerror(errno);
    return false;
}

namespace {

// The six 'X' that mkostemp replaces in ReplacementFile::open, and the length isTemporaryName
// expects after the prefix.
constexpr int kTemporaryLetters = 6;
// A temporary older than this whose writer holds no lock on it is left from a write that died.
constexpr int kStaleAfterSeconds = 60;
// Exports before temporaries had a name of their own were written through ".Contacts.vcf.XXXXXX".
const char kOldTemporaryPrefix[] = ".Contacts.vcf.";

// The name must be exactly the prefix plus six ASCII letters or digits. For example,
// ".pellumo-tmp-a1B2c3" (13 + 6 octets) matches, while ".pellumo-tmp-a1B2c" and
// ".pellumo-tmp-a1B2c3.x" do not.
bool isTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + qsizetype(prefix.size()), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Closes its descriptor on scope exit. Copying is deleted so that one descriptor is never closed
// twice.
struct Fd
{
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

// Removes the temporaries named like `prefix` in the directory `dirFd` that nobody is writing: a
// writer holds a lock on its temporary until it has renamed it. Only regular files of this user,
// older than `minAgeSeconds`, are removed; links are never followed.
void removeStaleTemporaries(int dirFd, std::string_view prefix, int minAgeSeconds)
{
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // listed and `dirFd` stays open for the caller.
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    ::rewinddir(dir); // the descriptor is shared with `dirFd`: start from the top
    // `now` is taken once. A file whose mtime is later than `now` gives a negative age and is
    // skipped even with a minimum age of 0; a file 30 s old is skipped at 60.
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        // O_NOFOLLOW makes the open fail on a symlink, and O_NONBLOCK keeps a FIFO with the name
        // from blocking the open.
        const Fd file(::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat st;
        // The non-blocking lock fails while a writer still holds the one ReplacementFile::open
        // takes, so a temporary in use is skipped. Our own lock lasts until `file` closes, after
        // the unlink.
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            now - st.st_mtime < minAgeSeconds || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) != 0)
            qWarning().noquote() << "Could not delete" << QFile::decodeName(entry->d_name) << ":" << std::strerror(errno);
    }
    ::closedir(dir);
}

// Opens the directory `name` inside `parentFd` only when it is a real directory of this user.
int openOwnDirectory(int parentFd, const char *name)
{
    // O_DIRECTORY and O_NOFOLLOW refuse a non-directory and a symlink. The owner is checked on the
    // opened descriptor, so it is the directory actually opened.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The descriptor that "-", /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N names; -1 for
// any other path.
int namedDescriptor(const QString &path)
{
    // Returns on the first prefix that matches. For example, "/dev/fd/3" gives 3, while
    // "/dev/fd/x" and "/proc/self/fd/-1" give -1.
    if (path == u"-" || path == u"/dev/stdout")
        return STDOUT_FILENO;
    if (path == u"/dev/stderr")
        return STDERR_FILENO;
    for (const QLatin1String prefix : {QLatin1String("/dev/fd/"), QLatin1String("/proc/self/fd/")}) {
        if (path.startsWith(prefix)) {
            bool ok = false;
            const int fd = path.mid(prefix.size()).toInt(&ok);
            return ok && fd >= 0 ? fd : -1;
        }
    }
    return -1;
}

} // namespace

// Each level is opened relative to the descriptor of the one above, so nothing is resolved again
// by path once the cache home is open.
void FileSystem::deleteAllFiles()
{
    // Each directory Pellumo owns is opened without following a link; the cache home itself is
    // the user's choice and may be one.
    const Fd cache(::open(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                              .constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (cache.fd < 0)
        return;
    const Fd root(openOwnDirectory(cache.fd, "pellumo"));
    // The outputs directory is tried only when the root opened. Otherwise `outputs` holds -1 and
    // errno is left from the root's failure.
    const Fd outputs(root.fd < 0 ? -1 : openOwnDirectory(root.fd, "outputs"));
    if (outputs.fd < 0) {
        // ENOENT means the storage was never created, so there is nothing to empty and nothing to
        // warn about.
        if (errno != ENOENT)
            qWarning().noquote() << "Not emptying" << outputsPath() << ": not a directory of this user";
        return;
    }
    // A symlink in the export's place is removed itself, never what it points to.
    if (::unlinkat(outputs.fd, QFile::encodeName(exportFileName).constData(), 0) != 0 && errno != ENOENT)
        qWarning().noquote() << "Could not delete" << exportFileName << ":" << std::strerror(errno);
    // A minimum age of 0 removes every unlocked temporary, whatever its age, under both the
    // current name and the older ".Contacts.vcf." name.
    removeStaleTemporaries(outputs.fd, temporaryPrefix, 0);
    removeStaleTemporaries(outputs.fd, kOldTemporaryPrefix, 0);
}

ReplacementFile::~ReplacementFile()
{
    // A ReplacementFile destroyed without commit() leaves no temporary behind.
    abandon();
}

QString ReplacementFile::temporaryPath() const
{
    return QFile::decodeName(m_temporary);
}

bool ReplacementFile::open(const QString &target, mode_t mode, QString *error)
{
    // Calling open() again drops any temporary from the previous open().
    abandon();
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QFileInfo info(target);
    // A path that names a folder, such as "out/", has an empty file name and is refused before
    // anything is created.
    if (info.fileName().isEmpty())
        return fail(QStringLiteral("Not a file name: %1").arg(target));
    const QString dir = info.absolutePath();

    // Kept open past open(): it serves the stale clean-up here and the fsync after the rename in
    // commit().
    m_dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0)
        return fail(errnoText(QStringLiteral("Could not open the folder"), dir));
    removeStaleTemporaries(m_dirFd, FileSystem::temporaryPrefix, kStaleAfterSeconds);

    // A short name of our own, whatever the length of the target's (a name may have 255 bytes).
    m_temporary = QFile::encodeName(dir) + '/' + FileSystem::temporaryPrefix + QByteArray(kTemporaryLetters, 'X');
    // mkostemp rewrites the six 'X' in m_temporary's own buffer, so m_temporary then holds the
    // path of the file it created.
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC); // created with mode 0600
    if (m_fd < 0) {
        const QString message = errnoText(QStringLiteral("Could not create a file in"), dir);
        abandon();
        return fail(message);
    }
    // Set only once the temporary exists, so a failed open() leaves no target recorded from this
    // call.
    m_target = info.absoluteFilePath();
    m_mode = mode;
    // Held until the file has its name: a later write's clean-up leaves it alone meanwhile.
    ::flock(m_fd, LOCK_EX);
    // Sets exactly 0600 on the temporary, whatever the process umask made of it at creation.
    if (::fchmod(m_fd, 0600) != 0) {
        const QString message = errnoText(QStringLiteral("Could not set the mode of"), temporaryPath());
        abandon();
        return fail(message);
    }
    return true;
}

// A short write advances the view and loops, and EINTR retries. For example, with 10 octets and a
// first write of 4, the next write gets the remaining 6.
bool FileSystem::writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool ReplacementFile::write(std::string_view bytes, QString *error)
{
    // On failure, errno still holds the write's error when errnoText reads it. The message names
    // the target, not the temporary.
    if (FileSystem::writeAll(m_fd, bytes))
        return true;
    if (error)
        *error = errnoText(QStringLiteral("Could not write"), m_target);
    return false;
}

bool ReplacementFile::sync(QString *error)
{
    // Flushes the temporary without giving it its name, so its bytes can be checked before
    // commit().
    if (::fsync(m_fd) == 0)
        return true;
    if (error)
        *error = errnoText(QStringLiteral("Could not write"), m_target);
    return false;
}

bool ReplacementFile::commit(QString *error)
{
    // abandon() closes and unlinks, which can overwrite errno. It is saved and restored so a
    // caller reading errno still sees the failing call's error.
    auto fail = [&](const QString &what, const QString &path) {
        if (error)
            *error = errnoText(what, path);
        const int saved = errno;
        abandon();
        errno = saved;
        return false;
    };
    // After a commit or an abandon m_fd is -1, so a second commit() reports "Nothing to write".
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("Nothing to write");
        return false;
    }
    if (::fsync(m_fd) != 0)
        return fail(QStringLiteral("Could not write"), m_target);
    // Only permission bits are applied. For example, 0644 is set, 04755 becomes 0755, and 0600
    // needs no call because open() already set it.
    if ((m_mode & 0777) != 0600 && ::fchmod(m_fd, m_mode & 0777) != 0)
        return fail(QStringLiteral("Could not set the mode of"), temporaryPath());
    // rename() within one directory swaps the target in one step, so a reader sees either the old
    // file or the whole new one.
    if (::rename(m_temporary.constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(QStringLiteral("Could not replace"), m_target);
    ::close(m_fd);
    m_fd = -1;
    // The temporary now has the target's name, so the path is cleared; temporaryPath() is then
    // empty.
    m_temporary.clear();
    // Make the rename itself durable.
    ::fsync(m_dirFd);
    ::close(m_dirFd);
    // With both descriptors at -1, the destructor's abandon() does nothing to the renamed file.
    m_dirFd = -1;
    return true;
}

// Does nothing when nothing is open, so it may be called more than once. The temporary is unlinked
// before its descriptor, and with it the lock, is closed.
void ReplacementFile::abandon()
{
    if (m_fd >= 0) {
        ::unlink(m_temporary.constData());
        ::close(m_fd);
        m_fd = -1;
    }
    m_temporary.clear();
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
    }
}

bool FileSystem::writeAtomically(const QUrl &url, const QByteArray &data, QString *error, mode_t mode)
{
    if (!url.isLocalFile()) {
        if (error)
            *error = QStringLiteral("Not a local file: %1").arg(url.toString());
        return false;
    }
    // The destructor removes the temporary on every early return. commit() does its own fsync, so
    // no sync() is needed first.
    ReplacementFile file;
    if (!file.open(url.toLocalFile(), mode, error))
        return false;
    if (!file.write(std::string_view(data.constData(), std::size_t(data.size())), error)) {
        // Drops the temporary at once rather than at scope exit; either way the target is
        // untouched.
        file.abandon();
        return false;
    }
    return file.commit(error);
}

std::optional<FileSystem::UserFileTarget> FileSystem::resolveUserFile(const QString &path, QString *error)
{
    auto fail = [&](const QString &message) -> std::optional<UserFileTarget> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // Follow symlinks by hand, so that the file that is replaced is the link's target.
    QString target = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    struct stat st;
    bool exists = false;
    for (int hops = 0;; ++hops) {
        // Hop 0 tests the path as typed, so "-" is recognised before it is made absolute. Later
        // hops test the resolved target, so a link to /dev/stdout also becomes a stream.
        if (const int fd = namedDescriptor(hops == 0 ? path : target); fd >= 0) {
            if (::fcntl(fd, F_GETFD) < 0)
                return fail(QStringLiteral("%1 is not an open file descriptor").arg(path));
            return UserFileTarget{UserFileTarget::Kind::Stream, path, fd, 0};
        }
        // At most 41 lookups, so a chain of links that loops ends in an error instead of looping
        // forever.
        if (hops > 40)
            return fail(QStringLiteral("%1: too many levels of symbolic links").arg(path));
        const QByteArray native = QFile::encodeName(target);
        // ENOENT ends the walk with `exists` false: a missing file, or the missing target of a
        // dangling link, is created.
        if (::lstat(native.constData(), &st) != 0) {
            if (errno != ENOENT)
                return fail(errnoText(QStringLiteral("Could not look at"), target));
            break;
        }
        exists = true;
        if (!S_ISLNK(st.st_mode))
            break;
        // The buffer is PATH_MAX octets and is cut to the length readlink reports, since readlink
        // does not add a terminating NUL.
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(native.constData(), link.data(), std::size_t(link.size()));
        if (length < 0)
            return fail(errnoText(QStringLiteral("Could not read the link"), target));
        link.truncate(length);
        // A relative link is resolved against the link's own folder. For example, /a/b/out ->
        // ../c.vcf gives /a/c.vcf.
        target = QDir::cleanPath(QFileInfo(target).dir().absoluteFilePath(QFile::decodeName(link)));
        // The new target is unknown until the next lstat, so it does not exist until then.
        exists = false;
    }
    if (!exists)
        return UserFileTarget{UserFileTarget::Kind::Replace, target, -1, 0600};
    if (S_ISDIR(st.st_mode))
        return fail(QStringLiteral("%1 is a directory").arg(target));
    if (!S_ISREG(st.st_mode)) {
        // A device, a FIFO or a socket: written to, never replaced by a regular file.
        return UserFileTarget{UserFileTarget::Kind::Stream, target, -1, 0};
    }
    // rename gives the name a new inode, so the other hard links would keep the old contents.
    if (st.st_nlink > 1) {
        return fail(QStringLiteral("%1 has %2 hard links: replacing it would part it from the others; "
                                   "remove the other links or choose another file")
                        .arg(target)
                        .arg(st.st_nlink));
    }
    // Both the mode's write bits and access() must allow writing. access() checks with the real
    // user ID.
    if ((st.st_mode & 0222) == 0 || ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return fail(QStringLiteral("%1 is read-only").arg(target));
    // Only the permission bits are kept; for example, st_mode 0100644 gives 0644 for commit() to
    // apply.
    return UserFileTarget{UserFileTarget::Kind::Replace, target, -1, mode_t(st.st_mode & 0777)};
}

// *owned is false before any return, so a caller sees false when nothing was opened.
int FileSystem::openStream(const UserFileTarget &target, bool *owned, QString *error)
{
    *owned = false;
    if (target.fd >= 0)
        return target.fd;
    // No O_CREAT or O_TRUNC: the device or FIFO that resolveUserFile found is opened as it is.
    const int fd = ::open(QFile::encodeName(target.path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errnoText(QStringLiteral("Could not open"), target.path);
        return -1;
    }
    *owned = true;
    return fd;
}

bool FileSystem::writeUserFile(const QString &path, const QByteArray &data, QString *error)
{
    const std::optional<UserFileTarget> target = resolveUserFile(path, error);
    if (!target)
        return false;
    if (target->kind == UserFileTarget::Kind::Replace)
        return writeAtomically(QUrl::fromLocalFile(target->path), data, error, target->mode);
    bool owned = false;
    const int fd = openStream(*target, &owned, error);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, std::string_view(data.constData(), std::size_t(data.size())));
    // The error text is built before the close below can change errno.
    if (!written && error)
        *error = errnoText(QStringLiteral("Could not write"), target->path);
    if (owned)
        ::close(fd);
    return written;
}

} // namespace pellumo
