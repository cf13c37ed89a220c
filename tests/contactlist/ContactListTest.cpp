// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list's content on its own: this test links the core library alone (Qt Core, no Gui),
// as the command line uses it. The screen's side (rows, state, feedback) is MenuViewModelTest's.
#include "contacts/FakeContactStore.h"
#include "core/addressbook/DisplayName.h"
#include "core/addressbook/SampleContactStore.h"
#include "core/contactlist/ContactList.h"
#include "core/contactlist/SortKeys.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <random>

using namespace pellumo;
using pellumo::test::FakeContactStore;

class ContactListTest : public QObject
{
    Q_OBJECT

    static QStringList names(const ContactList &list)
    {
        return QStringList(list.displayNames().cbegin(), list.displayNames().cend());
    }

private slots:
    // The frame-paced load and the one on the calling thread give the same list, in the same order.
    void loadOnTheQueueMatchesLoadHere()
    {
        auto store = std::make_shared<SampleContactStore>();
        ContactList here(store);
        QString error;
        QVERIFY(here.loadHere(&error));
        QCOMPARE(here.count(), SampleContactStore::count);

        ContactList queued(store);
        QSignalSpy finished(&queued, &ContactList::finished);
        QSignalSpy failed(&queued, &ContactList::loadFailed);
        int appended = 0;
        connect(&queued, &ContactList::contactsAppended, this, [&](int first, int count) {
            QCOMPARE(first, appended);
            appended += count;
        });
        queued.load();
        QVERIFY(finished.wait(10000));
        QCOMPARE(appended, SampleContactStore::count);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(names(queued), names(here));
        QVERIFY(queued.hasFinished());
    }

    void failureKeepsWhatCame()
    {
        const QList<Contact> contacts{FakeContactStore::make("Zed", ""), FakeContactStore::make("Ann", ""),
                                      FakeContactStore::make("Bo", "")};
        auto failing = [&] {
            auto store = std::make_shared<FakeContactStore>(contacts);
            store->failAfter = 2;
            return store;
        };
        ContactList list(failing());
        QString error;
        QVERIFY(!list.loadHere(&error));
        QCOMPARE(error, QStringLiteral("the service went away"));
        QCOMPARE(names(list), (QStringList{"Ann ", "Zed "}));
        QList<QString> listed{QStringLiteral("kept")};
        error.clear();
        QVERIFY(!ContactList::displayNamesInOrder(*failing(), &listed, &error));
        QCOMPARE(error, QStringLiteral("the service went away"));
        QCOMPARE(listed, QList<QString>{QStringLiteral("kept")});

        ContactList queued(failing());
        QSignalSpy failed(&queued, &ContactList::loadFailed);
        QSignalSpy finished(&queued, &ContactList::finished);
        queued.load();
        QVERIFY(finished.wait(10000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("the service went away"));
        QCOMPARE(names(queued), (QStringList{"Ann ", "Zed "}));
    }

    // The order knows a nameless contact by its flag, decided on the names.
    void namelessFlag_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("nameless");
        QTest::newRow("family only") << "" << "Lee" << true;
        QTest::newRow("neither") << "" << "" << true;
        QTest::newRow("names that spell the placeholder") << "No" << "name" << true;
        QTest::newRow("one letter more") << "No" << "names" << false;
        QTest::newRow("the placeholder as given name") << "No name" << "" << false;
        QTest::newRow("other case") << "no" << "name" << false;
        QTest::newRow("blank given name") << " " << "" << false;
    }

    void namelessFlag()
    {
        QFETCH(QString, given);
        QFETCH(QString, family);
        QFETCH(bool, nameless);
        QCOMPARE(isNameless(given, family), nameless);
        QCOMPARE(displayName(given, family) == noNameText(), nameless);

        // Sorted with a named contact that would come after it by its text: nameless goes last.
        ContactList list(std::make_shared<FakeContactStore>(
            QList<Contact>{FakeContactStore::make(given, family), FakeContactStore::make("Zz", "")}));
        QVERIFY(list.loadHere(nullptr));
        const int at = list.displayNames().indexOf(displayName(given, family));
        QCOMPARE(list.isNameless(at), nameless);
        if (nameless)
            QCOMPARE(at, 1);
    }

