// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One file per contact: the file names (safe everywhere, unique without case), the zip as
// Python's zipfile reads it back, failures and cancels that leave an existing file whole, and the
// scratch folders of exports that were killed, which the next export takes away.
#include "vcard/SharedCards.h"
#include "core/export/CardArchive.h"
#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace pellumo;

namespace {

// name \t SHA-256 per entry, as Python's zipfile reads `path`; empty with *error set when it
// cannot.
QStringList zipEntries(const QString &path, QString *error)
{
    // The script path is fixed at build time through PELLUMO_SOURCE_DIR. Both a run longer than
    // 300000 ms (five minutes) and a nonzero exit take the error path, with the script's stderr as
    // the message.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELLUMO_SOURCE_DIR "/tests/formats/readback_zip.py"), path});
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    // SkipEmptyParts drops the empty piece after the final newline, so the list has exactly one
    // string per entry the script printed.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives the digest as hex text, so it compares directly against the part after the tab in each
// line from zipEntries.
QString sha256(const std::string &bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
            .toHex());
}


// Hidden files are included so that a leftover dot-named temporary next to the target also shows
// up and fails the comparison.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestCardArchive : public QObject
{
    Q_OBJECT

private slots:
    void safeFileNames_data();
    void safeFileNames();
    void uniqueWithoutCase();
    void tenThousandOfOneName();
    void zipReadsBack();
    void failureKeepsTheOldFile_data();
    void failureKeepsTheOldFile();
    void oddTargets();
    void entriesOfEverySize();
    void staleScratchFoldersGo();
};

// Each row pairs a display name with the exact name add() must return. Separators, wildcards and
// control characters each become one underscore: in "new\x1b[31m" only the escape byte is
// replaced, and U+0085 and U+2028 give the final "__". Leading dots and a trailing dot are
// dropped; "Smith Jr." gives "Smith Jr.vcf", not "Smith Jr..vcf". A name left with only dots or
// blanks falls back to "Contact". A reserved device stem gets a leading underscore, even when an
// extension or blanks follow.
void TestCardArchive::safeFileNames_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << QStringLiteral("Zoë Müller") << QStringLiteral("Zoë Müller.vcf");
    QTest::newRow("separators and wildcards") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")
                                              << QStringLiteral("a_b_c_d_e_f_g_h_i_j.vcf");
    QTest::newRow("control characters") << QStringLiteral("Tab\there\nnew\x1b[31m\u0085\u2028")
                                        << QStringLiteral("Tab_here_new_[31m__.vcf");
    QTest::newRow("leading dot") << QStringLiteral(".hidden") << QStringLiteral("hidden.vcf");
    QTest::newRow("all dots") << QStringLiteral("...") << QStringLiteral("Contact.vcf");
    QTest::newRow("dots and blanks") << QStringLiteral(" . . ") << QStringLiteral("Contact.vcf");
    QTest::newRow("empty") << QString() << QStringLiteral("Contact.vcf");
    QTest::newRow("trailing dot") << QStringLiteral("Smith Jr.") << QStringLiteral("Smith Jr.vcf");
    QTest::newRow("reserved") << QStringLiteral("CON") << QStringLiteral("_CON.vcf");
    QTest::newRow("reserved lower case") << QStringLiteral("nul") << QStringLiteral("_nul.vcf");
    QTest::newRow("reserved with extension") << QStringLiteral("com1.tar") << QStringLiteral("_com1.tar.vcf");
    QTest::newRow("reserved with blank") << QStringLiteral("AUX .x") << QStringLiteral("_AUX .x.vcf");
    QTest::newRow("reserved with many blanks") << QStringLiteral("CON      .txt") << QStringLiteral("_CON      .txt.vcf");
    QTest::newRow("reserved superscript") << QStringLiteral("LPT\u00b9") << QStringLiteral("_LPT\u00b9.vcf");
    QTest::newRow("not reserved") << QStringLiteral("Connie") << QStringLiteral("Connie.vcf");
    QTest::newRow("decomposed to composed") << QStringLiteral("Zoe\u0308") << QStringLiteral("Zo\u00eb.vcf");
    QTest::newRow("emoji kept whole") << QStringLiteral("😀 Smile") << QStringLiteral("😀 Smile.vcf");
    QTest::newRow("unpaired surrogate") << QString(QChar(0xd800)) + QStringLiteral("x") << QStringLiteral("_x.vcf");
}

