// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// FileSystem against real directories under the test's private XDG_CACHE_HOME.
#include "core/system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>

using pellumo::FileSystem;

namespace {

// Only the permission bits are returned: 07777 masks off the file-type bits, so a result compares
// directly with values like 0700. lstat reports a link itself rather than its target. A path that
// cannot be examined yields 0, which none of the expected modes here equal.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// True only when the file opened and every byte was written; opening WriteOnly truncates any
// existing content.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty file look
// alike here; where that matters, the tests check existence separately.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each private slot is one QTest case, and a slot ending in _data supplies rows for the case of
// the same name. All cases work through FileSystem::shared() and the same XDG_CACHE_HOME.
class FileSystemTest : public QObject
{
    Q_OBJECT

    QString outputs() const { return FileSystem::shared().outputsURL().toLocalFile(); }

private slots:
    // Runs before every test function and before each data row, so removing the pellumo folder
    // means that directory creation, mode checks and listings all start with nothing that an
    // earlier case left behind.
    void init()
    {
        // Start every case from a clean cache directory.
        QDir(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/pellumo")).removeRecursively();
    }

    // The trailing slash on the outputs path matters: QUrl::resolved replaces the last path
    // segment, so "Contacts.vcf" lands inside outputs/ rather than replacing "outputs".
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
        // The root is created 0755 beforehand, so the 0700 check proves that an existing directory
        // is tightened, not only a new one.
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
        // The warning is declared as expected; QTest fails the case if no message matches
        // "outputs.*not a directory".
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outputs.*not a directory")));
        QVERIFY(!FileSystem::shared().createDirectoriesIfNeeded());
        // The file that blocked the directory is reported, not replaced: its content is unchanged.
        QCOMPARE(readFile(root + QStringLiteral("/outputs")), QByteArray("not a directory"));
    }

