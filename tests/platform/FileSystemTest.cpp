// FileSystem against real directories under the test's private XDG_CACHE_HOME.
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using pellumo::FileSystem;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class FileSystemTest : public QObject
{
    Q_OBJECT

    QString outputs() const { return FileSystem::shared().outputsURL().toLocalFile(); }

private slots:
    void init()
    {
        // Start every case from a clean cache directory.
        QDir(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pellumo")).removeRecursively();
    }

    void outputsLiveInTheCacheHome()
    {
        const QUrl url = FileSystem::shared().outputsURL();
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(),
                 qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pellumo/outputs/"));
        QCOMPARE(url.resolved(QUrl(QStringLiteral("Contacts.vcf"))).toLocalFile(),
                 url.toLocalFile() + QStringLiteral("Contacts.vcf"));
    }

    void directoriesAreCreatedPrivate()
    {
        const QString root = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pellumo");
        // An existing, too open directory is tightened.
        QVERIFY(QDir().mkpath(root));
        QVERIFY(::chmod(QFile::encodeName(root).constData(), 0755) == 0);

        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        QVERIFY(QFileInfo(outputs()).isDir());
        QCOMPARE(modeOf(root), mode_t(0700));
        QCOMPARE(modeOf(outputs()), mode_t(0700));
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded()); // again: nothing to do, still true
    }

    void aFileInPlaceOfTheDirectoryIsReported()
    {
        const QString root = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pellumo");
        QVERIFY(QDir().mkpath(root));
        QVERIFY(writeFile(root + QStringLiteral("/outputs"), "not a directory"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outputs.*not a directory")));
        QVERIFY(!FileSystem::shared().createDirectoriesIfNeeded());
        QCOMPARE(readFile(root + QStringLiteral("/outputs")), QByteArray("not a directory"));
    }

    void writeAtomicallyWritesPrivateFilesAndReplaces()
    {
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        const QUrl target = FileSystem::shared().outputsURL().resolved(QUrl(QStringLiteral("Contacts.vcf")));
        const mode_t oldMask = ::umask(0); // even a permissive umask gives 0600
        QString error;
        const bool first = FileSystem::writeAtomically(target, "first", &error);
        ::umask(oldMask);
        QVERIFY2(first, qPrintable(error));
        QCOMPARE(modeOf(target.toLocalFile()), mode_t(0600));
        QCOMPARE(readFile(target.toLocalFile()), QByteArray("first"));

        QVERIFY(FileSystem::writeAtomically(target, "second", &error));
        QCOMPARE(readFile(target.toLocalFile()), QByteArray("second"));
        QCOMPARE(QDir(outputs()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Contacts.vcf")});

        QVERIFY(FileSystem::writeAtomically(target, QByteArray(), &error)); // empty content is a file too
        QVERIFY(QFileInfo::exists(target.toLocalFile()));
        QCOMPARE(QFileInfo(target.toLocalFile()).size(), 0);
    }

    void writeAtomicallyFailsCleanly()
    {
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        const QString target = outputs() + QStringLiteral("Contacts.vcf");
        QVERIFY(writeFile(target, "old"));

        QString error;
        // The target is a directory: rename fails, the temporary file goes away.
        const QString dirTarget = outputs() + QStringLiteral("adir");
        QVERIFY(QDir().mkpath(dirTarget + QStringLiteral("/inner")));
        QVERIFY(!FileSystem::writeAtomically(QUrl::fromLocalFile(dirTarget), "x", &error));
        QVERIFY(error.contains(dirTarget));

        // A directory that does not exist.
        error.clear();
        QVERIFY(!FileSystem::writeAtomically(QUrl::fromLocalFile(outputs() + QStringLiteral("missing/f.vcf")),
                                             "x", &error));
        QVERIFY(!error.isEmpty());

        // Not a local file.
        error.clear();
        QVERIFY(!FileSystem::writeAtomically(QUrl(QStringLiteral("https://example.org/f.vcf")), "x", &error));
        QVERIFY(!error.isEmpty());

        if (::geteuid() != 0) {
            // A directory we may not write into keeps its old file.
            QVERIFY(::chmod(QFile::encodeName(outputs()).constData(), 0500) == 0);
            QVERIFY(!FileSystem::writeAtomically(QUrl::fromLocalFile(target), "new", &error));
            QVERIFY(::chmod(QFile::encodeName(outputs()).constData(), 0700) == 0);
        }
        QCOMPARE(readFile(target), QByteArray("old"));
        QStringList left = QDir(outputs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("Contacts.vcf"), QStringLiteral("adir")}));
    }

    void deleteFile()
    {
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        const QString target = outputs() + QStringLiteral("Contacts.vcf");
        QVERIFY(writeFile(target, "x"));
        QVERIFY(FileSystem::shared().deleteFile(QUrl::fromLocalFile(target)));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(FileSystem::shared().deleteFile(QUrl::fromLocalFile(target))); // already gone
        QVERIFY(!FileSystem::shared().deleteFile(QUrl(QStringLiteral("https://example.org/x"))));
    }

    void deleteAllFilesEmptiesWithoutFollowingSymlinks()
    {
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString keep = outside.filePath(QStringLiteral("keep.txt"));
        QVERIFY(writeFile(keep, "precious"));

        QVERIFY(writeFile(outputs() + QStringLiteral("Contacts.vcf"), "left from last run"));
        QVERIFY(writeFile(outputs() + QStringLiteral(".hidden"), "x"));
        QVERIFY(QDir().mkpath(outputs() + QStringLiteral("sub/deeper")));
        QVERIFY(writeFile(outputs() + QStringLiteral("sub/deeper/f"), "x"));
        QVERIFY(QFile::link(outside.path(), outputs() + QStringLiteral("linkToDir")));
        QVERIFY(QFile::link(keep, outputs() + QStringLiteral("linkToFile")));
        QVERIFY(QFile::link(outside.path(), outputs() + QStringLiteral("sub/link")));

        FileSystem::shared().deleteAllFiles();

        QVERIFY(QFileInfo(outputs()).isDir());
        QCOMPARE(
            QDir(outputs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        QCOMPARE(readFile(keep), QByteArray("precious"));
        QCOMPARE(modeOf(outputs()), mode_t(0700));
    }

    void deleteAllFilesDoesNotFollowASymlinkedOutputsDirectory()
    {
        const QString root = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pellumo");
        QVERIFY(QDir().mkpath(root));
        QTemporaryDir outside;
        const QString keep = outside.filePath(QStringLiteral("keep.txt"));
        QVERIFY(writeFile(keep, "precious"));
        QVERIFY(QFile::link(outside.path(), root + QStringLiteral("/outputs")));
        FileSystem::shared().deleteAllFiles();
        QCOMPARE(readFile(keep), QByteArray("precious"));
    }
};

QTEST_GUILESS_MAIN(FileSystemTest)
#include "FileSystemTest.moc"