    // The key: the name lower-cased, normalised (NFC) and in UTF-8, whichever way it is made.
    void sortKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain ASCII, mixed case") << QStringLiteral("McDONALD anne-Marie ");
        QTest::newRow("letters next to A and Z") << QStringLiteral("@[`{ AZaz09~");
        QTest::newRow("controls and DEL") << QStringLiteral("\x01" "A\x7f\tB");
        QTest::newRow("non-ASCII after a long ASCII run") << QStringLiteral("Alexandra-Katharina Zo\u00CB");
        QTest::newRow("combining mark composed") << QStringLiteral("E\u0301MILE Lee");
        QTest::newRow("Kelvin sign lower-cases to ASCII") << QStringLiteral("\u212Aate Lee");
        QTest::newRow("dotted capital I") << QStringLiteral("\u0130nce ");
        QTest::newRow("Greek and Cyrillic") << QStringLiteral("\u03A3\u039F\u03A6\u0399\u0391 \u042E\u041B\u0418\u042F");
        QTest::newRow("astral") << QStringLiteral("\U0001F600A \U00010400");
        QTest::newRow("fullwidth") << QStringLiteral("\uFF21\uFF42");
    }

    void sortKey()
    {
        QFETCH(QString, name);
        const QByteArray expected = name.toLower().normalized(QString::NormalizationForm_C).toUtf8();
        QCOMPARE(ContactList::sortKey(name), expected);
        SortKeys keys;
        keys.add(QStringLiteral("Zz"));
        keys.add(name);
        QCOMPARE(QByteArray(keys.at(1).data(), qsizetype(keys.at(1).size())), expected);
    }

    // Every character that the key takes one at a time, at the start, between and after others,
    // gives the key of the Unicode functions.
    void keysCharacterByCharacter()
    {
        QStringList mismatches;
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const QString one = QString(QChar(char16_t(c)));
            for (const QString &name : {one, QStringLiteral("A") + one + QStringLiteral("\u00C9") + one, QStringLiteral("\u0416") + one}) {
                const QByteArray expected = name.toLower().normalized(QString::NormalizationForm_C).toUtf8();
                SortKeys keys;
                keys.add(name);
                if (QByteArray(keys.at(0).data(), qsizetype(keys.at(0).size())) != expected ||
                    SortKeys::key(name) != expected)
                    mismatches.append(QString::number(uint(c), 16));
            }
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 20).join(' ')));
    }

    // A book whose names share long prefixes, differ in case, mix scripts and repeat: every way of
    // loading it (on the queue, here, and here in two parts) gives the order of a stable sort by the
    // key as the Unicode functions make it, nameless contacts last.
    void orderMatchesReference_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("small") << 2;
        // Enough named contacts that the sort and the putting together of the sorted list run on
        // two threads each.
        QTest::newRow("large") << 110;
    }

    void orderMatchesReference()
    {
        QFETCH(int, copies);
        const QStringList givens{"Ann", "ann", "ANN", "Annabelle", "Annabell", "Alexandra", "alexandrA",
                                 QStringLiteral("\u00C9mile"), QStringLiteral("E\u0301mile"), QStringLiteral("\u00E9mile"),
                                 QStringLiteral("\u212Aate"), "kate", "Kate", QStringLiteral("Zo\u00EB"), "Zoe", "", "No",
                                 QStringLiteral("\U0001F600"), QStringLiteral("\u0430\u043B\u0435\u043A\u0441\u0435\u0439")};
        const QStringList families{"", "Lee", "LEE", "lee", "Smithsonian", "Smithsonia", "name",
                                   QStringLiteral("\u00DCnal"), QStringLiteral("\u0130nce")};
        QList<Contact> contacts;
        for (int copy = 0; copy < copies; ++copy) {
            for (const QString &given : givens) {
                for (const QString &family : families)
                    contacts.append(FakeContactStore::make(given, family));
            }
        }
        std::mt19937 random(15);
        std::shuffle(contacts.begin(), contacts.end(), random);

        QList<int> reference(contacts.size());
        std::iota(reference.begin(), reference.end(), 0);
        auto key = [&](int i) {
            const Contact &c = contacts[i];
            return displayName(c.givenName, c.familyName).toLower().normalized(QString::NormalizationForm_C).toUtf8();
        };
        auto nameless = [&](int i) { return isNameless(contacts[i].givenName, contacts[i].familyName); };
        std::stable_sort(reference.begin(), reference.end(), [&](int a, int b) {
            if (nameless(a) || nameless(b))
                return !nameless(a);
            return key(a) < key(b);
        });
        QStringList expected;
        for (int i : reference)
            expected.append(contacts[i].identifier);
        auto ids = [](const ContactList &list) {
            QStringList out;
            for (const Contact &c : list.contacts())
                out.append(c.identifier);
            // The names and the nameless flags moved with their contacts.
            for (int i = 0; i < list.count(); ++i) {
                const Contact &c = list.contacts()[i];
                if (list.displayNames()[i] != displayName(c.givenName, c.familyName) ||
                    list.isNameless(i) != isNameless(c.givenName, c.familyName))
                    out.append(QStringLiteral("row %1 does not match its contact").arg(i));
            }
            return out;
        };

        auto store = std::make_shared<FakeContactStore>(contacts);
        ContactList here(store);
        QVERIFY(here.loadHere(nullptr));
        QCOMPARE(ids(here), expected);

        // A listing of the names alone: the same names in the same order.
        QList<QString> listed;
        QVERIFY(ContactList::displayNamesInOrder(*store, &listed, nullptr));
        QCOMPARE(listed, here.displayNames());

        ContactList queued(store);
        QSignalSpy finished(&queued, &ContactList::finished);
        queued.load();
        QVERIFY(finished.wait(10000));
        QCOMPARE(ids(queued), expected);

        // The second part arrives after the first was sorted: the list sorts its keys again.
        auto parts = std::make_shared<FakeContactStore>(contacts.mid(0, contacts.size() / 3));
        ContactList twice(parts);
        QVERIFY(twice.loadHere(nullptr));
        parts->contacts = contacts.mid(contacts.size() / 3);
        QVERIFY(twice.loadHere(nullptr));
        QCOMPARE(ids(twice), expected);

        // The same on the queue: the second load's contacts are sorted in with the first's.
        parts->contacts = contacts.mid(0, contacts.size() / 3);
        ContactList queuedTwice(parts);
        QSignalSpy finishedTwice(&queuedTwice, &ContactList::finished);
        queuedTwice.load();
        QVERIFY(finishedTwice.wait(10000));
        parts->contacts = contacts.mid(contacts.size() / 3);
        queuedTwice.load();
        QTRY_COMPARE_WITH_TIMEOUT(queuedTwice.count(), contacts.size(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ids(queuedTwice), expected, 10000);
    }

    // Keys sorted a part at a time as they come, then the rest: the order of one sort of them all,
    // whatever the parts (equal keys, keys equal in their first sixteen bytes, nameless ones).
    void presortedMatchesOrder_data()
    {
        QTest::addColumn<int>("part");
        QTest::newRow("no part before the end") << 0;
        QTest::newRow("parts of one") << 1;
        QTest::newRow("uneven parts") << 777;
        QTest::newRow("parts larger than the keys") << 100000;
    }

    void presortedMatchesOrder()
    {
        QFETCH(int, part);
        std::mt19937 random(4);
        const QStringList stems{"ann", "Ann", "annabelle-katharina lee", "annabelle-katharina leE", "zo\u00EB", "b"};
        SortKeys keys;
        std::vector<char> nameless;
        SortKeys::Presorted presorted;
        for (int i = 0; i < 3000; ++i) {
            const QString name = stems[int(random() % stems.size())] + QString::number(random() % 40);
            keys.add(name);
            nameless.push_back(random() % 10 == 0);
            if (part > 0 && keys.size() % std::size_t(part) == 0)
                presorted.sortAdded(keys, nameless);
        }
        std::vector<int> expected(keys.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            if (nameless[std::size_t(a)] || nameless[std::size_t(b)])
                return !nameless[std::size_t(a)] && nameless[std::size_t(b)];
            return keys.at(std::size_t(a)) < keys.at(std::size_t(b));
        });
        QCOMPARE(presorted.order(keys, nameless), expected);
        QCOMPARE(keys.order(nameless), expected);
    }

    // One search rule: the rows the list passes are those of filteredContacts().
    void searchAndSelection()
    {
        ContactList list(std::make_shared<FakeContactStore>(
            QList<Contact>{FakeContactStore::make("Ann", "Lee", "a"), FakeContactStore::make("anna", "Smith", "b"),
                           FakeContactStore::make("", "Annan", "c"), FakeContactStore::make("Bob", "Ann", "d")}));
        QVERIFY(list.loadHere(nullptr));
        list.setSearchText(QStringLiteral("Ann"));
        QStringList passed;
        for (int i = 0; i < list.count(); ++i) {
            if (list.passes(i))
                passed.append(list.displayNames()[i]);
        }
        QCOMPARE(passed, (QStringList{"Ann Lee", "Bob Ann"}));
        QCOMPARE(list.filteredContacts().size(), 2);

        // The selected contacts in list order (what the export takes) agree with the identifiers.
        const auto selectedIdentifiers = [&] {
            QStringList ids;
            for (const Contact &contact : list.selectedContacts())
                ids.append(contact.identifier);
            return ids;
        };
        QSignalSpy changed(&list, &ContactList::selectionChanged);
        list.toggleSelectAll(); // the search hides some; all are selected
        QCOMPARE(list.selectedCount(), 4);
        QCOMPARE(list.selectedContacts(), list.contacts());
        list.toggleSelection(list.contacts()[0]);
        QCOMPARE(list.selectedIDs(), (QSet<QString>{"b", "c", "d"}));
        QStringList expected;
        for (const Contact &contact : list.contacts()) {
            if (contact.identifier != list.contacts()[0].identifier)
                expected.append(contact.identifier);
        }
        QCOMPARE(selectedIdentifiers(), expected);
        list.toggleSelectAll();
        QCOMPARE(list.selectedCount(), 4);
        list.toggleSelectAll();
        QCOMPARE(list.selectedCount(), 0);
        QVERIFY(list.selectedContacts().isEmpty());
        list.toggleSelection(list.contacts()[2]);
        list.toggleSelection(list.contacts()[1]);
        QCOMPARE(selectedIdentifiers(), (QStringList{list.contacts()[1].identifier, list.contacts()[2].identifier}));
        QCOMPARE(changed.count(), 6);
    }
};

QTEST_GUILESS_MAIN(ContactListTest)
#include "ContactListTest.moc"
