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
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace pellumo;

namespace {

// Result of one run of the binary. An exitCode of -1 means the run did not finish within the wait,
// and -2 means it ended abnormally. Neither can be confused with the codes 0, 1, 2 and 130 that
// the tests expect.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the built binary with the given arguments and waits up to 120000 ms for it to end, then
// collects its exit code and both output streams as UTF-8. An empty working directory or locale
// leaves the inherited one in place. Relative and default output names are resolved against the
// working directory.
Run runPellumo(const QStringList &arguments, const QString &workingDirectory = {}, const QString &locale = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!locale.isEmpty()) // the region phone numbers without a country code are read for
        env.insert(QStringLiteral("LC_ALL"), locale);
    // No display of any kind.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // QT_QPA_PLATFORM is dropped as well, so the inherited environment cannot pick a platform
    // plugin for the child. The commands must run with no display at all.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(PELLUMO_BINARY), arguments);
    Run run;
    // On timeout the default Run is returned, with exitCode -1 and empty out and err, so any
    // exit-code comparison fails.
    if (!process.waitForFinished(120000))
        return run;
    // A crash has no meaningful exit code, so it is mapped to -2.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    // Both streams are read only after the process has ended, so they hold everything the child
    // wrote.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Returns the whole file, or an empty array when it cannot be opened. A missing output file then
// fails the content comparison instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs the real binary as a child process and checks its exit codes, standard output and error,
// and the files it leaves. m_dir lives for the whole test case, and each test makes its own
// subfolder inside it.
class CommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of .vcf files that initTestCase fills. Most tests pass it as a "vdir:" address book.
    QString m_book;

    // The names the contact list shows for the book, with the search applied.
    QStringList listedInApp(const QString &uri, const QString &search)
    {
        // Builds the same view model the contact list uses, over the same address-book uri, then
        // loads it and waits up to 20 s. Only after loading does it apply the search. The names it
        // returns are what `list` must print, in the same order.
        MenuViewModel model(ContactStore::open(uri));
        model.fetchContacts();
        // On timeout a single sentinel line is returned. The comparison then fails and shows why.
        if (!QTest::qWaitFor([&] { return model.processedContacts(); }, 20000))
            return {QStringLiteral("load did not finish")};
        model.setSearchText(search);
        QStringList names;
        // filteredContacts gives both the expected order and the filter. displayName gives the
        // exact text of each line.
        for (const Contact &contact : model.filteredContacts())
            names << MenuViewModel::displayName(contact);
        return names;
    }

