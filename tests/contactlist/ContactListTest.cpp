// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list's content on its own: this test links the core library alone (Qt Core, no Gui),
// as the command line uses it. The screen's side (rows, state, feedback) is MenuViewModelTest's.
#include "contacts/FakeContactStore.h"
#include "core/addressbook/DisplayName.h"
#include "core/addressbook/SampleContactStore.h"
#include "core/contactlist/ContactList.h"

#include <QSignalSpy>
#include <QTest>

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

        QSignalSpy changed(&list, &ContactList::selectionChanged);
        list.toggleSelectAll(); // the search hides some; all are selected
        QCOMPARE(list.selectedCount(), 4);
        list.toggleSelection(list.contacts()[0]);
        QCOMPARE(list.selectedIDs(), (QSet<QString>{"b", "c", "d"}));
        list.toggleSelectAll();
        QCOMPARE(list.selectedCount(), 4);
        list.toggleSelectAll();
        QCOMPARE(list.selectedCount(), 0);
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_GUILESS_MAIN(ContactListTest)
#include "ContactListTest.moc"
