// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The file-based address books (file:, vdir:) on what users and attackers put there: special files,
// files that change while they are read, pipes, broken cards the list shows and the export must
// take, and inputs that once took quadratic time.
#include "core/contactlist/ContactExporter.h"
#include "core/contactlist/ExportJob.h"
#include "FileTestSupport.h"
#include "core/addressbook/ContactCardReader.h"
#include "core/addressbook/ContactStore.h"
#include "core/vcard/VCardSerialization.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace pellumo;
using test::collectWarnings;
using test::warnings;
using test::writeFile;

namespace {

QByteArray card(int i, const QByteArray &end = "\r\n")
{
    const QByteArray n = QByteArray::number(i);
    return "BEGIN:VCARD" + end + "VERSION:3.0" + end + "N:Person" + n + ";Given" + n + ";;;" + end +
           "FN:Given" + n + " Person" + n + end + "TEL:+1 555 " + n + end + "END:VCARD" + end;
}


struct Enumeration
{
    bool finished = false; // false: still blocked after the wait
    bool ok = false;
    QString error;
    QList<Contact> contacts;
};

// Enumerates the book on a thread of its own, so that a read that blocks fails the test instead of
// hanging it.
Enumeration enumerate(const QString &uri)
{
    struct Shared
    {
        std::atomic<bool> done = false;
        Enumeration result;
    };
    auto shared = std::make_shared<Shared>();
    const std::shared_ptr<ContactStore> store = ContactStore::open(uri);
    std::thread thread([shared, store] {
        shared->result.ok = store->enumerateContacts(
            [&](Contact &&c) { shared->result.contacts.append(std::move(c)); }, &shared->result.error);
        shared->done = true;
    });
    if (!QTest::qWaitFor([&] { return shared->done.load(); }, 20000)) {
        thread.detach();
        return {};
    }
    thread.join();
    shared->result.finished = true;
    return shared->result;
}

QStringList names(const QList<Contact> &contacts)
{
    QStringList list;
    for (const Contact &contact : contacts)
        list.append(contact.givenName + QLatin1Char(' ') + contact.familyName);
    return list;
}

// CPU time of the whole process: a store reads its cards on a thread of its own.
double cpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

class FileBooksTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Only regular files are read (after following links); a FIFO, a device, a socket, a dangling
    // link or a link loop is skipped with a FILE warning and the other files are still read.
    void specialFilesInAVdirAreSkipped()
    {
        const QString vdir = m_dir.filePath("special");
        QVERIFY(QDir().mkpath(vdir));
        QVERIFY(writeFile(vdir + "/a.vcf", card(1)));
        QVERIFY(::mkfifo(QFile::encodeName(vdir + "/fifo.vcf").constData(), 0600) == 0);
        QVERIFY(QFile::link("/dev/zero", vdir + "/zero.vcf"));
        QVERIFY(QFile::link(vdir + "/nowhere", vdir + "/dangling.vcf"));
        QVERIFY(QFile::link(vdir + "/loop2.vcf", vdir + "/loop.vcf"));
        QVERIFY(QFile::link(vdir + "/loop.vcf", vdir + "/loop2.vcf"));
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray sockPath = QFile::encodeName(vdir + "/sock.vcf");
        QVERIFY(sockPath.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, sockPath.constData(), std::size_t(sockPath.size()));
        QVERIFY(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(writeFile(vdir + "/z.vcf", card(2)));

        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        const Enumeration result = enumerate("vdir:" + vdir);
        qInstallMessageHandler(previous);
        ::close(sock);
        QVERIFY2(result.finished, "the enumeration blocked");
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(names(result.contacts), (QStringList{"Given1 Person1", "Given2 Person2"}));
        for (const char *expected : {"fifo\\.vcf: not a regular file, skipped", "zero\\.vcf: not a regular file, skipped",
                                     "sock\\.vcf: not a regular file, skipped",
                                     "dangling\\.vcf: No such file or directory, skipped",
                                     "loop\\.vcf: Too many levels of symbolic links, skipped"})
            QVERIFY2(!warnings.filter(QRegularExpression(expected)).isEmpty(), qPrintable(warnings.join('\n')));
    }

    // A file named on purpose: a device is refused, a FIFO is read like a pipe (within the size
    // limit) and its cards are kept for the export, as it cannot be read twice.
    void namedSpecialFiles()
    {
        const Enumeration zero = enumerate("file:/dev/zero");
        QVERIFY2(zero.finished, "reading /dev/zero did not end");
        QVERIFY(!zero.ok);
        QVERIFY2(zero.error.contains("not a regular file"), qPrintable(zero.error));

        const QString fifo = m_dir.filePath("named.fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        std::thread writer([fifo] {
            QFile out(fifo);
            if (out.open(QIODevice::WriteOnly))
                out.write(card(1) + card(2));
        });
        const Enumeration piped = enumerate("file:" + fifo);
        writer.join();
        QVERIFY(piped.finished);
        QVERIFY2(piped.ok, qPrintable(piped.error));
        QCOMPARE(names(piped.contacts), (QStringList{"Given1 Person1", "Given2 Person2"}));
    }

