// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The address-book backends against real data: Evolution Data Server on the private session bus,
// vdirs and single files made from real-world and generated cards, and the sample book.
#include "EdsTestBook.h"

#include "FileTestSupport.h"
#include "core/addressbook/ContactStore.h"
#include "core/addressbook/SampleContactStore.h"
#include "core/addressbook/eds/EdsContactStore.h"
#include "core/vcard/VCardSerialization.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace pellumo;
using test::collectWarnings;
using test::warnings;
using test::writeFile;

namespace {

struct Enumeration
{
    bool ok = false;
    QString error;
    QList<Contact> contacts;
};

Enumeration enumerate(const QString &uri)
{
    Enumeration result;
    QString openError;
    const std::shared_ptr<ContactStore> store = ContactStore::open(uri, &openError);
    if (!store) {
        result.error = openError;
        return result;
    }
    result.ok =
        store->enumerateContacts([&](Contact &&c) { result.contacts.append(std::move(c)); }, &result.error);
    return result;
}

QStringList names(const QList<Contact> &contacts, bool sorted = true)
{
    QStringList list;
    for (const Contact &contact : contacts)
        list.append(contact.givenName + QLatin1Char('|') + contact.familyName);
    if (sorted)
        list.sort();
    return list;
}

struct Person
{
    QString given;
    QString family;
    bool photo = false;
};

const QList<Person> people = {
    {"Ann", "Lee"},
    {"Zoë", "Ünal"},
    {"さくら", "佐藤", true},
    {"Алексей", ""},
    {"", "Grey"},
    {"Mary Ann", "O'Neil"},
    {"Jean", "Picard;Jr"},
    {"محمد", "الحسن", true},
    {"No", "name"},
    {"", ""},
    {"Back\\slash", "Comma, Co"},
    // A name line long enough to be folded.
    {"Maximiliane Theodora", "von Hohenzollern-Sigmaringen und Wittelsbach-Leuchtenberg zu Sachsen"},
};

QByteArray escaped(const QString &text)
{
    QString out = text;
    out.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;");
    return out.toUtf8();
}

// A vCard 3.0 card for person `index`; photos are 30 kB of noise after a JPEG's first bytes, the
// bulk a store must not keep.
QByteArray cardFor(int index)
{
    const Person &p = people[index];
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:pellumo-test-" + QByteArray::number(index) + "\r\n";
    card += "N:" + escaped(p.family) + ';' + escaped(p.given) + ";;;\r\n";
    card += "FN:" + escaped((p.given + ' ' + p.family).trimmed()) + "\r\n";
    if (p.photo) {
        QByteArray noise(30000, Qt::Uninitialized);
        QRandomGenerator generator{quint32(index)};
        for (char &c : noise)
            c = char(generator.bounded(256));
        noise.replace(0, 4, "\xFF\xD8\xFF\xE0"); // a JPEG, as far as the first bytes tell
        const QByteArray base64 = noise.toBase64();
        card += "PHOTO;ENCODING=b;TYPE=JPEG:";
        for (qsizetype at = 0; at < base64.size(); at += 60)
            card += (at ? " " : "") + base64.mid(at, 60) + "\r\n";
    }
    card += "END:VCARD\r\n";
    return card;
}

QStringList expectedNames()
{
    QStringList list;
    for (const Person &p : people)
        list.append(p.given + QLatin1Char('|') + p.family);
    list.sort();
    return list;
}


} // namespace

class ContactStoreTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_vdir;
    QString m_file;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_vdir = m_dir.filePath("vdir");
        m_file = m_dir.filePath("all.vcf");
        QVERIFY(QDir().mkpath(m_vdir));
        QByteArray all;
        QList<QByteArray> cards;
        for (int i = 0; i < people.size(); ++i) {
            cards.append(cardFor(i));
            all += cards.last();
            QVERIFY(writeFile(QStringLiteral("%1/%2.vcf").arg(m_vdir).arg(i, 3, 10, QLatin1Char('0')),
                              cards.last()));
        }
        QVERIFY(writeFile(m_file, all));
        QString error;
        QVERIFY2(test::addToSystemBook(cards, &error), qPrintable(error));
    }

    void sameNamesFromEveryBackend_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::newRow("eds") << "eds:";
        QTest::newRow("eds by source uid") << "eds:system-address-book";
        QTest::newRow("vdir") << "vdir:" + m_vdir;
        QTest::newRow("file") << "file:" + m_file;
    }

    void sameNamesFromEveryBackend()
    {
        QFETCH(QString, uri);
        const Enumeration result = enumerate(uri);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(names(result.contacts), expectedNames());

        QSet<QString> identifiers;
        for (const Contact &contact : result.contacts)
            identifiers.insert(contact.identifier);
        QCOMPARE(identifiers.size(), result.contacts.size());

        // Every card comes back as the store holds it, one at a time and all at once.
        const auto store = ContactStore::open(uri);
        QString error;
        const std::optional<QList<QByteArray>> cards = store->cardData(result.contacts, &error);
        QVERIFY2(cards, qPrintable(error));
        for (qsizetype i = 0; i < result.contacts.size(); ++i) {
            const Contact &contact = result.contacts[i];
            QCOMPARE(store->cardData(contact, &error), cards->at(i));
            const vcard::ParseResult parsed = vcard::VCardSerialization::parse(cards->at(i).toStdString());
            QCOMPARE(parsed.cards.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(parsed.cards[0].givenName()), contact.givenName);
            QCOMPARE(QString::fromStdString(parsed.cards[0].familyName()), contact.familyName);
            if (!uri.startsWith("eds:")) {
                // Files are handed over byte for byte.
                const int index = int(QString::fromStdString(parsed.cards[0].uid()).section('-', -1).toInt());
                QCOMPARE(cards->at(i), cardFor(index));
            } else {
                QVERIFY(parsed.cards[0].uid().starts_with("pellumo-test-"));
                QCOMPARE(QString::fromStdString(parsed.cards[0].uid()), contact.identifier);
                // The service keeps photos as files of its own; they come back inside the card,
                // with the image type they were given.
                const int index = int(contact.identifier.section('-', -1).toInt());
                const std::optional<vcard::Property> photo = parsed.cards[0].find("PHOTO");
                QCOMPARE(photo.has_value(), people[index].photo);
                if (photo) {
                    const std::optional<vcard::Property> original =
                        vcard::Card::fromSource(cardFor(index).toStdString())->find("PHOTO");
                    QVERIFY(photo->binary);
                    QVERIFY(photo->value == original->value);
                    QCOMPARE(photo->parameter("TYPE"), std::optional<std::string>("JPEG"));
                }
            }
        }
    }

    void realWorldFiles_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *folder : {"producers", "android-suite"}) {
            const QDir dir(QStringLiteral(PELLUMO_SHARED_VCARDS) + '/' + folder);
            for (const QString &name : dir.entryList({"*.vcf"}, QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(QString(folder) + '/' + name)) << dir.filePath(name);
        }
    }

    // A single file gives the cards the vCard reader finds in it, in file order, and hands each
    // one back byte for byte.
    void realWorldFiles()
    {
        QFETCH(QString, path);
        const vcard::ParseResult whole = vcard::VCardSerialization::parseFile(path.toStdString());
        const Enumeration result = enumerate("file:" + path);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.contacts.size(), qsizetype(whole.cards.size()));
        const auto store = ContactStore::open("file:" + path);
        for (qsizetype i = 0; i < result.contacts.size(); ++i) {
            const Contact &contact = result.contacts[i];
            QCOMPARE(contact.identifier, QString::number(i + 1));
            QCOMPARE(contact.givenName, QString::fromStdString(whole.cards[std::size_t(i)].givenName()));
            QCOMPARE(contact.familyName, QString::fromStdString(whole.cards[std::size_t(i)].familyName()));
            QString error;
            QCOMPARE(store->cardData(contact, &error).toStdString(), whole.cards[std::size_t(i)].source);
        }
    }

    // A real-world folder read as a vdir: every card of every file, the first named by its file,
    // the others NAME#2, NAME#3 ...; each handed back as the file holds it.
    void realWorldVdir()
    {
        const QString folder = QStringLiteral(PELLUMO_SHARED_VCARDS) + "/producers";
        const Enumeration result = enumerate("vdir:" + folder);
        QVERIFY2(result.ok, qPrintable(result.error));
        QStringList expected;
        QStringList identifiers;
        std::vector<std::string> sources;
        for (const QString &name : QDir(folder).entryList({"*.vcf"}, QDir::Files, QDir::Name)) {
            const vcard::ParseResult parsed =
                vcard::VCardSerialization::parseFile((folder + '/' + name).toStdString());
            for (std::size_t i = 0; i < parsed.cards.size(); ++i) {
                identifiers.append(i == 0 ? name : name + '#' + QString::number(i + 1));
                expected.append(QString::fromStdString(parsed.cards[i].givenName()) + '|' +
                                QString::fromStdString(parsed.cards[i].familyName()));
                sources.push_back(parsed.cards[i].source);
            }
        }
        QVERIFY(identifiers.filter("#").size() >= 5); // files with several cards are in the folder
        QStringList got;
        for (const Contact &contact : result.contacts)
            got.append(contact.identifier);
        QCOMPARE(got, identifiers);
        QCOMPARE(names(result.contacts, false), expected);
        QString error;
        const std::optional<QList<QByteArray>> cards = ContactStore::open("vdir:" + folder)->cardData(result.contacts, &error);
        QVERIFY2(cards, qPrintable(error));
        for (qsizetype i = 0; i < cards->size(); ++i)
            QCOMPARE(cards->at(i).toStdString(), sources[std::size_t(i)]);
    }

    void malformedCardsAreSkippedWithFileAndLine()
    {
        const QString vdir = m_dir.filePath("broken-vdir");
        QVERIFY(QDir().mkpath(vdir));
        QVERIFY(writeFile(vdir + "/a.vcf", cardFor(0)));
        QVERIFY(writeFile(vdir + "/garbage.vcf", "hello\r\nEND:VCARD\r\n"));
        QVERIFY(writeFile(vdir + "/z.vcf", cardFor(1)));
        const QString file = m_dir.filePath("broken.vcf");
        QVERIFY(writeFile(file,
                          cardFor(0) + "junk between cards\r\n" + cardFor(1) +
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Al;;;\r\nno colon here\r\nEND:VCARD\r\n"));

        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        const Enumeration fromVdir = enumerate("vdir:" + vdir);
        const Enumeration fromFile = enumerate("file:" + file);
        qInstallMessageHandler(previous);

        QVERIFY(fromVdir.ok);
        QCOMPARE(names(fromVdir.contacts), (QStringList{"Ann|Lee", "Zoë|Ünal"}));
        QVERIFY2(!warnings.filter(QRegularExpression("garbage\\.vcf:[12]: ")).isEmpty(),
                 qPrintable(warnings.join('\n')));
        QVERIFY(fromFile.ok);
        QCOMPARE(names(fromFile.contacts, false), (QStringList{"Ann|Lee", "Zoë|Ünal", "Al|Lee"}));
        // Line numbers count from the top of the file, not of the piece read.
        const int junkLine = int(cardFor(0).count('\n')) + 1;
        const int noColonLine = junkLine + int(cardFor(1).count('\n')) + 4;
        QVERIFY2(!warnings.filter(QStringLiteral("broken.vcf:%1: ").arg(junkLine)).isEmpty(),
                 qPrintable(warnings.join('\n')));
        QVERIFY2(!warnings.filter(QStringLiteral("broken.vcf:%1: ").arg(noColonLine)).isEmpty(),
                 qPrintable(warnings.join('\n')));
    }

    void unreadableStores_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "vdir:" + m_dir.filePath("nowhere") << "does not exist";
        QTest::newRow("missing file") << "file:" + m_dir.filePath("nowhere.vcf") << "Cannot read";
        QTest::newRow("file as vdir") << "vdir:" + m_file << "is not a folder";
        QTest::newRow("folder as file") << "file:" + m_vdir << "is a folder";
        QTest::newRow("unknown eds book") << "eds:no-such-book"
                                          << "no address book";
        QTest::newRow("unknown kind") << "ldap://example.org"
                                      << "Unknown address book";
        QTest::newRow("empty vdir path") << "vdir:"
                                         << "Unknown address book";
    }

    void unreadableStores()
    {
        QFETCH(QString, uri);
        QFETCH(QString, message);
        const Enumeration result = enumerate(uri);
        QVERIFY(!result.ok);
        QVERIFY(result.contacts.isEmpty());
        QVERIFY2(result.error.contains(message), qPrintable(result.error));
    }

    // A file of a vdir that cannot be read, or is no regular file, is skipped with a FILE warning;
    // the files after it are still read.
    void unreadableFilesAreSkipped()
    {
        const QString vdir = m_dir.filePath("locked-vdir");
        QVERIFY(QDir().mkpath(vdir));
        QVERIFY(writeFile(vdir + "/a.vcf", cardFor(0)));
        QVERIFY(writeFile(vdir + "/b.vcf", cardFor(1)));
        QVERIFY(QFile::link(vdir + "/nowhere", vdir + "/c.vcf"));
        QVERIFY(writeFile(vdir + "/d.vcf", cardFor(2)));
        QFile::setPermissions(vdir + "/b.vcf", QFileDevice::Permissions());
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        const Enumeration result = enumerate("vdir:" + vdir);
        qInstallMessageHandler(previous);
        QVERIFY2(result.ok, qPrintable(result.error));
        QStringList expected = {"Ann|Lee", "さくら|佐藤"};
        if (::geteuid() == 0) // file permissions do not stop root
            expected.append("Zoë|Ünal");
        else
            QVERIFY2(!warnings.filter(QRegularExpression("b\\.vcf: Permission denied, skipped")).isEmpty(),
                     qPrintable(warnings.join('\n')));
        expected.sort();
        QCOMPARE(names(result.contacts), expected);
        QVERIFY2(!warnings.filter(QRegularExpression("c\\.vcf: No such file or directory, skipped")).isEmpty(),
                 qPrintable(warnings.join('\n')));
    }

    // A card is known again by its bytes: one that moved in a rewritten file is still found, one
    // whose place now holds someone else is refused, never exported in its stead.
    void changedFileIsNotExportedBlindly()
    {
        const QString path = m_dir.filePath("changing.vcf");
        QVERIFY(writeFile(path, cardFor(0) + cardFor(1)));
        const Enumeration result = enumerate("file:" + path);
        QCOMPARE(result.contacts.size(), 2);
        const auto store = ContactStore::open("file:" + path);
        QString error;
        QVERIFY(writeFile(path, cardFor(1)));
        QCOMPARE(store->cardData(result.contacts[1], &error), cardFor(1));
        QVERIFY(store->cardData(result.contacts[0], &error).isEmpty());
        QVERIFY2(error.contains("changed"), qPrintable(error));

        // Other people at the same offsets, with cards of the same lengths.
        QByteArray other = cardFor(0);
        other.replace("Ann", "Bob").replace("Lee", "Roe");
        QCOMPARE(other.size(), cardFor(0).size());
        QVERIFY(writeFile(path, other + cardFor(1)));
        error.clear();
        QVERIFY(!store->cardData(result.contacts, &error));
        QVERIFY2(error.contains("changed"), qPrintable(error));
    }

    // Reading the book straight from its database and through the service give the same contacts
    // and the same cards.
    void edsDirectAndServiceReadingsAgree()
    {
        const auto readAll = [](QList<Contact> &contacts, QList<QByteArray> &cards) {
            const auto store = ContactStore::open("eds:");
            QString error;
            contacts.clear();
            if (!store->enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, &error))
                return error;
            const std::optional<QList<QByteArray>> read = store->cardData(contacts, &error);
            if (!read)
                return error;
            cards = *read;
            return QString();
        };
        QList<Contact> direct, service;
        QList<QByteArray> directCards, serviceCards;
        QString error = readAll(direct, directCards);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        qputenv("PELLUMO_EDS_NO_DIRECT_READ", "1");
        error = readAll(service, serviceCards);
        qunsetenv("PELLUMO_EDS_NO_DIRECT_READ");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(names(direct), names(service));
        QCOMPARE(names(direct), expectedNames());
        QCOMPARE(directCards, serviceCards);
    }

    // Reading the book leaves it connected for the service's other clients: a client that waits
    // for the book to be connected, as addressbook-export does, gets its contacts at once, while
    // another client keeps the service's copy of the book open.
    void edsReadingLeavesTheBookConnectedForOthers()
    {
        const QString exporter = QStringLiteral("/usr/libexec/evolution-data-server/addressbook-export");
        if (!QFileInfo(exporter).isExecutable())
            QSKIP("no addressbook-export on this system");
        GError *failure = nullptr;
        EClient *other = test::connectSystemBook(&failure);
        QVERIFY2(other, failure ? failure->message : "no client");
        const auto release = qScopeGuard([other] { g_object_unref(other); });
        for (int round = 0; round < 2; ++round) {
            const auto store = ContactStore::open("eds:");
            QList<Contact> contacts;
            QString error;
            QVERIFY2(store->enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, &error),
                     qPrintable(error));
            QVERIFY2(store->cardData(contacts, &error), qPrintable(error));
        }
        QTemporaryDir dir;
        QProcess export_;
        export_.start(exporter, {QStringLiteral("--output=") + dir.filePath("out.vcf")});
        // It waits 30 seconds for a book that says it is not connected; at once otherwise.
        const bool finished = export_.waitForFinished(20000);
        if (!finished) {
            export_.kill();
            export_.waitForFinished();
        }
        QVERIFY2(finished, "addressbook-export waited for the book to connect");
        QCOMPARE(export_.exitCode(), 0);
        QFile out(dir.filePath("out.vcf"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll().count("BEGIN:VCARD"), qsizetype(people.size()));
    }

    // The service restarted between two readings (it was stopped, and the next client started it
    // again): the second reading still gets the whole book.
    void edsReadsAfterTheServiceRestarted()
    {
        QList<Contact> before;
        QString error;
        QVERIFY2(ContactStore::open("eds:")->enumerateContacts([&](Contact &&c) { before.append(std::move(c)); },
                                                              &error),
                 qPrintable(error));
        // The address book service of this test's own session bus, stopped by its process id.
        QDBusInterface bus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus");
        const QString service = QStringLiteral("org.gnome.evolution.dataserver.AddressBook10");
        const QDBusReply<uint> pid = bus.call("GetConnectionUnixProcessID", service);
        QVERIFY2(pid.isValid(), qPrintable(pid.error().message()));
        QCOMPARE(::kill(pid_t(pid.value()), SIGTERM), 0);
        QVERIFY(QTest::qWaitFor([&] {
            const QDBusReply<bool> has = bus.call("NameHasOwner", service);
            return has.isValid() && !has.value();
        }, 10000));
        QList<Contact> after;
        QVERIFY2(ContactStore::open("eds:")->enumerateContacts([&](Contact &&c) { after.append(std::move(c)); },
                                                              &error),
                 qPrintable(error));
        QCOMPARE(names(after), names(before));
    }

    // The store that read the book keeps its cards for the export, but the export still writes what
    // the book holds when it runs: a contact changed after the reading comes out changed, one
    // removed is reported missing.
    void edsCardsFollowTheBookAfterReading()
    {
        // The store keeps the cards of a reading only once the second of the book's last change
        // has passed: the crossed handles below must meet the kept cards.
        QTest::qWait(1100);
        const auto store = ContactStore::open("eds:");
        QList<Contact> contacts;
        QString error;
        QVERIFY2(store->enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, &error),
                 qPrintable(error));
        const std::optional<QList<QByteArray>> fresh = ContactStore::open("eds:")->cardData(contacts, &error);
        QVERIFY2(fresh, qPrintable(error));
        QCOMPARE(store->cardData(contacts, &error), fresh);
        // A handle that leads to another contact's card is not taken at its word.
        QList<Contact> crossed = contacts;
        std::swap(crossed[0].handle.offset, crossed[1].handle.offset);
        std::swap(crossed[0].handle.length, crossed[1].handle.length);
        QCOMPARE(store->cardData(crossed, &error), fresh);

        const qsizetype changed = std::distance(
            contacts.cbegin(), std::find_if(contacts.cbegin(), contacts.cend(), [&](const Contact &c) {
                return c.identifier == QLatin1String("pellumo-test-0");
            }));
        QVERIFY(changed < contacts.size());
        // Puts `contact` in place of the card with its UID, and lets go of it.
        const auto replaceInBook = [&](EContact *contact) {
            const bool ok = test::changeSystemBook(
                [contact](EBookClient *client, GError **failure) {
                    return e_book_client_modify_contact_sync(client, contact, E_BOOK_OPERATION_FLAG_NONE, nullptr,
                                                             failure);
                },
                &error);
            g_object_unref(contact);
            return ok;
        };
        EContact *changedCard = e_contact_new_from_vcard(cardFor(0).constData());
        e_contact_set(changedCard, E_CONTACT_NOTE, "changed after the reading");
        QVERIFY2(replaceInBook(changedCard), qPrintable(error));
        const std::optional<QList<QByteArray>> afterChange = store->cardData(contacts, &error);
        QVERIFY2(afterChange, qPrintable(error));
        QVERIFY(afterChange->at(changed).contains("NOTE:changed after the reading"));

        QVERIFY2(test::changeSystemBook(
                     [](EBookClient *client, GError **failure) {
                         return e_book_client_remove_contact_by_uid_sync(client, "pellumo-test-1",
                                                                         E_BOOK_OPERATION_FLAG_NONE, nullptr,
                                                                         failure);
                     },
                     &error),
                 qPrintable(error));
        error.clear();
        QVERIFY(!store->cardData(contacts, &error));
        QVERIFY2(error.contains("no longer"), qPrintable(error));

        // The book as the other tests know it.
        QVERIFY2(test::addToSystemBook(QList<QByteArray>{cardFor(1)}, &error), qPrintable(error));
        QVERIFY2(replaceInBook(e_contact_new_from_vcard(cardFor(0).constData())), qPrintable(error));
    }

    // After a change to the book, the export's reading asks the service again only for the cards
    // whose REV changed: one edited contact costs one card, not the whole selection, and the cards
    // come out as the book holds them now, in batches of the size asked for.
    void edsRereadsOnlyChangedCards()
    {
        QString error;
        // Three more contacts, so that the batches below are more than one.
        QList<QByteArray> more;
        for (int i = 0; i < 3; ++i) {
            more.append("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:pellumo-rev-" + QByteArray::number(i) +
                        "\r\nN:Rev;Card" + QByteArray::number(i) + ";;;\r\nFN:Card" + QByteArray::number(i) +
                        " Rev\r\nEND:VCARD\r\n");
        }
        QVERIFY2(test::addToSystemBook(more, &error), qPrintable(error));
        QTest::qWait(1100); // the reading's cards are kept once the second of the last change has passed
        const std::shared_ptr<ContactStore> opened = ContactStore::open("eds:");
        auto *store = dynamic_cast<EdsContactStore *>(opened.get());
        QVERIFY(store);
        QList<Contact> contacts;
        QVERIFY2(store->enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, &error),
                 qPrintable(error));
        QVERIFY(contacts.size() >= 4);
        const auto readAll = [&] {
            ContactStore::Cards all;
            store->readCardsInBatches(contacts, 2, [&](qsizetype first, ContactStore::Cards &&batch) {
                if (first != all.cards.size() || batch.cards.size() > 2)
                    return false;
                all.cards += batch.cards;
                all.problems += batch.problems;
                return true;
            });
            return all;
        };
        const ContactStore::Cards before = readAll();
        QCOMPARE(before.cards.size(), contacts.size());
        QCOMPARE(store->cardsFetched(), 0); // the book is as it was read

        const qsizetype edited = std::distance(
            contacts.cbegin(), std::find_if(contacts.cbegin(), contacts.cend(), [](const Contact &c) {
                return c.identifier == QLatin1String("pellumo-rev-1");
            }));
        QVERIFY(edited < contacts.size());
        EContact *card = e_contact_new_from_vcard(before.cards[edited].constData());
        e_contact_set(card, E_CONTACT_NOTE, "edited after the reading");
        QVERIFY2(test::changeSystemBook(
                     [card](EBookClient *client, GError **failure) {
                         return e_book_client_modify_contact_sync(client, card, E_BOOK_OPERATION_FLAG_NONE,
                                                                  nullptr, failure);
                     },
                     &error),
                 qPrintable(error));
        g_object_unref(card);
        const ContactStore::Cards after = readAll();
        QCOMPARE(after.cards.size(), contacts.size());
        QCOMPARE(store->cardsFetched(), 1);
        QVERIFY(after.cards[edited].contains("NOTE:edited after the reading"));
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            QVERIFY(after.problems[i].isEmpty());
            if (i != edited)
                QCOMPARE(after.cards[i], before.cards[i]);
        }

        QVERIFY2(test::changeSystemBook(
                     [](EBookClient *client, GError **failure) {
                         return e_book_client_remove_contact_by_uid_sync(client, "pellumo-rev-2",
                                                                         E_BOOK_OPERATION_FLAG_NONE, nullptr, failure);
                     },
                     &error),
                 qPrintable(error));
        const ContactStore::Cards removed = readAll();
        QCOMPARE(store->cardsFetched(), 2); // the edited card again: its REV still differs from the reading's
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            const bool gone = contacts[i].identifier == QLatin1String("pellumo-rev-2");
            QCOMPARE(removed.problems[i].isEmpty(), !gone);
            if (gone)
                QCOMPARE(removed.problems[i], QStringLiteral("no longer in the address book"));
        }
        // The book as the other tests know it.
        QVERIFY2(test::changeSystemBook(
                     [](EBookClient *client, GError **failure) {
                         const char *uids[] = {"pellumo-rev-0", "pellumo-rev-1"};
                         GSList *list = nullptr;
                         for (const char *uid : uids)
                             list = g_slist_append(list, const_cast<char *>(uid));
                         const gboolean ok = e_book_client_remove_contacts_sync(client, list, E_BOOK_OPERATION_FLAG_NONE,
                                                                                nullptr, failure);
                         g_slist_free(list);
                         return ok;
                     },
                     &error),
                 qPrintable(error));
    }

    // A reading ahead of the book is what the next listing of that book gets, once: the book as it
    // was read ahead (not a change made since), with the same cards as a listing of its own. A
    // store of another book does not take it, and a later listing asks the service again.
    void edsReadAheadIsTakenOnceByItsBook()
    {
        QString error;
        const Enumeration plain = enumerate("eds:");
        QVERIFY2(plain.ok, qPrintable(plain.error));
        const std::optional<QList<QByteArray>> plainCards = ContactStore::open("eds:")->cardData(plain.contacts, &error);
        QVERIFY2(plainCards, qPrintable(error));

        const std::shared_ptr<EdsContactStore::ReadAhead> ahead = EdsContactStore::readAhead(QString());
        QVERIFY(QTest::qWaitFor([&] { return ahead->answered(); }, 20000));
        const QByteArray added = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:pellumo-ahead-0\r\nN:Ahead;Later;;;\r\n"
                                 "FN:Later Ahead\r\nEND:VCARD\r\n";
        QVERIFY2(test::addToSystemBook(QList<QByteArray>{added}, &error), qPrintable(error));
        const auto removeAdded = qScopeGuard([&] {
            QString ignored;
            test::changeSystemBook(
                [](EBookClient *client, GError **failure) {
                    return e_book_client_remove_contact_by_uid_sync(client, "pellumo-ahead-0",
                                                                    E_BOOK_OPERATION_FLAG_NONE, nullptr, failure);
                },
                &ignored);
        });

        const Enumeration other = enumerate("eds:no-such-book");
        QVERIFY(!other.ok);
        QVERIFY2(other.error.contains("no address book"), qPrintable(other.error));

        const std::shared_ptr<ContactStore> store = ContactStore::open("eds:");
        QList<Contact> contacts;
        QVERIFY2(store->enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, &error),
                 qPrintable(error));
        QCOMPARE(names(contacts), names(plain.contacts));
        QCOMPARE(store->cardData(contacts, &error), plainCards);

        QList<Contact> again;
        QVERIFY2(store->enumerateContacts([&](Contact &&c) { again.append(std::move(c)); }, &error),
                 qPrintable(error));
        QCOMPARE(again.size(), plain.contacts.size() + 1);
        QVERIFY(names(again).contains(QStringLiteral("Later|Ahead")));
    }

    void choosingTheBook()
    {
        // The private bus can start Evolution Data Server: the system book is the default.
        QCOMPARE(ContactStore::defaultUri(), QStringLiteral("eds:"));
        QCOMPARE(ContactStore::addressBookUri(), QStringLiteral("eds:"));
        qputenv("PELLUMO_ADDRESS_BOOK", "sample");
        QCOMPARE(ContactStore::addressBookUri(), QStringLiteral("sample"));
        qunsetenv("PELLUMO_ADDRESS_BOOK");
        // Pellumo's own vdir, before anything was put there, is an empty book, not an error.
        const Enumeration local = enumerate("vdir:" + ContactStore::localVdirPath());
        QVERIFY2(local.ok, qPrintable(local.error));
        QVERIFY(local.contacts.isEmpty());
        QVERIFY(ContactStore::localVdirPath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    }

    void sampleBook()
    {
        const Enumeration first = enumerate("sample");
        const Enumeration second = enumerate("sample");
        QVERIFY(first.ok);
        QCOMPARE(first.contacts.size(), SampleContactStore::count);
        QVERIFY(first.contacts == second.contacts);
        int nameless = 0, givenOnly = 0, photos = 0, otherScripts = 0;
        QSet<QString> identifiers;
        const auto store = ContactStore::open("sample");
        for (const Contact &contact : first.contacts) {
            identifiers.insert(contact.identifier);
            nameless += contact.givenName.isEmpty();
            givenOnly += !contact.givenName.isEmpty() && contact.familyName.isEmpty();
            otherScripts += !contact.givenName.isEmpty() && contact.givenName.at(0).unicode() > 0x24F;
            QString error;
            const QByteArray card = store->cardData(contact, &error);
            photos += card.contains("\r\nPHOTO;");
            const vcard::ParseResult parsed = vcard::VCardSerialization::parse(card.toStdString());
            QVERIFY(parsed.problems.empty());
            QCOMPARE(parsed.cards.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(parsed.cards[0].givenName()), contact.givenName);
            QCOMPARE(QString::fromStdString(parsed.cards[0].familyName()), contact.familyName);
        }
        QCOMPARE(identifiers.size(), first.contacts.size());
        QVERIFY(nameless >= 5);
        QVERIFY(givenOnly >= 5);
        QVERIFY(photos >= 20);
        QVERIFY(otherScripts >= 50);
    }
};

QTEST_GUILESS_MAIN(ContactStoreTest)
#include "ContactStoreTest.moc"
