// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Export of the selected contacts into Contacts.vcf: what the file holds (read back by our reader,
// the GNOME parser and python3-vobject), its replacement, and failures that must leave the previous
// file whole.
#include "platform/EdsTestBook.h"
#include "ExportTestSupport.h"

#include "core/contactlist/ContactExporter.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/contactlist/ExportJob.h"
#include "core/addressbook/ContactStore.h"
#include "core/system/FileSystem.h"
#include "core/addressbook/VdirContactStore.h"
#include "core/vcard/VCardWriter.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace pellumo;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first property in which two cards differ, for a failure message.
QString firstDifference(const std::vector<vcard::Property> &a, const std::vector<vcard::Property> &b)
{
    auto show = [](const vcard::Property &p) {
        QString params;
        for (const vcard::Parameter &param : p.parameters) {
            params += QLatin1Char(';') + QString::fromStdString(param.name) + QLatin1Char('=');
            for (const std::string &v : param.values)
                params += QString::fromStdString(v) + QLatin1Char(',');
        }
        const QByteArray value = QByteArray::fromStdString(p.value);
        return QString::fromStdString(p.group) + QLatin1Char('.') + QString::fromStdString(p.name) + params +
               QLatin1Char(':') +
               (p.binary ? QStringLiteral("%1 bytes, md5 %2")
                               .arg(value.size())
                               .arg(QString::fromLatin1(
                                   QCryptographicHash::hash(value, QCryptographicHash::Md5).toHex()))
                         : QString::fromUtf8(value.left(80)));
    };
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || !(a[i] == b[i]))
            return QStringLiteral("exported %1 / stored %2")
                .arg(i < a.size() ? show(a[i]) : QStringLiteral("(none)"),
                     i < b.size() ? show(b[i]) : QStringLiteral("(none)"));
    }
    return {};
}

// A card's properties as a comparable set: without line numbers, in a fixed order (a writer may
// put N and FN first), and with the one change vCard 3.0 forces: a double quote or a line break
// cannot stand in a parameter value, the writer puts ' and a space there.
std::vector<vcard::Property> comparable(std::vector<vcard::Property> properties)
{
    for (vcard::Property &p : properties) {
        p.line = 0;
        for (vcard::Parameter &param : p.parameters) {
            for (std::string &value : param.values) {
                for (char &c : value) {
                    if (c == '"')
                        c = '\'';
                    else if (c == '\r' || c == '\n' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
                        c = ' ';
                }
            }
        }
    }
    auto key = [](const vcard::Property &p) {
        std::string k = p.group + '.' + p.name;
        for (const vcard::Parameter &param : p.parameters) {
            k += ';' + param.name;
            for (const std::string &v : param.values)
                k += '=' + v;
        }
        return k + ':' + p.value;
    };
    std::stable_sort(properties.begin(), properties.end(),
                     [&](const vcard::Property &a, const vcard::Property &b) { return key(a) < key(b); });
    return properties;
}

} // namespace

class ContactExporterTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_vdir;
    int m_cards = 0;

    // Every selected card, whole: the shared cards' exact copies are kept (leaving them out is the
    // export job's to test).
    static void keepEveryCard(MenuViewModel &model)
    {
        model.setExportJobSetup([](ExportJob &job) {
            ExportJob::Options options = job.options();
            options.keepDuplicates = true;
            job.setOptions(options);
        });
    }

    std::unique_ptr<MenuViewModel> loadedModel(const QString &folder)
    {
        auto model = std::make_unique<MenuViewModel>(std::make_shared<VdirContactStore>(folder));
        keepEveryCard(*model);
        model->fetchContacts();
        if (!QTest::qWaitFor([&] { return model->processedContacts(); }, 20000))
            return nullptr;
        return model;
    }

    // Presses export and waits for the export, which runs on a thread of its own, to end.
    static bool exportAndWait(MenuViewModel &model)
    {
        model.exportContacts();
        return QTest::qWaitFor([&] { return !model.isExporting(); }, 120000);
    }

    QString outputPath() const { return ContactExporter::outputFileURL().toLocalFile(); }

    // The export file holds exactly `expected`, in order, each card with every property the store
    // holds for it; our reader, the GNOME parser, python3-vobject and ical.js all agree.
    void checkExportedFile(const MenuViewModel &model, const QList<Contact> &expected)
    {
        const QString path = outputPath();
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 0);
        const QByteArray bytes = readAll(path);
        const vcard::ParseResult ours = vcard::VCardSerialization::parse(bytes.toStdString(), "Contacts.vcf");
        QVERIFY(ours.problems.empty());
        QCOMPARE(qsizetype(ours.cards.size()), expected.size());

        QStringList expectedNames;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QString error;
            const QByteArray stored = model.contactStore()->cardData(expected[i], &error);
            const std::optional<vcard::Card> original = vcard::Card::fromSource(stored.toStdString());
            QVERIFY(original);
            const vcard::Card &before = *original;
            const vcard::Card &after = ours.cards[std::size_t(i)];
            auto exported = comparable(after.properties());
            const auto storedProperties = comparable(before.properties());
            // vCard 3.0 requires N and FN: the writer adds them to a card that lacks them.
            QStringList names = test::propertyNames(before).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const char *required : {"N", "FN"}) {
                if (!before.find(required)) {
                    std::erase_if(exported, [&](const vcard::Property &p) { return p.name == required; });
                    names << QString::fromLatin1(required);
                }
            }
            names.sort();
            // The writer names the image type of a photo that came without one.
            for (vcard::Property &p : exported) {
                const bool untyped =
                    std::any_of(storedProperties.begin(), storedProperties.end(), [&](const auto &q) {
                        return q.binary && q.name == p.name && q.value == p.value && !q.parameter("TYPE");
                    });
                if (p.binary && untyped)
                    std::erase_if(p.parameters,
                                  [](const vcard::Parameter &param) { return param.name == "TYPE"; });
            }
            QVERIFY2(
                exported == storedProperties,
                qPrintable(QStringLiteral("card %1 (%2) changed: %3")
                               .arg(i)
                               .arg(expected[i].identifier, firstDifference(exported, storedProperties))));
            expectedNames << names.join(QLatin1Char(' '));
        }

        // Two independent readers find the same cards with the same properties.
        QCOMPARE(test::gnomePropertyNames(bytes), expectedNames);
        QString error;
        const QStringList vobjectNames = test::vobjectPropertyNames(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // vobject takes a PROFILE property (vCard 3.0, RFC 2425) for its own keyword and refuses the
        // card; every other card must come back whole.
        QCOMPARE(vobjectNames.size(), expectedNames.size());
        for (qsizetype i = 0; i < expectedNames.size(); ++i) {
            if (expectedNames[i].split(QLatin1Char(' ')).contains(QLatin1String("PROFILE")))
                QVERIFY2(vobjectNames[i].startsWith(QLatin1Char('!')), qPrintable(vobjectNames[i]));
            else
                QCOMPARE(vobjectNames[i], expectedNames[i]);
        }
        // A third, ical.js (the parser of a large mail client), reads every card whole.
        const QStringList icaljsNames = test::icaljsPropertyNames(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(icaljsNames, expectedNames);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_vdir = m_dir.filePath(QStringLiteral("book"));
        m_cards = test::buildVdirFromSharedVCards(m_vdir);
        QVERIFY2(m_cards > 40, "the shared vCards should give a few dozen cards");
        QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
    }

    // Every second contact selected, a search that hides them all: the file holds exactly the
    // selected cards, in list order, each with every property it had in the address book.
    void exportsEverySelectedCardWhole()
    {
        auto model = loadedModel(m_vdir);
        QVERIFY(model);
        QCOMPARE(model->contactCount(), m_cards);
        QList<Contact> expected;
        for (qsizetype i = 0; i < model->contacts().size(); i += 2) {
            model->toggleSelection(model->contacts()[i]);
            expected.append(model->contacts()[i]);
        }
        model->setSearchText(QStringLiteral("no contact is called this"));
        QVERIFY(model->filteredContacts().isEmpty());
        const QSet<QString> selectedBefore = model->selectedIDs();

        QVERIFY(exportAndWait(*model));
        QCOMPARE(model->state(), MenuViewModel::State::ShowingContacts);
        QVERIFY(!model->shouldShowAlert());
        QCOMPARE(model->selectedIDs(), selectedBefore);

        checkExportedFile(*model, expected);
    }

    // The system address book of Evolution Data Server, filled from the same cards: the file holds
    // every card as the service keeps it (with the UID, REV and phone parameters it adds).
    void exportsEdsBookWhole()
    {
        std::vector<std::string> cards;
        const QDir vdir(m_vdir);
        for (const QString &name : vdir.entryList(QDir::Files, QDir::Name)) {
            const vcard::ParseResult parsed =
                vcard::VCardSerialization::parseFile(QFile::encodeName(vdir.filePath(name)).toStdString());
            for (const vcard::Card &card : parsed.cards)
                cards.push_back(card.source);
        }
        QString error;
        QVERIFY2(test::addToSystemBook(cards, &error, std::size_t(0)), qPrintable(error));
        auto model = std::make_unique<MenuViewModel>(ContactStore::open(QStringLiteral("eds:")));
        keepEveryCard(*model);
        model->fetchContacts();
        QTRY_VERIFY_WITH_TIMEOUT(model->processedContacts(), 60000);
        QCOMPARE(model->contactCount(), int(cards.size()));
        model->toggleSelectAll();
        model->setSearchText(QStringLiteral("a"));
        QVERIFY(exportAndWait(*model));
        QCOMPARE(model->state(), MenuViewModel::State::ShowingContacts);
        checkExportedFile(*model, model->contacts());

        // Photos travel inside the file: a reference to a file on this computer means nothing to
        // whoever receives the export.
        const QByteArray bytes = readAll(outputPath());
        // Only what is not an image (the bytes say so) stays a link.
        for (const vcard::Card &card : vcard::VCardSerialization::parse(bytes.toStdString()).cards) {
            for (const vcard::Property &p : card.properties()) {
                if ((p.name != "PHOTO" && p.name != "LOGO") || p.binary)
                    continue;
                QFile linked(QUrl(QString::fromStdString(p.text())).toLocalFile());
                QVERIFY2(!linked.open(QIODevice::ReadOnly) ||
                             vcard::Writer::imageType(linked.readAll().toStdString()).empty(),
                         qPrintable(QStringLiteral("an image was exported as a link: ") + QString::fromStdString(p.text())));
            }
        }
    }

    // A selected contact that has left the book since the list was loaded does not fail the
    // export: the others are exported, and the log says how many were left out and why without
    // naming anyone.
    void goneContactsAreLeftOut_data()
    {
        QTest::addColumn<QString>("book");
        QTest::newRow("vdir: its file removed") << QStringLiteral("vdir");
        QTest::newRow("Evolution Data Server: removed from the book") << QStringLiteral("eds");
    }
    void goneContactsAreLeftOut()
    {
        QFETCH(QString, book);
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("book"));
        QDir().mkpath(folder);
        const QList<QByteArray> cards = {
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:gone-1\r\nN:Quintavalle;Zelda;;;\r\nFN:Zelda Quintavalle\r\nEND:VCARD\r\n",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:gone-2\r\nN:Ostrowski;Yannick;;;\r\nFN:Yannick Ostrowski\r\nEND:VCARD\r\n",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:gone-3\r\nN:Nakamura;Xiu;;;\r\nFN:Xiu Nakamura\r\nEND:VCARD\r\n",
        };
        std::unique_ptr<MenuViewModel> model;
        QString error;
        if (book == u"vdir") {
            for (qsizetype i = 0; i < cards.size(); ++i) {
                QFile file(folder + QStringLiteral("/%1.vcf").arg(i));
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(cards[i]) == cards[i].size());
            }
            model = loadedModel(folder);
        } else {
            QVERIFY2(test::addToSystemBook(cards, &error), qPrintable(error));
            model = std::make_unique<MenuViewModel>(ContactStore::open(QStringLiteral("eds:")));
            keepEveryCard(*model);
            model->fetchContacts();
            QTRY_VERIFY_WITH_TIMEOUT(model->processedContacts(), 60000);
        }
        QVERIFY(model);
        for (const Contact &contact : model->contacts()) {
            if (contact.identifier.startsWith(QLatin1String("gone-")) || book == u"vdir")
                model->toggleSelection(contact);
        }
        QCOMPARE(model->selectedCount(), 3);
        const auto zelda = std::find_if(model->contacts().cbegin(), model->contacts().cend(),
                                        [](const Contact &c) { return c.givenName == u"Zelda"; });
        QVERIFY(zelda != model->contacts().cend());
        if (book == u"vdir") {
            QVERIFY(QFile::remove(zelda->handle.location));
        } else {
            QVERIFY2(test::changeSystemBook(
                         [](EBookClient *client, GError **failure) {
                             return e_book_client_remove_contact_by_uid_sync(client, "gone-1", E_BOOK_OPERATION_FLAG_NONE,
                                                                             nullptr, failure);
                         },
                         &error),
                     qPrintable(error));
        }

        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
        QVERIFY(exportAndWait(*model));
        qInstallMessageHandler(previous);

        QCOMPARE(model->state(), MenuViewModel::State::ShowingContacts);
        QVERIFY(!model->shouldShowAlert());
        const vcard::ParseResult parsed = vcard::VCardSerialization::parse(readAll(outputPath()).toStdString());
        QCOMPARE(parsed.cards.size(), std::size_t(2));
        for (const vcard::Card &card : parsed.cards)
            QVERIFY(card.givenName() != "Zelda");
        const QString log = logged.join(QLatin1Char('\n'));
        QVERIFY2(log.contains(QLatin1String("1 contact(s) left out")), qPrintable(log));
        if (book == u"eds")
            QVERIFY2(log.contains(QLatin1String("no longer in the address book")), qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("Zelda")) && !log.contains(QLatin1String("Quintavalle")), qPrintable(log));
        QCOMPARE(ContactExporter::leftOutSummary({{*zelda, QStringLiteral("no longer in the address book")}}),
                 QStringLiteral("1 contact left out: Zelda Quintavalle (no longer in the address book)"));
    }

    // Every export replaces the file; the outputs directory holds nothing else.
    void secondExportReplacesFirst()
    {
        auto model = loadedModel(m_vdir);
        QVERIFY(model);
        model->toggleSelectAll();
        QVERIFY(exportAndWait(*model));
        const QByteArray all = readAll(outputPath());
        QCOMPARE(int(vcard::VCardSerialization::parse(all.toStdString()).cards.size()), m_cards);

        model->toggleSelectAll(); // clears
        model->toggleSelection(model->contacts().constLast());
        QVERIFY(exportAndWait(*model));
        QVERIFY(!model->shouldShowAlert());
        const QByteArray one = readAll(outputPath());
        QCOMPARE(vcard::VCardSerialization::parse(one.toStdString()).cards.size(), std::size_t(1));
        QCOMPARE(QDir(QFileInfo(outputPath()).path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{ContactExporter::fileName});
    }

    // A failed export (nothing could be written, or no selected contact is left) shows the error
    // alert, keeps the selection and leaves the previous file whole, with no temporary file left
    // behind.
    void failedExportKeepsPreviousFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("directory cannot be written") << QStringLiteral("read-only directory");
        QTest::newRow("disk full") << QStringLiteral("disk full");
        QTest::newRow("outputs directory is a file") << QStringLiteral("not a directory");
        QTest::newRow("every selected contact has left the book") << QStringLiteral("all gone");
    }
    void failedExportKeepsPreviousFile()
    {
        QFETCH(QString, failure);
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("book"));
        QVERIFY(test::buildVdirFromSharedVCards(folder) > 0);
        auto model = loadedModel(folder);
        QVERIFY(model);
        const QString path = outputPath();
        const QString outputs = QFileInfo(path).path();

        // Root ignores permission bits and every disk has room: a small file system of our own
        // stands for a full or read-only disk.
        const bool root = ::geteuid() == 0;
        bool mounted = false;
        auto run = [](const QStringList &arguments) {
            return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
        };
        if (failure == QLatin1String("disk full") ||
            (failure == QLatin1String("read-only directory") && root)) {
            if (!root)
                QSKIP("needs root to mount a small file system");
            QVERIFY(run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=24k,mode=0700"), QStringLiteral("tmpfs"), outputs}));
            mounted = true;
        }
        auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), {outputs});
        });

        // First a small export that fits, then every contact.
        model->toggleSelection(model->contacts().constLast());
        QVERIFY(exportAndWait(*model));
        const QByteArray previous = readAll(path);
        QVERIFY(!previous.isEmpty());
        model->toggleSelectAll();
        const QSet<QString> selected = model->selectedIDs();

        if (failure == QLatin1String("read-only directory")) {
            if (root)
                QVERIFY(run({QStringLiteral("-o"), QStringLiteral("remount,ro"), outputs}));
            else
                QVERIFY(QFile::setPermissions(outputs, QFile::ReadOwner | QFile::ExeOwner));
        } else if (failure == QLatin1String("not a directory")) {
            // Without the directory the file cannot be written either; the previous file is gone
            // with it, so here the point is that the export reports the failure.
            QVERIFY(QDir(outputs).removeRecursively());
            QFile blocker(outputs);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (failure == QLatin1String("all gone")) {
            for (const Contact &contact : model->contacts())
                QFile::remove(contact.handle.location);
        }

        QVERIFY(exportAndWait(*model));
        QCOMPARE(model->state(), MenuViewModel::State::ExportFailed);
        QVERIFY(model->shouldShowAlert());
        QCOMPARE(model->selectedIDs(), selected);
        if (failure != QLatin1String("not a directory")) {
            QCOMPARE(readAll(path), previous);
            QCOMPARE(QDir(outputs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{ContactExporter::fileName});
        }
        QFile::setPermissions(outputs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (failure == QLatin1String("not a directory")) {
            QVERIFY(QFile::remove(outputs));
            QVERIFY(FileSystem::shared().createDirectoriesIfNeeded());
        }
    }
};

QTEST_MAIN(ContactExporterTest)
#include "ContactExporterTest.moc"