    // `pellumo export` from standard input: the list and the export read the pipe once.
    void exportFromAPipe()
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(PELLUMO_BINARY),
                      {"export", "--address-book", "file:/dev/stdin", "--output", "piped.vcf"});
        QVERIFY(process.waitForStarted());
        process.write(card(1) + card(2) + card(3));
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QFile out(m_dir.filePath("piped.vcf"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(vcard::VCardSerialization::parse(out.readAll().toStdString()).cards.size(), std::size_t(3));
    }

    // `pellumo list` prints one contact on one line, whatever its name holds, and its warnings say
    // where and what, never what the card says.
    void listPrintsOneLinePerContact()
    {
        const QString path = m_dir.filePath("controls.vcf");
        QVERIFY(writeFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\\nSecond line\x1b[31m;;;\r\n"
                                "END:PIN 4711\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Roe;Max=0AMore\r\nEND:VCARD\r\n"));
        QProcess process;
        process.start(QStringLiteral(PELLUMO_BINARY), {"list", "--address-book", "file:" + path});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 QStringLiteral("Ann\\nSecond line\\x1b[31m Lee\nMax\\nMore Roe\n"));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(path + ":4: BEGIN or END of something other than a vCard, ignored"), qPrintable(err));
        QVERIFY2(!err.contains("4711"), qPrintable(err));
    }

    // A file cut short while it is read gives an error, not a signal (it is not mapped).
    void fileCutWhileReadGivesAnError()
    {
        const QString path = m_dir.filePath("shrinking.vcf");
        QByteArray all;
        for (int i = 0; i < 20000; ++i)
            all += card(i);
        QVERIFY(writeFile(path, all));
        const std::shared_ptr<ContactStore> store = ContactStore::open("file:" + path);
        int delivered = 0;
        QString error;
        const bool ok = store->enumerateContacts(
            [&](Contact &&) {
                if (++delivered == 1)
                    QVERIFY(QFile::resize(path, 100));
            },
            &error);
        QVERIFY(!ok);
        QVERIFY2(error.contains("changed while it was being read"), qPrintable(error));
    }

    void listedCardsExport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QByteArray hundred;
        QStringList hundredNames;
        for (int i = 0; i < 100; ++i) {
            hundred += card(i);
            hundredNames << QStringLiteral("Given%1 Person%1").arg(i);
        }
        QTest::newRow("last card cut off") << hundred + card(100).left(40)
                                           << hundredNames + QStringList{"Gi Person100"};
        QTest::newRow("CR line ends") << card(1, "\r") + card(2, "\r")
                                      << QStringList{"Given1 Person1", "Given2 Person2"};
        QTest::newRow("3.0 card without END, then another")
            << card(1).replace("END:VCARD\r\n", "") + card(2) << QStringList{"Given1 Person1", "Given2 Person2"};
        QTest::newRow("2.1 card without END, then another")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:One;A\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Two;B\r\nEND:VCARD\r\n")
            << QStringList{"A One", "B Two"};
        QTest::newRow("quoted-printable = at the end of the file")
            << card(1) + "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Three;C\r\nNOTE;ENCODING=QUOTED-PRINTABLE:abc="
            << QStringList{"Given1 Person1", "C Three"};
        QTest::newRow("nested 2.1 cards")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Parent;P\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Child;C\r\n"
                          "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Child2;D\r\nEND:VCARD\r\nTEL:1\r\nEND:VCARD\r\n")
            << QStringList{"P Parent", "C Child", "D Child2"};
        // Large files are read in two halves at once: cards the fast scan leaves to the full reader
        // in the second half, a card without END at the middle, and a card that ends the file cut off.
        QByteArray large;
        QStringList largeNames;
        for (int i = 0; i < 12000; ++i) {
            large += card(i);
            largeNames << QStringLiteral("Given%1 Person%1").arg(i);
            if (i == 9000 || i == 11000) {
                large += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Old" + QByteArray::number(i) + ";Card\r\nEND:VCARD\r\n";
                largeNames << QStringLiteral("Card Old%1").arg(i);
            }
        }
        QTest::newRow("large, 2.1 cards in the second half") << large << largeNames;
        QTest::newRow("large, the last card cut off")
            << large + card(12000).left(42) << largeNames + QStringList{"Gi Person12000"};
        const qsizetype middle = large.indexOf("BEGIN:VCARD", large.size() / 2);
        const qsizetype before = large.left(middle).count("BEGIN:VCARD");
        QTest::newRow("large, a card without END where the second half starts")
            << large.left(middle) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Open;Card;;;\r\n" + large.mid(middle)
            << largeNames.mid(0, before) + QStringList{"Card Open"} + largeNames.mid(before);
        QString text = QString::fromUtf8(card(1) + card(2)).replace("Given1", QString::fromUtf8("Zoë"));
        QTest::newRow("UTF-16") << "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
                                << QStringList{QString::fromUtf8("Zoë Person1"), "Given2 Person2"};
    }

    // Every card the list shows, the export takes by the same rules, from a file and from a vdir.
    void listedCardsExport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        const QString folder = m_dir.filePath(QStringLiteral("listed-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/book.vcf", bytes));
        for (const QString &uri : {"file:" + folder + "/book.vcf", "vdir:" + folder}) {
            const Enumeration listed = enumerate(uri);
            QVERIFY2(listed.ok, qPrintable(listed.error));
            QCOMPARE(names(listed.contacts), expected);
            const QString output = folder + ".exported.vcf"; // beside the book, not in it
            ExportJob job(ContactStore::open(uri), listed.contacts, output, ExportJob::TargetKind::UserFile);
            ExportJob::Options everyCard;
            everyCard.keepDuplicates = true;
            job.setOptions(everyCard);
            const ExportJob::Summary exported = job.run();
            QVERIFY2(exported.ok(), qPrintable(uri + ": " + exported.error));
            QVERIFY2(exported.leftOut.isEmpty(),
                     qPrintable(uri + ": " + ContactExporter::leftOutSummary(exported.leftOut)));
            const vcard::ParseResult back = vcard::VCardSerialization::parseFile(QFile::encodeName(output).toStdString());
            QVERIFY(back.problems.empty());
            QStringList exportedNames;
            for (const vcard::Card &c : back.cards)
                exportedNames << QString::fromStdString(c.givenName() + ' ' + c.familyName());
            QCOMPARE(exportedNames, expected);
        }
    }

    // A large file read in two halves at once gives the contacts, handles and fingerprints of one
    // reading; a reading without fingerprints the same contacts with theirs unset.
    void halvesReadAsOne_data() { listedCardsExport_data(); }

    void halvesReadAsOne()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("halves.vcf"));
        QVERIFY(writeFile(path, bytes));
        using Reader = ContactCardReader;
        QList<Contact> read[3];
        const Reader::Halves modes[3] = {Reader::Halves::One, Reader::Halves::TwoWhenLarge,
                                         Reader::Halves::TwoWhenLarge};
        const Reader::Fingerprints hashing[3] = {Reader::Fingerprints::Made, Reader::Fingerprints::Made,
                                                 Reader::Fingerprints::Skipped};
        for (int i = 0; i < 3; ++i) {
            QString error;
            QVERIFY2(Reader::read(
                         path, vcard::FileKinds::Regular, modes[i], hashing[i],
                         [&](Contact &&contact, std::string_view) { read[i].append(std::move(contact)); },
                         &error),
                     qPrintable(error));
        }
        QCOMPARE(read[1].size(), read[0].size());
        QCOMPARE(read[2].size(), read[0].size());
        for (qsizetype i = 0; i < read[0].size(); ++i) {
            QVERIFY2(read[1][i] == read[0][i], qPrintable(QStringLiteral("contact %1 differs").arg(i)));
            Contact unhashed = read[0][i];
            unhashed.handle.fingerprint = {};
            QVERIFY2(read[2][i] == unhashed,
                     qPrintable(QStringLiteral("contact %1 differs unhashed").arg(i)));
        }
    }

    // A store told that no card will be read again lists the same names, and a card asked for all
    // the same is not given out unchecked: the request fails as for a changed file.
    void namesOnlyListingReadsNoCard()
    {
        const QString path = m_dir.filePath(QStringLiteral("names-only.vcf"));
        QVERIFY(writeFile(path, card(1) + card(2)));
        QList<Contact> listed[2];
        std::shared_ptr<ContactStore> stores[2];
        for (int i = 0; i < 2; ++i) {
            stores[i] = ContactStore::open(QStringLiteral("file:") + path);
            stores[i]->setCardsReadAgain(i == 0);
            QString error;
            QVERIFY2(
                stores[i]->enumerateContacts([&](Contact &&c) { listed[i].append(std::move(c)); }, &error),
                qPrintable(error));
        }
        QCOMPARE(listed[1].size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(listed[1][i].givenName, listed[0][i].givenName);
            QCOMPARE(listed[1][i].familyName, listed[0][i].familyName);
            // The places are set on one side of the reading or the other, by mode: the same
            // either way, as are the identifiers.
            QCOMPARE(listed[1][i].identifier, QString::number(i + 1));
            QCOMPARE(listed[0][i].identifier, QString::number(i + 1));
            QCOMPARE(listed[1][i].handle.offset, listed[0][i].handle.offset);
            QCOMPARE(listed[1][i].handle.length, listed[0][i].handle.length);
            for (const QList<Contact> &contacts : listed)
                QCOMPARE(QStringLiteral("file:") + contacts[i].handle.location, stores[0]->uri());
        }
        QString error;
        QCOMPARE(stores[0]->cardData(listed[0][1], &error), card(2));
        QVERIFY(stores[1]->cardData(listed[1][1], &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("changed since it was read")), qPrintable(error));
    }

    // A card's fingerprint follows its bytes alone: the same on any thread, different when only
    // zeros at the end (which pad the last block inside the hash), one byte or the length differ.
    void fingerprintsTellCardsApart_data()
    {
        QTest::addColumn<QByteArray>("one");
        QTest::addColumn<QByteArray>("other");
        const QByteArray sixteen = card(1).left(16);
        QTest::newRow("a zero after a whole block") << sixteen << sixteen + QByteArray(1, '\0');
        QTest::newRow("a zero after a part block") << card(1) << card(1) + QByteArray(1, '\0');
        QTest::newRow("empty and one zero block") << QByteArray() << QByteArray(16, '\0');
        QTest::newRow("one byte in the middle") << card(1) << QByteArray(card(1)).replace("555 1", "555 7");
        QTest::newRow("the same names, other lengths") << card(1) << card(1).replace("TEL:+1 555 1\r\n", "");
    }

    void fingerprintsTellCardsApart()
    {
        QFETCH(QByteArray, one);
        QFETCH(QByteArray, other);
        const auto fingerprint = [](const QByteArray &bytes) {
            return ContactCardReader::fingerprint(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        };
        CardFingerprint elsewhere[2] = {};
        std::thread thread([&] { elsewhere[0] = fingerprint(one), elsewhere[1] = fingerprint(other); });
        thread.join();
        QCOMPARE(fingerprint(one), elsewhere[0]);
        QCOMPARE(fingerprint(other), elsewhere[1]);
        QVERIFY(fingerprint(one) != fingerprint(other));
        QVERIFY(fingerprint(one) != CardFingerprint{});
    }

    void readingTimeGrowsLinearly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("CR line ends") << "cr";
        QTest::newRow("UTF-16") << "utf16";
    }

    // Twice the cards take about twice the time, not four times: the best of a few runs, in CPU
    // time of this process, so that a busy machine does not decide it (the quadratic reading this
    // guards against took six times as long for twice the cards).
    void readingTimeGrowsLinearly()
    {
        QFETCH(QString, kind);
        auto bookOf = [&](int count) {
            QByteArray bytes;
            for (int i = 0; i < count; ++i)
                bytes += card(i, kind == "cr" ? "\r" : "\r\n");
            if (kind == "utf16") {
                const QString text = QString::fromUtf8(bytes);
                bytes = "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            }
            const QString path = m_dir.filePath(QStringLiteral("scale-%1-%2.vcf").arg(kind).arg(count));
            return writeFile(path, bytes) ? path : QString();
        };
        auto timeOf = [](const QString &path, int expectedCount) {
            const std::shared_ptr<ContactStore> store = ContactStore::open("file:" + path);
            int count = 0;
            const double start = cpuSeconds();
            store->enumerateContacts([&](Contact &&) { ++count; }, nullptr);
            const double seconds = cpuSeconds() - start;
            return count == expectedCount ? seconds : -1.0;
        };
        const int n = 10000;
        const QString small = bookOf(n);
        const QString large = bookOf(2 * n);
        // Taken in turns, so that a busy spell of the machine hits both sizes alike.
        double once = 1e9, twice = 1e9;
        for (int run = 0; run < 7; ++run) {
            once = std::min(once, timeOf(small, n));
            twice = std::min(twice, timeOf(large, 2 * n));
        }
        QVERIFY(once > 0 && twice > 0);
        const QString figures = QStringLiteral("%1 cards: %2 s, %3 cards: %4 s").arg(n).arg(once).arg(2 * n).arg(twice);
        qInfo().noquote() << figures;
        QVERIFY2(twice < 3 * once, qPrintable(figures));
    }
};

QTEST_GUILESS_MAIN(FileBooksTest)
#include "FileBooksTest.moc"