    // Writes one card file into m_book. A failed QVERIFY returns only from this helper, but still
    // marks the test failed.
    void writeCard(const QString &name, const QByteArray &card)
    {
        QFile file(m_book + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(card);
    }

private slots:
    // Runs once before every test and builds the five-card book that all vdir rows share.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_book = m_dir.filePath(QStringLiteral("book"));
        QDir().mkpath(m_book);
        // The display-name rules at work: a trailing space, the nameless group last, case-blind order.
        writeCard(QStringLiteral("a.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:b;ann;;;\r\nFN:ann b\r\nEND:VCARD\r\n");
        // With b.vcf, this pair differs only in letter case: "ann b" and "Ann a". That is why the
        // expected order ignores case.
        writeCard(QStringLiteral("b.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:a;Ann;;;\r\nFN:Ann a\r\nEND:VCARD\r\n");
        // This card has only a family name. The list shows it as "No name" and puts it last, yet
        // the zip names its file "Solo.vcf".
        writeCard(QStringLiteral("c.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Solo;;;;\r\nFN:Solo\r\nEND:VCARD\r\n");
        // This is the only card with a given name alone and the only one with a PHOTO. That gives
        // "Zoë " with its trailing space in the list, and exactly one photo to leave out.
        writeCard(QStringLiteral("d.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Zoë;;;\r\nFN:Zoë\r\n"
                  "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ==\r\nEND:VCARD\r\n");
        writeCard(QStringLiteral("e.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Bo;;;\r\nFN:Bo Lee\r\nEND:VCARD\r\n");
    }

    // Each row is an address-book uri and a search text. An empty search means no --search flag is
    // passed.
    void listPrintsWhatTheListShows_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("search");
        QTest::newRow("vdir, everyone") << QStringLiteral("vdir:") + m_book << QString();
        // The names this search should match are not written here. They come from the view model,
        // so the test only requires that the command and the list agree.
        QTest::newRow("vdir, case-sensitive search")
            << QStringLiteral("vdir:") + m_book << QStringLiteral("Ann");
        QTest::newRow("vdir, trailing space") << QStringLiteral("vdir:") + m_book << QStringLiteral("Zoë ");
        // "sample" is a uri with no folder behind it. It shows that list works on both kinds of
        // book.
        QTest::newRow("sample") << QStringLiteral("sample") << QString();
        QTest::newRow("sample, search") << QStringLiteral("sample") << QStringLiteral("a");
    }
    // Compares the lines `list` prints with the names the view model shows for the same uri and
    // search.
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
        // Splitting "a\nb\n" gives ["a", "b", ""]. Taking off the last part and requiring it to be
        // empty proves the final newline. Empty output splits to [""] and leaves an empty list.
        QCOMPARE(lines.takeLast(), QString()); // every name ends with a newline
        QCOMPARE(lines, listedInApp(uri, search));
        // Stops the two sides from agreeing by both being empty. With no search the book must list
        // someone, while a search may match nothing.
        QVERIFY(!lines.isEmpty() || !search.isEmpty());
    }

    // Pins the exact output for the fixed book, so an ordering change shows up even if the view
    // model changes the same way.
    void listOrderFollowsTheDisplayNameRules()
    {
        const Run run = runPellumo(
            {QStringLiteral("list"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book});
        QCOMPARE(run.exitCode, 0);
        // "Ann a" comes before "ann b" because case is ignored. "Zoë " keeps its trailing space.
        // The Solo card appears as "No name" and comes after "Zoë " even though S sorts before Z.
        QCOMPARE(run.out, QStringLiteral("Ann a\nann b\nBo Lee\nZoë \nNo name\n"));
    }

    // Nothing to export never replaces a file: exit 1, the old file whole.
    void nothingToExportKeepsTheFile_data()
    {
        // Each row is a search that finds nothing, or a book folder with no cards.
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("search");
        QTest::newRow("a search that matches nothing") << QStringLiteral("vdir:") + m_book << QStringLiteral("zzq");
        QTest::newRow("an empty book") << QStringLiteral("vdir:") + m_dir.filePath(QStringLiteral("empty")) << QString();
    }
    // The empty folder is created here because the _data row only builds its uri. mkpath also
    // succeeds when the folder already exists.
    void nothingToExportKeepsTheFile()
    {
        QFETCH(QString, uri);
        QFETCH(QString, search);
        QDir().mkpath(m_dir.filePath(QStringLiteral("empty")));
        const QString kept = m_dir.filePath(QStringLiteral("kept.vcf"));
        QFile file(kept);
        // Marker content stands for an earlier export. It must come through byte for byte.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier export") > 0);
        file.close();
        QStringList arguments{QStringLiteral("export"), QStringLiteral("--address-book"), uri,
                              QStringLiteral("--output"), kept};
        if (!search.isEmpty())
            arguments << QStringLiteral("--search") << search;
        const Run run = runPellumo(arguments);
        // Exit 1, not 2: the call itself is valid, there is just nothing to write.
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
        // Standard output must hold the five cards and nothing else, or the parse count would
        // differ.
        QCOMPARE(vcard::VCardSerialization::parse(run.out.toStdString()).cards.size(), std::size_t(5));
        // What went to standard output cannot be read back.
        QVERIFY2(run.err.endsWith(QStringLiteral("Exported 5 contacts (%1 bytes, not checked) to -\n").arg(run.out.toUtf8().size())),
                 qPrintable(run.err));
    }

    // Runs with no --output, then with a search and an absolute --output. It checks the default
    // name, the summary line, and that the cards follow the list order.
    void exportWritesTheListedContacts()
    {
        const QString work = m_dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        Run run = runPellumo(
            {QStringLiteral("export"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book},
            work);
        QCOMPARE(run.exitCode, 0);
        const QByteArray all = readAll(work + QStringLiteral("/Contacts.vcf"));
        // The byte count in the summary must equal the size of the file on disk, and a file target
        // is reported as "checked".
        QCOMPARE(run.out, QStringLiteral("Exported 5 contacts (%1 bytes, checked) to Contacts.vcf\n").arg(all.size()));
        const vcard::ParseResult parsed = vcard::VCardSerialization::parse(all.toStdString());
        QCOMPARE(parsed.cards.size(), std::size_t(5));
        // Cards come in list order: first "Ann a" from b.vcf, fourth Zoë with the photo, fifth the
        // Solo card.
        QCOMPARE(parsed.cards[0].givenName(), std::string("Ann"));
        // The parsed PHOTO value is compared with the base64-decoded bytes from d.vcf, so the
        // photo must survive writing and parsing unchanged.
        QCOMPARE(parsed.cards[3].find("PHOTO")->value,
                 QByteArray::fromBase64("/9j/4AAQSkZJRgABAQ==").toStdString());
        QCOMPARE(parsed.cards[4].familyName(), std::string("Solo"));

        const QString chosen = m_dir.filePath(QStringLiteral("work/chosen.vcf"));
        // "nn" occurs in "Ann a" and "ann b" and in no other name. Because both have it in lower
        // case, exactly 2 contacts match whether or not the search ignores case.
        run = runPellumo({QStringLiteral("export"), QStringLiteral("--address-book"),
                          QStringLiteral("vdir:") + m_book, QStringLiteral("--search"), QStringLiteral("nn"),
                          QStringLiteral("--output"), chosen});
        QCOMPARE(run.exitCode, 0);
        // An absolute --output path is echoed in the summary as given.
        QCOMPARE(run.out, QStringLiteral("Exported 2 contacts (%1 bytes, checked) to %2\n").arg(QFileInfo(chosen).size()).arg(chosen));
        QCOMPARE(vcard::VCardSerialization::parse(readAll(chosen).toStdString()).cards.size(),
                 std::size_t(2));
    }

    // Each format of the table by its id, with and without photos: the file under the format's
    // default name, its cards in that version (or a zip of one card per contact, named after them),
    // the photo there or left out and said so.
    void exportFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("version"); // empty: a zip
        // Four formats, each with and without photos, give eight rows.
        for (const bool photos : {true, false}) {
            const char *p = photos ? "with photos" : "without photos";
            QTest::addRow("3.0, %s", p) << QStringLiteral("3.0") << photos << QStringLiteral("Contacts.vcf") << QByteArray("3.0");
            QTest::addRow("4.0, %s", p) << QStringLiteral("4.0") << photos << QStringLiteral("Contacts.vcf") << QByteArray("4.0");
            QTest::addRow("2.1, %s", p) << QStringLiteral("2.1") << photos << QStringLiteral("Contacts.vcf") << QByteArray("2.1");
            QTest::addRow("per contact, %s", p)
                << QStringLiteral("per-contact") << photos << QStringLiteral("Contacts.zip") << QByteArray();
        }
    }
    void exportFormats()
    {
        QFETCH(QString, format);
        QFETCH(bool, photos);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, version);
        // Each row gets its own folder, with "-np" for the no-photo rows. The listing below then
        // sees only this run's file.
        const QString work = m_dir.filePath(QStringLiteral("formats-") + format + (photos ? QString() : QStringLiteral("-np")));
        QVERIFY(QDir().mkpath(work));
        QStringList arguments{QStringLiteral("export"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book,
                              QStringLiteral("--format"), format};
        if (!photos)
            arguments << QStringLiteral("--no-photos");
        const Run run = runPellumo(arguments, work);
        QCOMPARE(run.exitCode, 0);
        // Hidden files are listed too. Finding exactly the one expected name also shows that no
        // temporary was left behind.
        QCOMPARE(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{fileName});
        const QByteArray all = readAll(work + QLatin1Char('/') + fileName);
        QCOMPARE(run.out, QStringLiteral("Exported 5 contacts (%1 bytes, checked) to %2\n").arg(all.size()).arg(fileName));
        // Five card texts must appear in the raw bytes, for the zip as well. So the card text has
        // to appear unchanged inside the archive.
        QCOMPARE(all.count("BEGIN:VCARD"), 5);
        // Only one card has a photo, so the notice says "1 photo left out" exactly when
        // --no-photos is given.
        QCOMPARE(run.err.contains(QLatin1String("1 photo left out")), !photos);
        QCOMPARE(all.contains("/9j/4AAQSkZJRgABAQ"), photos);
        if (version.isEmpty()) {
            // An archive must begin with the zip local-file signature.
            QVERIFY(all.startsWith("PK\x03\x04"));
            // The entry names use display names, with the trailing space dropped ("Zoë.vcf") and
            // the family name used for the card the list calls "No name" ("Solo.vcf").
            for (const char *name : {"Ann a.vcf", "ann b.vcf", "Bo Lee.vcf", "Zoë.vcf", "Solo.vcf"})
                QVERIFY2(all.contains(name), name);
            // Whatever the row, each card in the archive is version 3.0.
            QCOMPARE(all.count("VERSION:3.0"), 5);
        } else {
            QCOMPARE(all.count("VERSION:" + version), 5);
            const vcard::ParseResult parsed = vcard::VCardSerialization::parse(all.toStdString());
            // The chosen version must parse with no reported problems.
            QVERIFY(parsed.problems.empty());
            QCOMPARE(parsed.cards.size(), std::size_t(5));
            // The fourth card is Zoë, the only one with a photo.
            QCOMPARE(parsed.cards[3].find("PHOTO").has_value(), photos);
        }
    }

    // A file name whose ending does not fit the format: a warning on standard error, and the file
    // is written where asked all the same, in the format asked for. Fitting names and standard
    // output get no warning.
    void fileNameThatDoesNotFitTheFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name"); // "-": standard output
        QTest::addColumn<bool>("warned");
        // Each row gives a format, an output name and whether a warning is expected. The .ZIP row
        // shows that the ending is matched without regard to case for the zip format. The .Zip row
        // shows that the vCard formats still warn on such an ending.
        QTest::newRow("per contact, .vcf") << QStringLiteral("per-contact") << QStringLiteral("friends.vcf") << true;
        QTest::newRow("per contact, no ending") << QStringLiteral("per-contact") << QStringLiteral("friends") << true;
        QTest::newRow("per contact, .ZIP") << QStringLiteral("per-contact") << QStringLiteral("friends.ZIP") << false;
        QTest::newRow("per contact, standard output") << QStringLiteral("per-contact") << QStringLiteral("-") << false;
        QTest::newRow("3.0, .zip") << QStringLiteral("3.0") << QStringLiteral("x.zip") << true;
        QTest::newRow("4.0, .Zip") << QStringLiteral("4.0") << QStringLiteral("x.Zip") << true;
        QTest::newRow("2.1, .vcf") << QStringLiteral("2.1") << QStringLiteral("x.vcf") << false;
        // ".vcard" counts as a fitting ending for the vCard formats, just as ".vcf" does.
        QTest::newRow("3.0, .vcard") << QStringLiteral("3.0") << QStringLiteral("x.vcard") << false;
    }
    void fileNameThatDoesNotFitTheFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(bool, warned);
        // A fresh temporary folder per row keeps each row's written file apart from the others.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // This uses the short -o form, so both spellings of the option are covered.
        const Run run = runPellumo({QStringLiteral("export"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book,
                                    QStringLiteral("--format"), format, QStringLiteral("-o"), name},
                                   work.path());
        QCOMPARE(run.exitCode, 0);
        // The warning names the file as given. A fitting name must not produce this prefix at all.
        const QString warning = QStringLiteral("pellumo export: warning: ") + name;
        QVERIFY2(run.err.contains(warning) == warned, qPrintable(run.err));
        if (warned) {
            // The warning wording depends on the format: a zip for per-contact, and a vCard file
            // for the versions.
            QVERIFY2(run.err.contains(format == u"per-contact" ? QLatin1String("will be a zip archive")
                                                                : QLatin1String("will be a vCard file, not a zip archive")),
                     qPrintable(run.err));
        }
        // Standard output leaves no file to inspect.
        if (name == u"-")
            return;
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
        const QByteArray all = readAll(work.filePath(name));
        // The content follows --format, never the file name. It is a zip only for per-contact.
        QCOMPARE(all.startsWith("PK\x03\x04"), format == u"per-contact");
        QCOMPARE(all.count("BEGIN:VCARD"), 5);
        // The summary names the file as given, however badly it fits.
        QVERIFY2(run.out.endsWith(QStringLiteral(" to %1\n").arg(name)), qPrintable(run.out));
    }

    // Duplicates in a book: the exact copy (another UID, REV and PRODID) left out unless kept, the
    // same name with one number written two ways and two names sharing an address listed as
    // possible, the same name alone not; `check --duplicates` lists both kinds from a file.
    void duplicates()
    {
        const QString book = m_dir.filePath(QStringLiteral("dups"));
        QVERIFY(QDir().mkpath(book));
        // Writes one card file into the dups folder.
        const auto put = [&](const char *name, const QByteArray &card) {
            QFile file(book + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(card);
        };
        // Cards 1 and 2 differ only in UID, PRODID and REV, so they form the exact-duplicate pair.
        put("1.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a-1\r\nPRODID:-//One//EN\r\nREV:2020-01-01T00:00:00Z\r\n"
                     "N:Able;Ann;;;\r\nFN:Ann Able\r\nTEL:+1 555 0100\r\nEND:VCARD\r\n");
        put("2.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a-2\r\nPRODID:-//Two//EN\r\nREV:2024-05-05T10:00:00Z\r\n"
                     "N:Able;Ann;;;\r\nFN:Ann Able\r\nTEL:+1 555 0100\r\nEND:VCARD\r\n");
        // Cards 3 and 4 share a name and give the number once with +44 and once without. NOTE:work
        // on card 4 keeps the pair from being exact.
        put("3.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b-1\r\nN:Brook;Ben;;;\r\nFN:Ben Brook\r\n"
                     "TEL:+44 20 7946 0018\r\nEND:VCARD\r\n");
        put("4.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b-2\r\nN:Brook;Ben;;;\r\nFN:Ben Brook\r\n"
                     "TEL:020 7946 0018\r\nNOTE:work\r\nEND:VCARD\r\n");
        // Cards 5 and 6 have different names, and their e-mail addresses differ only in letter
        // case. They are expected to match as the same address.
        put("5.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c-1\r\nN:Cole;Cy;;;\r\nFN:Cy Cole\r\nEMAIL:Cy@Example.org\r\nEND:VCARD\r\n");
        put("6.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c-2\r\nN:Dunn;Di;;;\r\nFN:Di Dunn\r\nEMAIL:cy@example.org\r\nEND:VCARD\r\n");
        // Cards 7 and 8 share only a name and have different numbers. A name alone must not be
        // reported.
        put("7.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:e-1\r\nN:Eve;Ed;;;\r\nFN:Ed Eve\r\nTEL:111\r\nEND:VCARD\r\n");
        put("8.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:e-2\r\nN:Eve;Ed;;;\r\nFN:Ed Eve\r\nTEL:222\r\nEND:VCARD\r\n");
        // With the GB locale, the number without a country code is read in that region. That is
        // the setting under which the test expects it to match the +44 form.
        const QString gb = QStringLiteral("en_GB.UTF-8");
        const QString work = m_dir.filePath(QStringLiteral("dups-out"));
        QVERIFY(QDir().mkpath(work));
        const QStringList base{QStringLiteral("export"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + book};

        Run run = runPellumo(base, work, gb);
        QCOMPARE(run.exitCode, 0);
        // Eight cards less the one exact copy gives 7.
        QVERIFY2(run.out.startsWith(QLatin1String("Exported 7 contacts")), qPrintable(run.out));
        QVERIFY2(run.err.contains(QLatin1String("1 exact duplicate left out")), qPrintable(run.err));
        // The two possible pairs are the Ben Brook pair and the Cy Cole and Di Dunn pair. Possible
        // duplicates are reported but all still exported.
        QVERIFY2(run.err.contains(QLatin1String("2 possible duplicates")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("Ben Brook and Ben Brook: same phone number")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("Cy Cole and Di Dunn: same e-mail address")), qPrintable(run.err));
        QVERIFY(!run.err.contains(QLatin1String("Ed Eve and")));
        // Only one copy of Ann Able reaches the file.
        QCOMPARE(readAll(work + QStringLiteral("/Contacts.vcf")).count("FN:Ann Able"), 1);

        // The same work folder is reused, so this run replaces Contacts.vcf with all 8 cards.
        run = runPellumo(base + QStringList{QStringLiteral("--keep-duplicates")}, work, gb);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QLatin1String("Exported 8 contacts")), qPrintable(run.out));
        QVERIFY2(run.err.contains(QLatin1String("1 exact duplicate kept")), qPrintable(run.err));
        const QByteArray kept = readAll(work + QStringLiteral("/Contacts.vcf"));
        QCOMPARE(kept.count("FN:Ann Able"), 2);

        // The file with every copy, checked: the same finding, by position in the file.
        run = runPellumo({QStringLiteral("check"), QStringLiteral("--duplicates"), work + QStringLiteral("/Contacts.vcf")},
                         {}, gb);
        QCOMPARE(run.exitCode, 0);
        // The line is matched with its leading ": " and trailing newline, so a larger count like
        // 18 cannot pass.
        QVERIFY2(run.out.contains(QLatin1String(": 8 contacts, 0 problems\n")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String(": 1 exact duplicates, 2 possible duplicates\n")), qPrintable(run.out));
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        // True when any single output line matches the pattern.
        const auto has = [&](const QRegularExpression &re) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return re.match(l).hasMatch(); });
        };
        // `\d` is a single digit, which is enough because positions only run from 1 to 8.
        QVERIFY2(has(QRegularExpression(QStringLiteral("^exact: \\d Ann Able = \\d Ann Able$"))), qPrintable(run.out));
        QVERIFY2(has(QRegularExpression(QStringLiteral("^possible: \\d Ben Brook ~ \\d Ben Brook \\(same phone number\\)$"))),
                 qPrintable(run.out));
        // The alternation accepts the Cy Cole and Di Dunn pair in either order.
        QVERIFY2(has(QRegularExpression(QStringLiteral("^possible: \\d (Cy Cole|Di Dunn) ~ \\d (Cy Cole|Di Dunn) \\(same e-mail address\\)$"))),
                 qPrintable(run.out));
        QVERIFY(!run.out.contains(QLatin1String("Ed Eve ~")));
    }