    void writeAtomicallyWritesPrivateFilesAndReplaces()
    {
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        const QUrl target = FileSystem::shared().outputsURL().resolved(QUrl(QStringLiteral("Contacts.vcf")));
        // With umask 0, an ordinary create would give 0666, so reading 0600 shows that
        // writeAtomically sets the mode itself. The umask is restored before QVERIFY2, whose early
        // return on failure would otherwise leave it at 0 for later cases.
        const mode_t oldMask = ::umask(0); // even a permissive umask gives 0600
        QString error;
        const bool first = FileSystem::writeAtomically(target, "first", &error);
        ::umask(oldMask);
        QVERIFY2(first, qPrintable(error));
        QCOMPARE(modeOf(target.toLocalFile()), mode_t(0600));
        QCOMPARE(readFile(target.toLocalFile()), QByteArray("first"));

        QVERIFY(FileSystem::writeAtomically(target, "second", &error));
        QCOMPARE(readFile(target.toLocalFile()), QByteArray("second"));
        // Hidden is included so that a dot-prefixed temporary left by the replacement would
        // appear; only the target may remain.
        QCOMPARE(QDir(outputs()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Contacts.vcf")});

        QVERIFY(FileSystem::writeAtomically(target, QByteArray(), &error)); // empty content is a file too
        // readFile cannot tell a missing file from an empty one, so existence is checked
        // separately.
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
        // The error text must name the failing target path.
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

        // Root ignores directory permissions, so a 0500 folder would not make the write fail; that
        // part runs only for other users.
        if (::geteuid() != 0) {
            // A directory we may not write into keeps its old file.
            QVERIFY(::chmod(QFile::encodeName(outputs()).constData(), 0500) == 0);
            QVERIFY(!FileSystem::writeAtomically(QUrl::fromLocalFile(target), "new", &error));
            // Write permission is restored so that the listing and init's recursive removal can
            // still work on this folder.
            QVERIFY(::chmod(QFile::encodeName(outputs()).constData(), 0700) == 0);
        }
        QCOMPARE(readFile(target), QByteArray("old"));
        QStringList left = QDir(outputs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        // Whichever failure occurred, the old file keeps its content and no temporary remains
        // beside it.
        QCOMPARE(left, (QStringList{QStringLiteral("Contacts.vcf"), QStringLiteral("adir")}));
    }

    void deleteFile()
    {
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        const QString target = outputs() + QStringLiteral("Contacts.vcf");
        QVERIFY(writeFile(target, "x"));
        QVERIFY(FileSystem::shared().deleteFile(QUrl::fromLocalFile(target)));
        QVERIFY(!QFileInfo::exists(target));
        // A file that is already missing counts as deleted, while a non-local URL is refused.
        QVERIFY(FileSystem::shared().deleteFile(QUrl::fromLocalFile(target))); // already gone
        QVERIFY(!FileSystem::shared().deleteFile(QUrl(QStringLiteral("https://example.org/x"))));
    }

    // Start-up removes what Pellumo wrote into its outputs folder (the export, temporaries of an
    // export that was cut short), by name, and nothing else; links are removed, never followed.
    void deleteAllFilesRemovesOnlyWhatPellumoWrote()
    {
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString keep = outside.filePath(QStringLiteral("keep.txt"));
        QVERIFY(writeFile(keep, "precious"));

        QVERIFY(writeFile(outputs() + QStringLiteral("Contacts.vcf"), "left from last run"));
        // Both temporary namings are expected to be removed: this prefix with a six-character
        // suffix, and the dotted name of the export with a suffix.
        QVERIFY(writeFile(outputs() + QStringLiteral(".pellumo-tmp-Ab12Cd"), "cut short"));
        QVERIFY(writeFile(outputs() + QStringLiteral(".Contacts.vcf.xY12z9"), "cut short, older naming"));
        QVERIFY(writeFile(outputs() + QStringLiteral("notes.txt"), "the user's"));
        // The same prefix with a seven-character suffix is expected to stay, so the match is on
        // the exact form of the name rather than on the prefix alone.
        QVERIFY(writeFile(outputs() + QStringLiteral(".pellumo-tmp-toolong"), "not of our naming"));
        QVERIFY(QDir().mkpath(outputs() + QStringLiteral("sub/deeper")));
        QVERIFY(writeFile(outputs() + QStringLiteral("sub/deeper/f"), "x"));
        // A link to a directory outside the cache: the expected listing keeps linkToDir, and
        // keep.txt must survive, so it is neither removed nor followed.
        QVERIFY(QFile::link(outside.path(), outputs() + QStringLiteral("linkToDir")));

        FileSystem::shared().deleteAllFiles();

        QStringList left =
            QDir(outputs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral(".pellumo-tmp-toolong"), QStringLiteral("linkToDir"),
                                    QStringLiteral("notes.txt"), QStringLiteral("sub")}));
        QCOMPARE(readFile(keep), QByteArray("precious"));
        QCOMPARE(modeOf(outputs()), mode_t(0700));

        // The export itself as a link: the link goes, its target stays.
        QVERIFY(QFile::link(keep, outputs() + QStringLiteral("Contacts.vcf")));
        FileSystem::shared().deleteAllFiles();
        // The link named like the export is gone, and the file it pointed to still reads
        // "precious".
        QVERIFY(!QFileInfo(outputs() + QStringLiteral("Contacts.vcf")).isSymLink());
        QCOMPARE(readFile(keep), QByteArray("precious"));
    }

    // A folder Pellumo owns replaced by a link (to ~/Documents, say): nothing is removed through it.
    void deleteAllFilesNeverGoesThroughALink_data()
    {
        // A path relative to the cache home that is replaced by a symlink into documents.
        QTest::addColumn<QString>("linked"); // below the cache home
        QTest::newRow("the outputs folder") << QStringLiteral("pellumo/outputs");
        QTest::newRow("Pellumo's cache folder") << QStringLiteral("pellumo");
    }
    void deleteAllFilesNeverGoesThroughALink()
    {
        QFETCH(QString, linked);
        const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        QTemporaryDir documents;
        // What the link leads to looks like Pellumo's folders.
        const QString target = linked == QLatin1String("pellumo") ? documents.path() : documents.path() + QStringLiteral("/outputs");
        const QString inOutputs = linked == QLatin1String("pellumo") ? documents.filePath(QStringLiteral("outputs"))
                                                                      : target;
        QVERIFY(QDir().mkpath(inOutputs));
        QVERIFY(writeFile(inOutputs + QStringLiteral("/notes.txt"), "precious"));
        QVERIFY(writeFile(inOutputs + QStringLiteral("/Contacts.vcf"), "the user's own"));
        // This creates the link's parent, either the cache home or cache/pellumo, because init
        // removed the pellumo folder.
        QVERIFY(QDir().mkpath(QFileInfo(cache + QLatin1Char('/') + linked).absolutePath()));
        QVERIFY(QFile::link(target, cache + QLatin1Char('/') + linked));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not emptying")));
        FileSystem::shared().deleteAllFiles();
        QCOMPARE(readFile(inOutputs + QStringLiteral("/notes.txt")), QByteArray("precious"));
        QCOMPARE(readFile(inOutputs + QStringLiteral("/Contacts.vcf")), QByteArray("the user's own"));
        // Only the link is removed, not its target, so the next row can make its own link.
        QVERIFY(QFile::remove(cache + QLatin1Char('/') + linked));
    }

    // `pellumo export --output FILE` writes into what the user named.
    void writeUserFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("mode"); // of the file written to afterwards; -1: not looked at
        QTest::newRow("a new file") << "new" << true << 0600;
        QTest::newRow("an existing file keeps its mode") << "existing 0640" << true << 0640;
        // Writing through the link replaces the target's content while the target keeps its 0644
        // mode.
        QTest::newRow("a symlink: its target is replaced") << "symlink" << true << 0644;
        QTest::newRow("a dangling symlink: its target is made") << "dangling symlink" << true << 0600;
        // The refused hard link keeps its old content and mode 0644, and its second name keeps the
        // old content too.
        QTest::newRow("a hard-linked file is refused") << "hard link" << false << 0644;
        QTest::newRow("a read-only file is refused") << "read-only" << false << 0444;
        QTest::newRow("a directory is refused") << "directory" << false << -1;
        QTest::newRow("a device is written to") << "/dev/null" << true << -1;
        QTest::newRow("a FIFO is written to") << "fifo" << true << -1;
        // 251 'n' characters plus ".vcf" make a 255-byte name.
        QTest::newRow("a 255-byte name") << "long name" << true << 0600;
    }
    void writeUserFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, written);
        QFETCH(int, mode);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("out.vcf"));
        QString target = path; // the file that gets (or must keep) the contents
        const QByteArray old("old cards");
        const QByteArray cards("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nFN:Ann\r\nEND:VCARD\r\n");
        if (kind == u"existing 0640" || kind == u"hard link" || kind == u"read-only") {
            QVERIFY(writeFile(path, old));
            // Read-only gives 0444, hard link gives 0644 and existing gives 0640, matching the
            // mode column of each row.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), kind == u"read-only" ? 0444 : kind == u"hard link" ? 0644 : 0640) == 0);
            if (kind == u"hard link")
                QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("other")).constData()) == 0);
        } else if (kind == u"symlink" || kind == u"dangling symlink") {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("real"))));
            target = dir.filePath(QStringLiteral("real/cards.vcf"));
            if (kind == u"symlink") {
                QVERIFY(writeFile(target, old));
                QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
            }
            // The relative link resolves against its own folder, giving dir/real/cards.vcf. In the
            // dangling row, real/ exists but cards.vcf does not, so the write must create it.
            QVERIFY(QFile::link(QStringLiteral("real/cards.vcf"), path)); // relative, as ln -s makes it
        } else if (kind == u"directory") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"/dev/null") {
            // Both the path written and the file checked are /dev/null itself.
            path = target = kind;
        } else if (kind == u"fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == u"long name") {
            path = target = dir.filePath(QString(251, QLatin1Char('n')) + QStringLiteral(".vcf"));
        }

        // A FIFO needs a reader.
        QByteArray fromFifo;
        // Opening a FIFO for writing blocks until a reader opens it. The reader thread therefore
        // starts before the write, and readAll ends when the writer closes.
        std::thread reader;
        if (kind == u"fifo") {
            reader = std::thread([&] {
                QFile fifo(path);
                if (fifo.open(QIODevice::ReadOnly))
                    fromFifo = fifo.readAll();
            });
        }
        QString error;
        QCOMPARE(FileSystem::writeUserFile(path, cards, &error), written);
        // Joining before any check means fromFifo is complete and no longer touched by the thread.
        if (reader.joinable())
            reader.join();
        // An error message must appear exactly when nothing was written.
        QCOMPARE(error.isEmpty(), written);

        if (kind == u"fifo") {
            QCOMPARE(fromFifo, cards);
            // The path still exists but is not a regular file, so the FIFO was written to, not
            // replaced.
            QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile()); // still a FIFO
        } else if (kind == u"/dev/null") {
            struct stat st;
            QVERIFY(::stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
        } else if (kind != u"directory") {
            QCOMPARE(readFile(target), written ? cards : old);
            // The rows whose mode is -1 (directory, /dev/null and fifo) never reach this
            // comparison.
            QCOMPARE(int(modeOf(target)), mode);
        }
        // In both symlink rows the link itself survives; only what it leads to changed.
        if (kind.contains(u"symlink"))
            QVERIFY(QFileInfo(path).isSymLink());
        if (kind == u"hard link")
            QCOMPARE(readFile(dir.filePath("other")), old);
        // No temporary is left beside the file.
        const QStringList left = QDir(QFileInfo(target).absolutePath()).entryList(QDir::Hidden | QDir::Files);
        // On failure, the whole listing is printed.
        QVERIFY2(!left.join(' ').contains(QLatin1String(".pellumo-tmp-")), qPrintable(left.join(' ')));
    }

    // Temporaries that a killed export left behind go at the next write into that folder; one that
    // a running export still writes (it holds a lock on it), a fresh one and files of other
    // naming stay.
    void staleTemporariesAreCleanedUp()
    {
        QTemporaryDir dir;
        const auto at = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
        for (const char *name : {".pellumo-tmp-Old123", ".pellumo-tmp-Lck123", ".pellumo-tmp-New123",
                                 ".pellumo-tmp-NotOurs1", "notes.tmp"})
            QVERIFY(writeFile(at(name), "contacts of a killed export"));
        // Both access and modification times are set 120 s back. New123 keeps the current time and
        // so counts as fresh.
        const struct timeval twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        for (const char *name : {".pellumo-tmp-Old123", ".pellumo-tmp-Lck123", ".pellumo-tmp-NotOurs1", "notes.tmp"})
            QVERIFY(::utimes(QFile::encodeName(at(name)).constData(), twoMinutesAgo) == 0);
        // The test holds an exclusive flock on this file, as a running export would.
        const int running = ::open(QFile::encodeName(at(".pellumo-tmp-Lck123")).constData(), O_RDONLY);
        QVERIFY(running >= 0 && ::flock(running, LOCK_EX) == 0);

        QString error;
        // A write into the folder is what starts the cleanup of its stale temporaries.
        QVERIFY2(FileSystem::writeUserFile(at("Contacts.vcf"), "cards", &error), qPrintable(error));
        ::close(running);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        // Only Old123 is removed: Lck123 is locked, New123 is fresh, NotOurs1 has a
        // seven-character suffix and notes.tmp has other naming.
        QCOMPARE(left, (QStringList{QStringLiteral(".pellumo-tmp-Lck123"), QStringLiteral(".pellumo-tmp-New123"),
                                    QStringLiteral(".pellumo-tmp-NotOurs1"), QStringLiteral("Contacts.vcf"),
                                    QStringLiteral("notes.tmp")}));
        // The newly created export is private even though stale files surrounded it.
        QCOMPARE(modeOf(at("Contacts.vcf")), mode_t(0600));
    }
};

// This runs the cases with a QCoreApplication and no GUI. The moc include is needed because a
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(FileSystemTest)
#include "FileSystemTest.moc"
