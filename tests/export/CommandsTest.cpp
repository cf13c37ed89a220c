// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo list` and `pellumo export` as a user runs them: no display, exit codes, the file written
// atomically, and the same names, order and filter as the contact list.
#include "linux/permission/ContactsPermission.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "core/vcard/VCardSerialization.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace pellumo;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runPellumo(const QStringList &arguments, const QString &workingDirectory = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display of any kind.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(PELLUMO_BINARY), arguments);
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class CommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_book;

    // The names the contact list shows for the book, with the search applied.
    QStringList listedInApp(const QString &uri, const QString &search)
    {
        MenuViewModel model(ContactStore::open(uri));
        model.fetchContacts();
        if (!QTest::qWaitFor([&] { return model.processedContacts(); }, 20000))
            return {QStringLiteral("load did not finish")};
        model.setSearchText(search);
        QStringList names;
        for (const Contact &contact : model.filteredContacts())
            names << MenuViewModel::displayName(contact);
        return names;
    }

    void writeCard(const QString &name, const QByteArray &card)
    {
        QFile file(m_book + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(card);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_book = m_dir.filePath(QStringLiteral("book"));
        QDir().mkpath(m_book);
        // The display-name rules at work: a trailing space, the nameless group last, case-blind order.
        writeCard(QStringLiteral("a.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:b;ann;;;\r\nFN:ann b\r\nEND:VCARD\r\n");
        writeCard(QStringLiteral("b.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:a;Ann;;;\r\nFN:Ann a\r\nEND:VCARD\r\n");
        writeCard(QStringLiteral("c.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Solo;;;;\r\nFN:Solo\r\nEND:VCARD\r\n");
        writeCard(QStringLiteral("d.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Zoë;;;\r\nFN:Zoë\r\n"
                  "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ==\r\nEND:VCARD\r\n");
        writeCard(QStringLiteral("e.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Bo;;;\r\nFN:Bo Lee\r\nEND:VCARD\r\n");
    }

    void listPrintsWhatTheListShows_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("search");
        QTest::newRow("vdir, everyone") << QStringLiteral("vdir:") + m_book << QString();
        QTest::newRow("vdir, case-sensitive search")
            << QStringLiteral("vdir:") + m_book << QStringLiteral("Ann");
        QTest::newRow("vdir, trailing space") << QStringLiteral("vdir:") + m_book << QStringLiteral("Zoë ");
        QTest::newRow("sample") << QStringLiteral("sample") << QString();
        QTest::newRow("sample, search") << QStringLiteral("sample") << QStringLiteral("a");
    }
    void listPrintsWhatTheListShows()
    {
        QFETCH(QString, uri);
        QFETCH(QString, search);
        QStringList arguments{QStringLiteral("list"), QStringLiteral("--address-book"), uri};
        if (!search.isEmpty())
            arguments << QStringLiteral("--search") << search;
        const Run run = runPellumo(arguments);
        QCOMPARE(run.exitCode, 0);
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString()); // every name ends with a newline
        QCOMPARE(lines, listedInApp(uri, search));
        QVERIFY(!lines.isEmpty() || !search.isEmpty());
    }

    void listOrderFollowsTheDisplayNameRules()
    {
        const Run run = runPellumo(
            {QStringLiteral("list"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Ann a\nann b\nBo Lee\nZoë \nNo name\n"));
    }

    // Nothing to export never replaces a file: exit 1, the old file whole.
    void nothingToExportKeepsTheFile_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("search");
        QTest::newRow("a search that matches nothing") << QStringLiteral("vdir:") + m_book << QStringLiteral("zzq");
        QTest::newRow("an empty book") << QStringLiteral("vdir:") + m_dir.filePath(QStringLiteral("empty")) << QString();
    }
    void nothingToExportKeepsTheFile()
    {
        QFETCH(QString, uri);
        QFETCH(QString, search);
        QDir().mkpath(m_dir.filePath(QStringLiteral("empty")));
        const QString kept = m_dir.filePath(QStringLiteral("kept.vcf"));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier export") > 0);
        file.close();
        QStringList arguments{QStringLiteral("export"), QStringLiteral("--address-book"), uri,
                              QStringLiteral("--output"), kept};
        if (!search.isEmpty())
            arguments << QStringLiteral("--search") << search;
        const Run run = runPellumo(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("Nothing to export")), qPrintable(run.err));
        QCOMPARE(readAll(kept), QByteArray("earlier export"));
    }

    // `--output -` streams the cards to standard output; the summary goes to standard error.
    void exportToStandardOutput()
    {
        const Run run = runPellumo({QStringLiteral("export"), QStringLiteral("--address-book"),
                                    QStringLiteral("vdir:") + m_book, QStringLiteral("--output"), QStringLiteral("-")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(vcard::VCardSerialization::parse(run.out.toStdString()).cards.size(), std::size_t(5));
        // What went to standard output cannot be read back.
        QVERIFY2(run.err.endsWith(QStringLiteral("Exported 5 contacts (%1 bytes, not checked) to -\n").arg(run.out.toUtf8().size())),
                 qPrintable(run.err));
    }

    void exportWritesTheListedContacts()
    {
        const QString work = m_dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        Run run = runPellumo(
            {QStringLiteral("export"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book},
            work);
        QCOMPARE(run.exitCode, 0);
        const QByteArray all = readAll(work + QStringLiteral("/Contacts.vcf"));
        QCOMPARE(run.out, QStringLiteral("Exported 5 contacts (%1 bytes, checked) to Contacts.vcf\n").arg(all.size()));
        const vcard::ParseResult parsed = vcard::VCardSerialization::parse(all.toStdString());
        QCOMPARE(parsed.cards.size(), std::size_t(5));
        QCOMPARE(parsed.cards[0].givenName(), std::string("Ann"));
        QCOMPARE(parsed.cards[3].find("PHOTO")->value,
                 QByteArray::fromBase64("/9j/4AAQSkZJRgABAQ==").toStdString());
        QCOMPARE(parsed.cards[4].familyName(), std::string("Solo"));

        const QString chosen = m_dir.filePath(QStringLiteral("work/chosen.vcf"));
        run = runPellumo({QStringLiteral("export"), QStringLiteral("--address-book"),
                          QStringLiteral("vdir:") + m_book, QStringLiteral("--search"), QStringLiteral("nn"),
                          QStringLiteral("--output"), chosen});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Exported 2 contacts (%1 bytes, checked) to %2\n").arg(QFileInfo(chosen).size()).arg(chosen));
        QCOMPARE(vcard::VCardSerialization::parse(readAll(chosen).toStdString()).cards.size(),
                 std::size_t(2));
    }

    // A book that cannot be read or a file that cannot be written: exit 1 with a message, and an
    // existing output file stays as it was.
    void failuresLeaveTheOldFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString out = m_dir.filePath(QStringLiteral("old.vcf"));
        QTest::newRow("unknown address book")
            << QStringList{QStringLiteral("--address-book"), QStringLiteral("nowhere:"),
                           QStringLiteral("--output"), out}
            << QStringLiteral("Unknown address book");
        QTest::newRow("missing folder")
            << QStringList{QStringLiteral("--address-book"),
                           QStringLiteral("vdir:") + m_dir.filePath(QStringLiteral("gone")),
                           QStringLiteral("--output"), out}
            << QStringLiteral("could not read the address book");
        QTest::newRow("output in a missing folder")
            << QStringList{QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book,
                           QStringLiteral("--output"), m_dir.filePath(QStringLiteral("no/such/dir/out.vcf"))}
            << QStringLiteral("could not write");
        QTest::newRow("output is a directory")
            << QStringList{QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book,
                           QStringLiteral("--output"), m_book}
            << QStringLiteral("is a directory");
    }
    void failuresLeaveTheOldFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString out = m_dir.filePath(QStringLiteral("old.vcf"));
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the previous export\n");
        old.close();
        const Run run = runPellumo(QStringList{QStringLiteral("export")} + arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readAll(out), QByteArray("the previous export\n"));
    }

    void wrongCallsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("list, unknown option")
            << QStringList{QStringLiteral("list"), QStringLiteral("--colour")};
        QTest::newRow("list, stray argument")
            << QStringList{QStringLiteral("list"), QStringLiteral("friends")};
        QTest::newRow("export, --output without a value")
            << QStringList{QStringLiteral("export"), QStringLiteral("--output")};
        QTest::newRow("export, --search without a value")
            << QStringList{QStringLiteral("export"), QStringLiteral("--search")};
    }
    void wrongCallsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        const Run run = runPellumo(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QLatin1String("usage: pellumo")));
    }

    // Ctrl+C during the export of a large book: exit 130, the old file as it was and no temporary
    // beside it. The signal goes as soon as the temporary appears, so it lands while the cards are
    // written or checked.
    void interruptKeepsTheOldFile()
    {
        const QString folder = m_dir.filePath(QStringLiteral("interrupt"));
        QVERIFY(QDir().mkpath(folder));
        const QString book = folder + QStringLiteral("/book.vcf");
        {
            QFile out(book);
            QVERIFY(out.open(QIODevice::WriteOnly));
            const QByteArray note = "NOTE:" + QByteArray(60000, 'n') + "\r\n";
            for (int i = 0; i < 1500; ++i) {
                out.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u" + QByteArray::number(i) + "\r\nN:Family;Given" +
                          QByteArray::number(i) + ";;;\r\nFN:Given" + QByteArray::number(i) + " Family\r\n" + note +
                          "END:VCARD\r\n");
            }
        }
        const QString output = folder + QStringLiteral("/out.vcf");
        {
            QFile old(output);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the previous export\n");
        }
        QProcess process;
        process.start(QStringLiteral(PELLUMO_BINARY),
                      {QStringLiteral("export"), QStringLiteral("--address-book"), QStringLiteral("file:") + book,
                       QStringLiteral("--output"), output});
        QVERIFY(process.waitForStarted());
        const auto temporaries = [&] {
            return QDir(folder).entryList({QStringLiteral(".pellumo-tmp-*")}, QDir::Files | QDir::Hidden);
        };
        QElapsedTimer clock;
        clock.start();
        while (temporaries().isEmpty() && process.state() == QProcess::Running && clock.elapsed() < 60000)
            QThread::usleep(500);
        QVERIFY2(process.state() == QProcess::Running, "the export ended before the temporary was seen");
        QVERIFY(::kill(pid_t(process.processId()), SIGINT) == 0);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == 130, qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("cancelled")), qPrintable(err));
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QCOMPARE(readAll(output), QByteArray("the previous export\n"));
        QCOMPARE(temporaries(), QStringList());
    }

    // Access turned off on the platform's permissions page: both commands refuse and say where to
    // turn it on.
    void turnedOffAccessIsRespected()
    {
        StateFileContactsPermission().setStatus(ContactsPermission::Status::Denied);
        for (const QString &command : {QStringLiteral("list"), QStringLiteral("export")}) {
            QStringList arguments{command, QStringLiteral("--address-book"),
                                  QStringLiteral("vdir:") + m_book};
            if (command == QLatin1String("export"))
                arguments << QStringLiteral("--output") << m_dir.filePath(QStringLiteral("denied.vcf"));
            const Run run = runPellumo(arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QLatin1String("turned off")) &&
                         run.err.contains(QLatin1String("Open Settings")),
                     qPrintable(run.err));
            QVERIFY(run.out.isEmpty());
        }
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("denied.vcf"))));
        StateFileContactsPermission().setStatus(ContactsPermission::Status::NotDetermined);
    }
};

QTEST_GUILESS_MAIN(CommandsTest)
#include "CommandsTest.moc"