    // A book that cannot be read or a file that cannot be written: exit 1 with a message, and an
    // existing output file stays as it was.
    void failuresLeaveTheOldFile_data()
    {
        // Each row gives the arguments after `export` and a fragment the error message must
        // contain.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Every row writes to the same old.vcf. The test body rewrites it before each run.
        const QString out = m_dir.filePath(QStringLiteral("old.vcf"));
        // "nowhere:" is a scheme the program does not know.
        QTest::newRow("unknown address book")
            << QStringList{QStringLiteral("--address-book"), QStringLiteral("nowhere:"),
                           QStringLiteral("--output"), out}
            << QStringLiteral("Unknown address book");
        QTest::newRow("missing folder")
            << QStringList{QStringLiteral("--address-book"),
                           QStringLiteral("vdir:") + m_dir.filePath(QStringLiteral("gone")),
                           QStringLiteral("--output"), out}
            << QStringLiteral("could not read the address book");
        // The target folder does not exist, so the output cannot be created there.
        QTest::newRow("output in a missing folder")
            << QStringList{QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book,
                           QStringLiteral("--output"), m_dir.filePath(QStringLiteral("no/such/dir/out.vcf"))}
            << QStringLiteral("could not write");
        // Here the output path is the book folder itself.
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
        // The `export` command is added here because the rows hold only its options.
        const Run run = runPellumo(QStringList{QStringLiteral("export")} + arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failed export prints no summary on standard output.
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readAll(out), QByteArray("the previous export\n"));
    }

