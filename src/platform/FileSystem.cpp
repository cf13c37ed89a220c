/*
 * Keeps the program's private storage under the user's generic cache directory: a pellumo folder
 * holding an outputs folder, both forced to mode 0700. createDirectoriesIfNeeded() prepares them,
 * the delete methods remove entries without following symlinks, and writeAtomically() replaces a
 * file through a temporary sibling and a rename. The paths are recomputed from the environment at
 * every call.
 */
#include "platform/FileSystem.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumo {

namespace {

QString storageRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/pellumo");
}

QString outputsPath()
{
    return storageRoot() + QStringLiteral("/outputs");
}

bool makePrivateDirectory(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is accepted here and checked below, so a second run succeeds and still
    // tightens the mode.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning().noquote() << "Could not create" << path << ":" << std::strerror(errno);
        return false;
    }
    struct stat st;
    // lstat, not stat: a symlink with the directory's name fails the S_ISDIR test instead of being
    // followed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        qWarning().noquote() << path << "exists and is not a directory";
        return false;
    }
    // The mask keeps the setuid, setgid and sticky bits, so 0755 and 01700 both differ from 0700
    // and are reset.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qWarning().noquote() << "Could not make" << path << "private:" << std::strerror(errno);
        return false;
    }
    return true;
}

// Reads errno when called, so it must run before any call that could overwrite it.
QString errnoText(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

FileSystem &FileSystem::shared()
{
    static FileSystem instance;
    return instance;
}

QUrl FileSystem::outputsURL() const
{
    return QUrl::fromLocalFile(outputsPath() + QLatin1Char('/'));
}

bool FileSystem::createDirectoriesIfNeeded()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // mkdir below creates one level only, so the parents are made first; they keep their usual
    // mode.
    if (!QDir().mkpath(cache)) {
        qWarning().noquote() << "Could not create" << cache;
        return false;
    }
    return makePrivateDirectory(storageRoot()) && makePrivateDirectory(outputsPath());
}

bool FileSystem::deleteFile(const QUrl &at)
{
    if (!at.isLocalFile())
        return false;
    const QByteArray native = QFile::encodeName(at.toLocalFile());
    if (::unlink(native.constData()) == 0 || errno == ENOENT)
        return true;
    qWarning().noquote() << "Could not delete" << at.toLocalFile() << ":" << std::strerror(errno);
    return false;
}

void FileSystem::deleteAllFiles()
{
    namespace fs = std::filesystem;
    const fs::path outputs = fs::path(QFile::encodeName(outputsPath()).toStdString());
    std::error_code ec;
    // Only a real directory is emptied; a symlink in its place is not followed.
    if (!fs::is_directory(fs::symlink_status(outputs, ec)))
        return;
    // A listing error ends the loop and is logged below; a failed removal is logged and the next
    // entry is still tried.
    for (fs::directory_iterator it(outputs, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        // remove_all deletes a symlink itself, never what it points to.
        fs::remove_all(it->path(), removeError);
        if (removeError)
            qWarning().noquote() << "Could not delete" << QString::fromStdString(it->path().string()) << ":"
                                 << QString::fromStdString(removeError.message());
    }
    if (ec)
        qWarning().noquote() << "Could not list" << outputsPath() << ":"
                             << QString::fromStdString(ec.message());
}

bool FileSystem::writeAtomically(const QUrl &url, const QByteArray &data, QString *error, unsigned mode)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!url.isLocalFile())
        return fail(QStringLiteral("Not a local file: %1").arg(url.toString()));
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.fileName().isEmpty())
        return fail(QStringLiteral("Not a file name: %1").arg(path));
    const QString dir = info.absolutePath();

    // Same directory, so the rename stays on one file system. For /x/a.vcf the name is
    // /x/.a.vcf.XXXXXX, and mkostemp overwrites the Xs inside tempName.
    QByteArray tempName =
        QFile::encodeName(dir + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC); // created with mode 0600
    if (fd < 0)
        return fail(errnoText(QStringLiteral("Could not create a file in"), dir));
    const QString tempPath = QFile::decodeName(tempName);

    auto abandon = [&](const QString &message) {
        // close and unlink may change errno, so it is restored to what the failed call left.
        const int saved = errno;
        ::close(fd);
        ::unlink(tempName.constData());
        errno = saved;
        return fail(message);
    };

    // fchmod is not masked by the umask, so the file gets exactly the requested bits.
    if (::fchmod(fd, mode_t(mode & 07777)) != 0)
        return abandon(errnoText(QStringLiteral("Could not set the mode of"), tempPath));
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked; the loop advances by what was written and retries
        // on EINTR.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errnoText(QStringLiteral("Could not write"), path));
        }
        p += n;
        left -= n;
    }
    // The data reaches the disk before the name points at it.
    if (::fsync(fd) != 0)
        return abandon(errnoText(QStringLiteral("Could not write"), path));
    // The descriptor is gone even when close fails, so the file is only unlinked here; abandon
    // would close it a second time.
    if (::close(fd) != 0) {
        const QString message = errnoText(QStringLiteral("Could not write"), path);
        ::unlink(tempName.constData());
        return fail(message);
    }
    // rename replaces the target in one step, so readers see either the old file or the new one.
    if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString message = errnoText(QStringLiteral("Could not replace"), path);
        ::unlink(tempName.constData());
        return fail(message);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened or synced does not fail the write.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace pellumo