// A fresh CardFileNames per row, so no earlier name can add a numeric suffix to the result.
void TestCardArchive::safeFileNames()
{
    QFETCH(QString, displayName);
    QFETCH(QString, fileName);
    CardFileNames names;
    QCOMPARE(QString::fromStdString(names.add(displayName)), fileName);
}

// Each name is checked against every earlier one with case ignored. "Anna (2)" is taken first, so
// when "anna" collides with "Anna" the counter skips 2 and gives " (3)", and "ANNA" gets " (4)".
// "ZOE" plus a combining diaeresis is composed to "ZOË", which folds equal to "Zoë" and gets "
// (2)". Simple folding keeps "ß" apart from "ss", so "STRASSE" needs no suffix.
void TestCardArchive::uniqueWithoutCase()
{
    CardFileNames names;
    QStringList got;
    for (const QString &name : {QStringLiteral("Anna (2)"), QStringLiteral("Anna"), QStringLiteral("anna"),
                                QStringLiteral("ANNA"), QStringLiteral("Zoë"), QStringLiteral("ZOE\u0308"),
                                QStringLiteral("Straße"), QStringLiteral("STRASSE")})
        got << QString::fromStdString(names.add(name));
    QCOMPARE(got, (QStringList{QStringLiteral("Anna (2).vcf"), QStringLiteral("Anna.vcf"),
                               QStringLiteral("anna (3).vcf"), QStringLiteral("ANNA (4).vcf"), QStringLiteral("Zoë.vcf"),
                               QStringLiteral("ZOË (2).vcf"), QStringLiteral("Straße.vcf"),
                               QStringLiteral("STRASSE.vcf")})); // simple case folding, as NTFS and APFS compare

    // Long names: at most kMaxNameBytes octets of UTF-8 before the suffix, cut between
    // characters, and still unique.
    CardFileNames longNames;
    // 200 copies of a three-byte UTF-8 character make 600 bytes, so the name must be cut.
    const QString longName = QString(200, QChar(u'語'));
    const std::string first = longNames.add(longName);
    const std::string second = longNames.add(longName);
    // The 4 is the length of ".vcf".
    QVERIFY(first.size() <= std::size_t(CardFileNames::kMaxNameBytes) + 4);
    // If the cut split a multi-byte sequence, decoding would replace it and re-encoding would
    // differ from the bytes, so equality shows the cut fell between characters.
    QVERIFY(QString::fromStdString(first).toUtf8() == QByteArray::fromStdString(first)); // whole characters
    QVERIFY(first != second);
    QVERIFY(second.ends_with(" (2).vcf"));
}

