/*
 * Treats a folder as an address book with one vCard file per contact. enumerateContacts checks
 * that the folder exists, is a directory and can be listed. It then reads each *.vcf and *.vcard
 * file in name order through readFile, reusing one buffer, and hands the bytes to
 * ContactCardReader::read. Each file that is accepted becomes a Contact named after the file, with
 * the file's full path as its handle. cardData reads that path again and returns the file's bytes
 * whole.
 */
#include "platform/VdirContactStore.h"

#include "platform/ContactCardReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumo {

namespace {

// The texts of this file, translated under the name of its class.
struct VdirContactStoreTexts
{
    // Gives this helper a tr() whose translation context is VdirContactStore, so these messages
    // are looked up under that class name.
    Q_DECLARE_TR_FUNCTIONS(VdirContactStore)
};

// Reads a whole file into `buffer` (reused between files to spare allocations).
bool readFile(const QString &path, std::string &buffer, int *errorNumber)
{
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of any program started through exec while the file is
    // open.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *errorNumber = errno;
        return false;
    }
    struct stat info = {};
    // The size from fstat is only a first guess: when fstat fails or reports 0, reading starts
    // with 4096 bytes and grows.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        buffer.resize(std::size_t(info.st_size));
    else
        buffer.resize(4096);
    std::size_t filled = 0;
    for (;;) {
        // Doubling whenever the buffer is full means a file that grew after fstat is still read to
        // its end; a read returning 0 is the normal way out.
        if (filled == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *errorNumber = errno;
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        filled += std::size_t(got);
    }
    ::close(fd);
    // Shrinks the buffer to the bytes actually read, dropping the room left by the size guess or a
    // doubling.
    buffer.resize(filled);
    return true;
}

} // namespace

VdirContactStore::VdirContactStore(QString folder, bool missingIsEmpty)
    : m_folder(std::move(folder)), m_missingIsEmpty(missingIsEmpty)
{
}

QString VdirContactStore::uri() const
{
    return QStringLiteral("vdir:") + m_folder;
}

bool VdirContactStore::enumerateContacts(const std::function<void(Contact &&)> &deliver, QString *error)
{
    const QFileInfo folderInfo(m_folder);
    if (!folderInfo.exists()) {
        // With m_missingIsEmpty a missing folder counts as an empty address book: success, nothing
        // delivered.
        if (m_missingIsEmpty)
            return true;
        if (error)
            *error = VdirContactStoreTexts::tr("The address book folder %1 does not exist").arg(m_folder);
        return false;
    }
    if (!folderInfo.isDir()) {
        if (error)
            *error = VdirContactStoreTexts::tr("%1 is not a folder; use file: for a single vCard file").arg(m_folder);
        return false;
    }
    // Listing needs read permission and opening entries needs execute permission, so both are
    // checked before anything is read.
    if (!folderInfo.isReadable() || !folderInfo.isExecutable()) {
        if (error)
            *error = VdirContactStoreTexts::tr("The address book folder %1 cannot be read: permission denied").arg(m_folder);
        return false;
    }

    const QDir folder(m_folder);
    // Unreadable files are listed too: they belong to the book, and reading them fails below.
    const QStringList all = folder.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::string buffer;
    for (const QString &name : all) {
        if (name.startsWith(QLatin1Char('.')))
            continue; // editors' and sync tools' temporary files
        const QString path = folder.filePath(name);
        int errorNumber = 0;
        // One unreadable file ends the whole enumeration with false; contacts already delivered
        // stay delivered.
        if (!readFile(path, buffer, &errorNumber)) {
            if (error)
                *error =
                    VdirContactStoreTexts::tr("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errorNumber)));
            return false;
        }
        ContactCardReader::Names cardNames;
        if (!ContactCardReader::read(buffer, path, 1, &cardNames))
            continue;
        Contact contact;
        contact.identifier = name;
        contact.givenName = std::move(cardNames.givenName);
        contact.familyName = std::move(cardNames.familyName);
        contact.handle.location = path;
        deliver(std::move(contact));
    }
    return true;
}

QByteArray VdirContactStore::cardData(const Contact &contact, QString *error) const
{
    std::string buffer;
    int errorNumber = 0;
    if (!readFile(contact.handle.location, buffer, &errorNumber)) {
        if (error) {
            *error = VdirContactStoreTexts::tr("Cannot read %1: %2")
                         .arg(contact.handle.location, QString::fromLocal8Bit(std::strerror(errorNumber)));
        }
        return {};
    }
    // An empty file returns empty bytes, just as a failed read does; only the error text tells the
    // two apart.
    if (buffer.empty() && error)
        *error = VdirContactStoreTexts::tr("%1 is empty").arg(contact.handle.location);
    return QByteArray(buffer.data(), qsizetype(buffer.size()));
}

} // namespace pellumo