    // A list that cannot be written all the way fails: exit 1 and why, not a silent success.
    void listToAFullDevice()
    {
        // The test is skipped on systems without that device.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QProcess process;
        // Only standard output goes to the full device. Standard error stays readable for the
        // message check below.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(PELLUMO_BINARY),
                      {QStringLiteral("list"), QStringLiteral("--address-book"), QStringLiteral("vdir:") + m_book});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Exit 1 shows that the failed writes were noticed, not just the listing finished.
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("pellumo list: could not write the list")), qPrintable(err));
    }

    void wrongCallsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each row is a call the program must reject as misused, with exit code 2 and usage text.
        QTest::newRow("list, unknown option")
            << QStringList{QStringLiteral("list"), QStringLiteral("--colour")};
        QTest::newRow("list, stray argument")
            << QStringList{QStringLiteral("list"), QStringLiteral("friends")};
        QTest::newRow("export, --output without a value")
            << QStringList{QStringLiteral("export"), QStringLiteral("--output")};
        QTest::newRow("export, --search without a value")
            << QStringList{QStringLiteral("export"), QStringLiteral("--search")};
        // "5.0" is not one of the four format ids.
        QTest::newRow("export, unknown format")
            << QStringList{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("5.0")};
        QTest::newRow("export, --format without a value")
            << QStringList{QStringLiteral("export"), QStringLiteral("--format")};
        // "--duplicate" is missing the final "s" of the real option.
        QTest::newRow("check, unknown option")
            << QStringList{QStringLiteral("check"), QStringLiteral("--duplicate"), QStringLiteral("x.vcf")};
    }
    void wrongCallsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        const Run run = runPellumo(arguments);
        // Exit code 2 marks a wrong call, apart from 1 for a run that failed.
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
        // A "file:" book is one .vcf file, not a folder. This one is written into the same folder
        // as the output, where the temporaries are looked for.
        const QString book = folder + QStringLiteral("/book.vcf");
        {
            QFile out(book);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // 1500 cards, each with a 60000-byte note, make about 90 MB. That keeps the export
            // busy long enough to interrupt.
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
        // The export writes a hidden ".pellumo-tmp-*" file beside the output, in the same folder,
        // before replacing the output.
        const auto temporaries = [&] {
            return QDir(folder).entryList({QStringLiteral(".pellumo-tmp-*")}, QDir::Files | QDir::Hidden);
        };
        QElapsedTimer clock;
        clock.start();
        // Polls every 500 µs for up to 60 s. It stops early if the process has already ended.
        while (temporaries().isEmpty() && process.state() == QProcess::Running && clock.elapsed() < 60000)
            QThread::usleep(500);
        // If the export finished before the temporary was seen, the interrupt could not be tested,
        // so the test fails.
        QVERIFY2(process.state() == QProcess::Running, "the export ended before the temporary was seen");
        // kill with SIGINT delivers the same signal Ctrl+C sends from a terminal.
        QVERIFY(::kill(pid_t(process.processId()), SIGINT) == 0);
        QVERIFY(process.waitForFinished(60000));
        // The program must catch the signal and exit normally with 130, not be killed by it.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == 130, qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("cancelled")), qPrintable(err));
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QCOMPARE(readAll(output), QByteArray("the previous export\n"));
        // Cancelling must also remove the temporary.
        QCOMPARE(temporaries(), QStringList());
    }

    // Access turned off on the platform's permissions page: both commands refuse and say where to
    // turn it on.
    void turnedOffAccessIsRespected()
    {
        // Sets the stored permission to Denied. The child is expected to read the same stored
        // state.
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
        // The status is put back to NotDetermined so that later runs are not refused.
        StateFileContactsPermission().setStatus(ContactsPermission::Status::NotDetermined);
    }
};

// Builds a test main with no GUI application object, so the view model in listedInApp runs without
// a display as well.
QTEST_GUILESS_MAIN(CommandsTest)
#include "CommandsTest.moc"