// The two spellings differ only in case, so every add collides with all earlier names. The first
// "JOHN SMITH" keeps the plain name, and each later one takes the next counter: i=1 gets " (2)"
// and i=9999 gets " (10000)".
void TestCardArchive::tenThousandOfOneName()
{
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nFN:John Smith\r\nEND:VCARD\r\n";
    CardFileNames names;
    std::vector<std::string> entries;
    QSet<QString> folded;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 10000; ++i) {
        entries.push_back(names.add(i % 2 ? QStringLiteral("John Smith") : QStringLiteral("JOHN SMITH")));
        // Folding each result and counting distinct values proves the names differ even with case
        // ignored.
        folded.insert(QString::fromStdString(entries.back()).toCaseFolded());
    }
    QCOMPARE(folded.size(), 10000);
    QCOMPARE(entries.back(), std::string("John Smith (10000).vcf"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Contacts.zip"));
    std::string error;
    // The producer gets an entry index, a buffer to fill and a place for a failure reason;
    // returning true means the card was made. Here every entry gets the same bytes, so one hash
    // checks any entry.
    QVERIFY2(CardArchive::write(
                 path.toStdString(), entries,
                 [&](std::size_t, std::string &out, std::string *) {
                     out = card;
                     return true;
                 },
                 &error),
             error.c_str());
    // The time is only logged; nothing asserts on it.
    qInfo("10,000 names and their zip in %lld ms", timer.elapsed());
    QString readError;
    const QStringList read = zipEntries(path, &readError);
    QVERIFY2(readError.isEmpty(), qPrintable(readError));
    QCOMPARE(read.size(), 10000);
    // The last line read back is the last entry given, so the entries keep their order in the
    // archive.
    QCOMPARE(read.last(), QStringLiteral("John Smith (10000).vcf\t") + sha256(card));
}

void TestCardArchive::zipReadsBack()
{
    // Cards with no FN are added as an empty name, which becomes "Contact.vcf" with a suffix when
    // repeated.
    const std::vector<vcard::Card> cards = test::sharedCards();
    QVERIFY(cards.size() > 50);
    CardFileNames names;
    std::vector<std::string> entries;
    for (const vcard::Card &card : cards) {
        const std::optional<vcard::Property> fn = card.find("FN");
        entries.push_back(names.add(fn ? QString::fromStdString(fn->text()) : QString()));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Contacts.zip"));
    // Each card's bytes are kept, indexed by entry, so they can be hashed after the archive is
    // closed.
    std::vector<std::string> written(cards.size());
    std::size_t next = 0;
    bool inOrder = true;
    std::string error;
    QVERIFY2(CardArchive::write(
                 path.toStdString(), entries,
                 [&](std::size_t i, std::string &out, std::string *why) {
                     // Passes only if the producer is asked for 0, 1, 2, … in order; next also
                     // counts the calls for the check after the write.
                     inOrder = inOrder && i == next++;
                     // Starts empty, so the stored bytes and their hash cover only what this call
                     // wrote.
                     written[i].clear();
                     // A writer failure leaves its reason in *why; returning false would fail the
                     // whole export.
                     if (!vcard::Writer::write(cards[i], written[i], why))
                         return false;
                     out = written[i];
                     return true;
                 },
                 &error),
             error.c_str());
    QVERIFY(inOrder);
    QCOMPARE(next, cards.size());
    QString readError;
    const QStringList read = zipEntries(path, &readError);
    QVERIFY2(readError.isEmpty(), qPrintable(readError));
    QCOMPARE(read.size(), qsizetype(cards.size()));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        QCOMPARE(read[qsizetype(i)], QString::fromStdString(entries[i]) + QLatin1Char('\t') + sha256(written[i]));
        // Each entry is one card that our reader reads.
        const vcard::ParseResult back = vcard::VCardSerialization::parse(written[i]);
        // Each entry must parse back to exactly one card.
        QCOMPARE(back.cards.size(), 1u);
    }
    // Only the finished zip remains; no scratch or temporary file is left beside it.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Contacts.zip")});
}

void TestCardArchive::failureKeepsTheOldFile_data()
{
    // Row "first card fails" breaks before any entry is written; 700 breaks after most of the 1000
    // entries. A cancelAt of 0 cancels before any card; 500 cancels halfway through.
    QTest::addColumn<int>("failAt");    // the card whose making fails, -1 for none
    QTest::addColumn<int>("cancelAt");  // cancel once this many cards were made, -1 for never
    QTest::addColumn<QString>("message");
    QTest::newRow("first card fails") << 0 << -1 << QStringLiteral("card 0 is broken");
    QTest::newRow("a later card fails") << 700 << -1 << QStringLiteral("card 700 is broken");
    QTest::newRow("cancelled at once") << -1 << 0 << QStringLiteral("cancelled");
    QTest::newRow("cancelled midway") << -1 << 500 << QStringLiteral("cancelled");
}

void TestCardArchive::failureKeepsTheOldFile()
{
    QFETCH(int, failAt);
    QFETCH(int, cancelAt);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Contacts.zip"));
    // A known earlier file at the target, to prove a failed export does not touch it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the previous export");
    old.close();
    CardFileNames names;
    std::vector<std::string> entries;
    // 1000 entries with notes of 2000 bytes, so a failure at 700 comes after well over a megabyte
    // has been produced.
    for (int i = 0; i < 1000; ++i)
        entries.push_back(names.add(QStringLiteral("Contact %1").arg(i)));
    int made = 0;
    std::string error;
    const bool ok = CardArchive::write(
        path.toStdString(), entries,
        [&](std::size_t i, std::string &out, std::string *why) {
            // The count is shared with the cancel callback below.
            ++made;
            if (int(i) == failAt) {
                *why = "card " + std::to_string(i) + " is broken";
                return false;
            }
            out = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Contact;;;\r\nFN:Contact\r\nNOTE:" + std::string(2000, 'x') +
                  "\r\nEND:VCARD\r\n";
            return true;
        },
        &error, [&] { return cancelAt >= 0 && made >= cancelAt; });
    QVERIFY(!ok);
    // The reported error is exactly the producer's reason, or "cancelled".
    QCOMPARE(QString::fromStdString(error), message);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the previous export"));
    // Nothing from the failed attempt remains beside the old file.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Contacts.zip")});

    // A folder that cannot be written to, and no cards at all.
    QVERIFY(!CardArchive::write("/proc/no-such-folder/Contacts.zip", entries,
                                [](std::size_t, std::string &, std::string *) { return true; }, &error));
    // A failure to create the target must name the target path in its message.
    QVERIFY2(error.find("/proc/no-such-folder/Contacts.zip") != std::string::npos, error.c_str());
    // An empty entry list is refused as well, and the existing file at the target still stands.
    QVERIFY(!CardArchive::write(path.toStdString(), {}, [](std::size_t, std::string &, std::string *) { return true; },
                                &error));
    QVERIFY(QFile::exists(path));
}

void TestCardArchive::oddTargets()
{
    QTemporaryDir dir;
    const auto produce = [](std::size_t, std::string &out, std::string *) {
        out = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;A;;;\r\nFN:A\r\nEND:VCARD\r\n";
        return true;
    };
    std::string error;
    // A FIFO in the target's place: refused at once, not opened (which would wait for a writer).
    const QString fifo = dir.filePath(QStringLiteral("fifo.zip"));
    // Creates a FIFO with mode 0600 and checks that mkfifo returned 0.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The braces build a one-entry list.
    QVERIFY(!CardArchive::write(fifo.toStdString(), {"A.vcf"}, produce, &error));
    QVERIFY2(error.find("fifo.zip") != std::string::npos, error.c_str());
    // A folder in its place.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.zip")));
    QVERIFY(!CardArchive::write(dir.filePath(QStringLiteral("folder.zip")).toStdString(), {"A.vcf"}, produce, &error));
    // A symbolic link: the link is replaced by the archive, what it pointed to stays as it was.
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    QFile other(target);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("not ours");
    other.close();
    const QString link = dir.filePath(QStringLiteral("link.zip"));
    // On Unix, QFile::link creates a symbolic link pointing to the file at target.
    QVERIFY(QFile::link(target, link));
    QVERIFY2(CardArchive::write(link.toStdString(), {"A.vcf"}, produce, &error), error.c_str());
    // The link's path now holds a regular file: the archive replaced the link, not the file it
    // pointed to.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("not ours"));
    QString readError;
    // The archive at the former link path reads back with its single entry.
    QCOMPARE(zipEntries(link, &readError).size(), 1);
}

// Entries of many sizes, one larger than anything held back before writing, so that entries and
// the headers written again after their data fall on every side of the points where the archive
// goes to its file; each entry reads back as written. A replaced file keeps its permissions.
void TestCardArchive::entriesOfEverySize()
{
    std::vector<std::string> cards;
    std::vector<std::string> entries;
    CardFileNames names;
    // A fixed seed makes the sizes the same on every run.
    std::uint32_t seed = 14;
    for (int i = 0; i < 700; ++i) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32.
        seed = seed * 1664525u + 1013904223u;
        // Shifting a 32-bit value right by 19 leaves 13 bits, so sizes run from 0 to 8191 bytes.
        // Entry 350 alone gets 3,000,000.
        const std::size_t size = i == 350 ? 3'000'000 : seed >> 19; // up to 8 KiB
        std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;C" + std::to_string(i) + ";;;\r\nFN:C" + std::to_string(i) +
                           "\r\nNOTE:";
        for (std::size_t k = 0; k < size; ++k)
            card.push_back(char('a' + (k * 7 + std::size_t(i)) % 26));
        card += "\r\nEND:VCARD\r\n";
        cards.push_back(std::move(card));
        entries.push_back(names.add(QStringLiteral("C%1").arg(i)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Contacts.zip"));
    // An empty file with mode 0640 stands at the target before the export replaces it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    std::string error;
    QVERIFY2(CardArchive::write(
                 path.toStdString(), entries,
                 [&](std::size_t i, std::string &out, std::string *) {
                     out = cards[i];
                     return true;
                 },
                 &error),
             error.c_str());
    QString readError;
    const QStringList read = zipEntries(path, &readError);
    QVERIFY2(readError.isEmpty(), qPrintable(readError));
    QCOMPARE(read.size(), qsizetype(cards.size()));
    for (std::size_t i = 0; i < cards.size(); ++i)
        QCOMPARE(read[qsizetype(i)], QString::fromStdString(entries[i]) + QLatin1Char('\t') + sha256(cards[i]));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask 07777 keeps the permission bits plus setuid, setgid and sticky, so only the mode is
    // compared.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Contacts.zip")});
}

namespace {

// The child of staleScratchFoldersGo(): an export's scratch folder in `parent`, with the zip half
// written when `zip` is set; says "ready" and waits to be killed.
int holdScratch(const char *parent, bool zip)
{
    // The folder lives only as long as this process, which ends by SIGKILL, so nothing here can
    // tidy it up.
    ScratchFolder folder;
    QString error;
    if (!folder.create(QString::fromLocal8Bit(parent), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Never returns: pause() sleeps until a signal arrives, and the loop resumes it after any
    // signal that does not kill.
    const auto ready = [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    };
    if (!zip)
        ready();
    const std::vector<std::string> names = {"a.vcf", "b.vcf"};
    (void)CardArchive::write(
        folder.archivePath(), names,
        [&](std::size_t index, std::string &card, std::string *) {
            // The signal is sent when the second card is asked for, so by then the first
            // 600,000-byte card has been handed to the archive.
            if (index == 1)
                ready();
            card.assign(600'000, 'x');
            return true;
        },
        nullptr);
    // Reached only if the write somehow returns, which the ready lambda prevents, so the exit code
    // marks that as a failure.
    return 1;
}

// A child process holding a scratch folder in `parent`, started and ready.
std::unique_ptr<QProcess> startHolder(const QString &parent, bool zip)
{
    auto child = std::make_unique<QProcess>();
    // Forwarding stderr shows the child's messages, such as a create error, in the test log, while
    // stdout stays free for the "ready" line.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--hold-scratch"), parent};
    if (zip)
        args << QStringLiteral("zip");
    // Runs this same test binary again; main sends "--hold-scratch" to holdScratch before any Qt
    // test setup.
    child->start(QCoreApplication::applicationFilePath(), args);
    if (!child->waitForStarted())
        return nullptr;
    // Waits up to 30 s for each chunk of output; a child that exits or stays silent gives null.
    while (!child->canReadLine())
        if (!child->waitForReadyRead(30000))
            return nullptr;
    // Any first line other than "ready" counts as a failed start.
    return child->readLine() == "ready\n" ? std::move(child) : nullptr;
}

QStringList scratchFolders(const QString &parent)
{
    // Files, hidden entries and system entries such as links are included, so lookalikes that are
    // not folders are counted too.
    return QDir(parent).entryList({QStringLiteral(".pellumo-export-*")},
                                  QDir::Dirs | QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

void TestCardArchive::staleScratchFoldersGo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString parent = dir.path();

    // An export killed while its zip was half written, and one still running.
    std::unique_ptr<QProcess> killed = startHolder(parent, true);
    QVERIFY(killed);
    // Only the killed export's folder exists at this point.
    const QStringList before = scratchFolders(parent);
    QCOMPARE(before.size(), 1);
    const QString killedFolder = before.front();
    // Inside, the half-written archive must be the single file, named with the prefix
    // "Contacts.zip.".
    QStringList inside = QDir(parent + QLatin1Char('/') + killedFolder)
                             .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(inside.size(), 1);
    QVERIFY2(inside.front().startsWith(QLatin1String("Contacts.zip.")), qPrintable(inside.front()));
    killed->kill(); // SIGKILL
    QVERIFY(killed->waitForFinished());
    // CrashExit confirms it died by the signal, so it ran no cleanup of its own.
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    // This holder stays alive while removeStale runs, so its folder belongs to a running export.
    std::unique_ptr<QProcess> running = startHolder(parent, false);
    QVERIFY(running);
    QStringList runningFolders = scratchFolders(parent);
    // Removing the killed folder's name leaves only the folder the new holder made.
    runningFolders.removeOne(killedFolder);
    QCOMPARE(runningFolders.size(), 1);
    const QString runningFolder = runningFolders.front();

    // What is not provably a killed export's: a link to a folder, a folder with something else
    // in it, one open to others, one of another user, names that only look alike, a file.
    const auto mkdir700 = [&](const QString &name) {
        const QByteArray path = QFile::encodeName(parent + QLatin1Char('/') + name);
        // The chmod after mkdir sets 0700 even when the umask trimmed the mode passed to mkdir.
        return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0700) == 0;
    };
    QVERIFY(mkdir700(QStringLiteral("elsewhere")));
    QVERIFY(QFile(parent + QStringLiteral("/elsewhere/cards")).open(QIODevice::WriteOnly));
    // A link with the scratch prefix that points at a folder with content; removing through it
    // would delete "cards".
    QVERIFY(QFile::link(parent + QStringLiteral("/elsewhere"), parent + QStringLiteral("/.pellumo-export-link01")));
    QVERIFY(mkdir700(QStringLiteral(".pellumo-export-other1")));
    // A folder holding a Contacts.zip plus an unrelated file.
    QVERIFY(QFile(parent + QStringLiteral("/.pellumo-export-other1/Contacts.zip")).open(QIODevice::WriteOnly));
    QVERIFY(QFile(parent + QStringLiteral("/.pellumo-export-other1/notes.txt")).open(QIODevice::WriteOnly));
    QVERIFY(mkdir700(QStringLiteral(".pellumo-export-mode55")));
    // Mode 0755 leaves the folder open to other users.
    QVERIFY(::chmod(QFile::encodeName(parent + QStringLiteral("/.pellumo-export-mode55")).constData(), 0755) == 0);
    // Only root can give a folder to another user, so this decoy exists only under root; the owner
    // ids are simply not the test's own.
    const bool root = ::geteuid() == 0;
    if (root) {
        QVERIFY(mkdir700(QStringLiteral(".pellumo-export-owner1")));
        QVERIFY(::chown(QFile::encodeName(parent + QStringLiteral("/.pellumo-export-owner1")).constData(), 4242, 4242) == 0);
    }
    // An empty 0700 folder with the prefix, which is expected to survive as well.
    QVERIFY(mkdir700(QStringLiteral(".pellumo-export-seven77")));
    // Lacks the leading dot, so the prefix does not match.
    QVERIFY(mkdir700(QStringLiteral("pellumo-export-abcdef")));
    // A plain file, not a folder, with the prefix.
    QVERIFY(QFile(parent + QStringLiteral("/.pellumo-export-file01")).open(QIODevice::WriteOnly));
    // A snapshot of everything now present, both export folders included, taken as the baseline.
    const QStringList decoys = QDir(parent).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    // Exactly one entry is removed, the killed export's folder, and every decoy stays.
    QCOMPARE(ScratchFolder::removeStale(parent), 1);
    QStringList expected = decoys;
    expected.removeOne(killedFolder);
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), expected);
    // The link was not followed: the folder it pointed to still has its file.
    QVERIFY(QFile::exists(parent + QStringLiteral("/elsewhere/cards")));
    QVERIFY(QFile::exists(parent + QStringLiteral("/.pellumo-export-other1/Contacts.zip")));

    // Once the running export is killed too, its folder is stale.
    QCOMPARE(ScratchFolder::removeStale(parent), 0);
    // Once its holder is dead, the second folder is stale as well, and the next removeStale call
    // takes it.
    running->kill();
    QVERIFY(running->waitForFinished());
    QCOMPARE(ScratchFolder::removeStale(parent), 1);
    expected.removeOne(runningFolder);
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), expected);

    // A folder that one export holds is never another's to take, and goes when its own ends.
    {
        // The folder lasts for this block; the comparison after the block shows it goes when mine
        // is destroyed.
        ScratchFolder mine;
        QString error;
        QVERIFY2(mine.create(parent, &error), qPrintable(error));
        QVERIFY(QFileInfo(mine.path()).isDir());
        // A folder held by a live ScratchFolder in this same process is not taken.
        QCOMPARE(ScratchFolder::removeStale(parent), 0);
        QVERIFY(QFileInfo(mine.path()).isDir());
    }
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), expected);
}

int main(int argc, char **argv)
{
    // Handled before QCoreApplication and QTest see the arguments, so the child does no test setup
    // and its stdout carries only "ready".
    if (argc >= 3 && std::string_view(argv[1]) == "--hold-scratch")
        return holdScratch(argv[2], argc >= 4 && std::string_view(argv[3]) == "zip");
    QCoreApplication app(argc, argv);
    TestCardArchive test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cardarchive.moc"
