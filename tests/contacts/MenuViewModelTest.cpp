// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact list's model: access paths, the background load, order, filter, selection, captions,
// and the list model the screen shows.
#include "app/PellumoApp.h"
#include "ui/contactlist/MenuViewModel.h"
#include "FakeContactStore.h"
#include "FakeHaptics.h"
#include "ui/contactlist/ContactListModel.h"
#include "ui/permission/ContactsAccess.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace pellumo;
using namespace pellumo::test;
using State = MenuViewModel::State;
using Status = ContactsAccess::AuthorizationStatus;

namespace {

// Counts the relevant actions the model reports.
class CountingModel : public MenuViewModel
{
public:
    using MenuViewModel::MenuViewModel;
    // Counts instead of forwarding to the base, so a test can check that each finished load
    // reports exactly one relevant action and that a load that never runs reports none.
    void registerRelevantAction() override { ++relevantActions; }
    int relevantActions = 0;
};

// Catches what the code under test writes to stdout.
class StdoutCapture
{
public:
    // Flushes first so text printed before the capture stays on the real stdout. The dup keeps the
    // original descriptor for restore(), and dup2 points descriptor 1 at the temporary file, which
    // open() has just created so that handle() is valid.
    StdoutCapture()
    {
        m_file.open();
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    // Puts stdout back even when a failed check leaves the test before text() is called.
    ~StdoutCapture() { restore(); }
    // Restores first, which flushes everything printed so far into the file. It then reads from
    // the start. A second call finds nothing left to restore and rereads the same text.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    // A no-op once m_saved is -1, so the destructor and text() can both call it.
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// "Given|Family" -> a contact.
QList<Contact> people(const QStringList &names)
{
    // Each entry is split at '|'. value() yields an empty string for a missing part, so "Bob|" and
    // "Bob" both give given "Bob" and no family name, and "|" gives a contact with neither. Each
    // contact gets a fresh generated identifier from make().
    QList<Contact> contacts;
    for (const QString &name : names) {
        const QStringList parts = name.split(QLatin1Char('|'));
        contacts.append(FakeContactStore::make(parts.value(0), parts.value(1)));
    }
    return contacts;
}

// Reads names the way the screen does, through DisplayNameRole row by row, so the result is the
// filtered and sorted list.
QStringList shownNames(const ContactListModel *list)
{
    QStringList names;
    for (int row = 0; row < list->rowCount(); ++row)
        names.append(list->index(row).data(ContactListModel::DisplayNameRole).toString());
    return names;
}

// Builds names from the model's own contact list with the same static rule, to compare against
// what the list model shows.
QStringList namesOf(const QList<Contact> &contacts)
{
    QStringList names;
    for (const Contact &contact : contacts)
        names.append(MenuViewModel::displayName(contact));
    return names;
}

} // namespace

class MenuViewModelTest : public QObject
{
    Q_OBJECT

    FakeHaptics m_haptics;
    // Reset before each test by init().
    bool m_promptShown = false;
    // 1 answers yes and 0 answers no; any other value leaves the callback uncalled.
    int m_promptAnswer = -1; // -1: the fake prompt never answers
    // What the application's consent prompt does: the fake below unless a test swaps it.
    ContactsAccess::ConsentPrompt m_prompt;
    // Created once for all tests. Its consent prompt forwards to m_prompt at call time, so
    // swapping m_prompt later still takes effect.
    std::unique_ptr<PellumoApp> m_app;

    // A model over `store` with access granted, loaded to the end.
    std::unique_ptr<CountingModel> loaded(const std::shared_ptr<FakeContactStore> &store)
    {
        // Authorized makes checkPermission go straight to fetching, as accessPaths shows. qFatal
        // ends the run, because a helper that returns a value cannot use QVERIFY to stop the test.
        ContactsAccess::setAuthorizationStatus(Status::Authorized);
        auto model = std::make_unique<CountingModel>(store, m_haptics);
        model->checkPermission();
        if (!QTest::qWaitFor([&] { return model->state() == State::ShowingContacts; }, 10000))
            qFatal("the load did not finish");
        return model;
    }

    // The prompt records that it was shown, then answers synchronously only when m_promptAnswer is
    // 0 or 1.
    void useFakePrompt()
    {
        m_prompt = ([this](std::function<void(bool)> answer) {
            m_promptShown = true;
            if (m_promptAnswer >= 0)
                answer(m_promptAnswer == 1);
        });
    }

private slots:
    void initTestCase()
    {
        useFakePrompt();
        PellumoApp::Parts parts;
        // Captures this rather than a copy of m_prompt, so each call goes through whatever
        // m_prompt holds at that moment.
        parts.consentPrompt = [this](std::function<void(bool)> answer) { m_prompt(std::move(answer)); };
        m_app = std::make_unique<PellumoApp>(std::move(parts));
    }

    void init()
    {
        // Authorization status is shared across tests, so each test starts back at NotDetermined
        // with no prompt answer and no recorded haptics.
        m_promptShown = false;
        m_promptAnswer = -1;
        m_haptics.clear();
        ContactsAccess::setAuthorizationStatus(Status::NotDetermined);
    }

    void initialValues()
    {
        MenuViewModel model(std::make_shared<FakeContactStore>(), m_haptics);
        QCOMPARE(model.state(), State::PermissionPending);
        QCOMPARE(model.shouldShowAlert(), false);
        QCOMPARE(model.processedContacts(), false);
        QVERIFY(model.contacts().isEmpty());
        QVERIFY(model.selectedIDs().isEmpty());
        QVERIFY(model.searchText().isEmpty());
        QVERIFY(model.popupCoordinator() == nullptr);
        QCOMPARE(model.feedbackGenerator()->style(), ImpactFeedbackGenerator::Style::Medium);
        // The generator is prepared once, as the last step of construction.
        QCOMPARE(m_haptics.prepared, QList<Haptics::Style>{Haptics::Style::Medium});
    }

    // The rule the rows pin down: a non-empty given name yields given + " " + family, and an empty
    // given name yields "No name" even with a family name. A single space counts as non-empty, so
    // " " and "Lee" give two spaces before "Lee".
    void displayName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "Ann"
                              << "Lee"
                              << "Ann Lee";
        QTest::newRow("given only, trailing space") << "Ann"
                                                    << ""
                                                    << "Ann ";
        QTest::newRow("family only") << ""
                                     << "Lee"
                                     << "No name";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "No name";
        QTest::newRow("named No name") << "No"
                                       << "name"
                                       << "No name";
        QTest::newRow("blank given is not empty") << " "
                                                  << "Lee"
                                                  << "  Lee";
        QTest::newRow("other scripts") << "さくら"
                                       << "佐藤"
                                       << "さくら 佐藤";
    }

    void displayName()
    {
        QFETCH(QString, given);
        QFETCH(QString, family);
        QFETCH(QString, expected);
        // make() assigns a fresh identifier, so only the names affect the result.
        QCOMPARE(MenuViewModel::displayName(FakeContactStore::make(given, family)), expected);
    }

    // Sorting is by lower-cased display name, compared by scalar value after treating canonically
    // equivalent spellings as equal. Equal keys keep delivery order, and "No name" entries come
    // last. Example from the first row: "ann b", "Ann a", "ANN A", "Bob " lower-case to keys that
    // put positions 1 and 2 (tied, in delivery order) before 0, then 3.
    void order_data()
    {
        QTest::addColumn<QStringList>("delivered");
        QTest::addColumn<QList<int>>("expected"); // positions in `delivered`
        QTest::newRow("case-insensitive, ties keep delivery order")
            << QStringList{"ann|b", "Ann|a", "ANN|A", "Bob|"} << QList<int>{1, 2, 0, 3};
        QTest::newRow("nameless last, in delivery order")
            << QStringList{"|Zed", "Bob|", "|Adam", "Al|X", "|"} << QList<int>{3, 1, 0, 2, 4};
        QTest::newRow("No name by name is nameless") << QStringList{"No|name", "Zed|"} << QList<int>{1, 0};
        QTest::newRow("Nob sorts as a name") << QStringList{"Zed|", "Nob|name"} << QList<int>{1, 0};
        // Lower-cased É is U+00E9, which is above 'z' (U+007A). So "adam" comes first, then "Zoe",
        // then "Émile", whatever a locale's collation would say.
        QTest::newRow("scalar values, not collation")
            << QStringList{"Émile|", "Zoe|", "adam|"} << QList<int>{2, 1, 0};
        // Compared unnormalized, "e" followed by a combining acute would sort before U+00C9. The
        // expected order instead lets the family names A and B decide, so the two spellings tie.
        QTest::newRow("canonically equivalent spellings")
            << QStringList{QStringLiteral("E\u0301mile|B"), QStringLiteral("\u00C9mile|A")}
            << QList<int>{1, 0};
        // In UTF-16 the emoji starts with a surrogate below U+FF21 and would come first. By scalar
        // value U+FF21 (U+FF41 once lower-cased) is smaller.
        QTest::newRow("astral scalars after the BMP")
            << QStringList{QStringLiteral("\U0001F600|"), QStringLiteral("\uFF21|")} << QList<int>{1, 0};
        // Lower-cased Greek letters lie below Cyrillic ones, so "αλέξανδρος" and "Σοφία" come
        // before "алексей" and "Юлия".
        QTest::newRow("lower-casing other scripts")
            << QStringList{"Σοφία|", "αλέξανδρος|", "Юлия|", "алексей|"} << QList<int>{1, 0, 3, 2};
        // "ann " is a prefix of "ann lee", so the shorter key sorts first.
        QTest::newRow("given name only sorts by its trailing space")
            << QStringList{"Ann|Lee", "Ann|"} << QList<int>{1, 0};
        // All four keys share "alexandr". The ninth character decides: space (0x20) before 'a', so
        // "alexandr " comes first, then "alexandra ", then the names with family names "abe" and
        // "zed".
        QTest::newRow("eight equal bytes, then the difference")
            << QStringList{"Alexandra|Zed", "alexandra|Abe", "ALEXANDRA|", "Alexandr|"} << QList<int>{3, 2, 1, 0};
        QTest::newRow("ASCII spelling before the accented one, ties in delivery order")
            << QStringList{QStringLiteral("Zo\u00EB|"), "Zoe|", "ZOE|"} << QList<int>{1, 2, 0};
        // The Kelvin sign lower-cases to 'k', so the three spellings of "kate" tie in delivery
        // order ahead of "Zed".
        QTest::newRow("Kelvin sign ties with k")
            << QStringList{QStringLiteral("\u212Aate|"), "Zed|", "kate|", "KATE|"} << QList<int>{0, 2, 3, 1};
    }

    void order()
    {
        QFETCH(QStringList, delivered);
        QFETCH(QList<int>, expected);
        auto store = std::make_shared<FakeContactStore>(people(delivered));
        auto model = loaded(store);
        QStringList expectedIds;
        for (int position : expected)
            expectedIds.append(store->contacts[position].identifier);
        QStringList ids;
        for (const Contact &contact : model->contacts())
            ids.append(contact.identifier);
        QCOMPARE(ids, expectedIds);
        // The pairwise test agrees with the order the load produced.
        for (qsizetype i = 1; i < model->contacts().size(); ++i) {
            // Asserts that no entry is ordered strictly before its predecessor. Ties pass this
            // check.
            QVERIFY(!MenuViewModel::displayNameOrder(model->displayNames()[i], model->displayNames()[i - 1]));
        }
    }

    // The five contacts show as "Ann ", "Ann Lee", "anna Smith", "Bob Annan" and "No name" in
    // sorted order. The search is a case-sensitive, untrimmed substring match on the shown name,
    // so "Grey" finds nothing while "No name" finds the nameless contact.
    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty shows all")
            << "" << QStringList{"Ann ", "Ann Lee", "anna Smith", "Bob Annan", "No name"};
        QTest::newRow("substring") << "Ann" << QStringList{"Ann ", "Ann Lee", "Bob Annan"};
        QTest::newRow("case-sensitive") << "ann" << QStringList{"anna Smith"};
        QTest::newRow("not trimmed") << "Ann " << QStringList{"Ann ", "Ann Lee"};
        QTest::newRow("leading space") << " Lee" << QStringList{"Ann Lee"};
        QTest::newRow("family of a nameless contact is not searched") << "Grey" << QStringList{};
        QTest::newRow("the placeholder name is") << "No name" << QStringList{"No name"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        auto model = loaded(std::make_shared<FakeContactStore>(
            people({"Bob|Annan", "|Grey", "Ann|Lee", "anna|Smith", "Ann|"})));
        // The tester checks the model's signals and row counts for consistency while the filter
        // changes.
        QAbstractItemModelTester tester(model->filteredContactsModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->setSearchText(search);
        // Three views must agree: the model's filtered list, the rows the list model serves, and
        // its count property.
        QCOMPARE(namesOf(model->filteredContacts()), expected);
        QCOMPARE(shownNames(model->filteredContactsModel()), expected);
        QCOMPARE(model->filteredContactsModel()->property("count").toInt(), expected.size());
        model->setSearchText({});
        QCOMPARE(model->filteredContactsModel()->rowCount(), 5);
    }

    // With select-all, the filter makes no difference. When not every contact is selected it
    // selects all of them; when all are selected it clears. A taps toggles one contact.
    void selection_data()
    {
        QTest::addColumn<QStringList>("steps"); // "tap:<shown name>", "all", "search:<text>"
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("title");
        const QStringList everyone{"Ann ", "Ann Lee", "anna Smith", "Bob Annan", "No name"};
        QTest::newRow("nothing") << QStringList{} << QStringList{} << "Export selected";
        QTest::newRow("one tap") << QStringList{"tap:Ann Lee"} << QStringList{"Ann Lee"}
                                 << "Export 1 selected";
        QTest::newRow("second tap clears")
            << QStringList{"tap:Ann Lee", "tap:Ann Lee"} << QStringList{} << "Export selected";
        QTest::newRow("two taps") << QStringList{"tap:Ann Lee", "tap:No name"}
                                  << QStringList{"Ann Lee", "No name"} << "Export 2 selected";
        QTest::newRow("all while filtered selects hidden ones")
            << QStringList{"search:Bob", "all"} << everyone << "Export 5 selected";
        QTest::newRow("all again clears")
            << QStringList{"search:Bob", "all", "all"} << QStringList{} << "Export selected";
        QTest::newRow("all adds the rest")
            << QStringList{"tap:Bob Annan", "all"} << everyone << "Export 5 selected";
        QTest::newRow("then clears") << QStringList{"tap:Bob Annan", "all", "all"} << QStringList{}
                                     << "Export selected";
        QTest::newRow("searching keeps hidden selections")
            << QStringList{"search:Ann", "tap:Ann Lee", "search:zzz", "search:"} << QStringList{"Ann Lee"}
            << "Export 1 selected";
        QTest::newRow("untap after all")
            << QStringList{"all", "tap:anna Smith"} << QStringList{"Ann ", "Ann Lee", "Bob Annan", "No name"}
            << "Export 4 selected";
    }

    void selection()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, selected);
        QFETCH(QString, title);
        auto model = loaded(std::make_shared<FakeContactStore>(
            people({"Bob|Annan", "|Grey", "Ann|Lee", "anna|Smith", "Ann|"})));
        ContactListModel *list = model->filteredContactsModel();
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy titles(model.get(), &MenuViewModel::selectedIDsChanged);
        for (const QString &step : steps) {
            if (step == QLatin1String("all")) {
                model->toggleSelectAll();
            } else if (step.startsWith(QLatin1String("search:"))) {
                model->setSearchText(step.mid(7));
            } else {
                // mid(4) strips "tap:" and mid(7) below strips "search:". The row is looked up
                // among the rows currently shown.
                const int row = int(shownNames(list).indexOf(step.mid(4)));
                QVERIFY2(row >= 0, qPrintable(step));
                list->toggleSelection(row);
                // The row's SelectedRole must match the model's selection set right after each
                // tap.
                QVERIFY(list->index(row).data(ContactListModel::SelectedRole).toBool() ==
                        model->selectedIDs().contains(list->contactAt(row).identifier));
            }
        }
        QStringList names;
        // Collects selected names in the model's full sorted order, ignoring any active search, so
        // hidden selections count too.
        for (int i = 0; i < model->contactCount(); ++i) {
            if (model->selectedIDs().contains(model->contacts()[i].identifier))
                names.append(model->displayNames()[i]);
        }
        QCOMPARE(names, selected);
        // The caption omits the count when nothing is selected: "Export selected" against "Export
        // 2 selected".
        QCOMPARE(model->exportButtonTitle(), title);
        QCOMPARE(model->selectedCount(), selected.size());
    }

    // A selection change reaches every row a view has shown, also after the rows moved.
    void selectionChangeReachesShownRows()
    {
        QStringList names;
        // Delivered as "P 50" down to "P 01", so after sorting row 0 is "P 01". The padding keeps
        // text order equal to number order.
        for (int i = 0; i < 50; ++i)
            names.append(QStringLiteral("P|%1").arg(50 - i, 2, 10, QLatin1Char('0')));
        auto model = loaded(std::make_shared<FakeContactStore>(people(names)));
        ContactListModel *list = model->filteredContactsModel();
        // Reading rows 10 to 14 stands in for a view that has shown them.
        for (int row = 10; row < 15; ++row)
            QVERIFY(!list->index(row).data(ContactListModel::SelectedRole).toBool());
        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
        model->toggleSelectAll();
        // One dataChanged must cover the whole change, at least rows 10 to 14.
        QCOMPARE(changed.count(), 1);
        const QModelIndex first = changed[0][0].value<QModelIndex>();
        const QModelIndex last = changed[0][1].value<QModelIndex>();
        QVERIFY(first.row() <= 10 && last.row() >= 14);
        QVERIFY(list->index(12).data(ContactListModel::SelectedRole).toBool());
        // Rows re-ordered by a search: the view asks again, and the range follows.
        model->setSearchText(QStringLiteral("P 4"));
        QCOMPARE(list->rowCount(), 10);
        QVERIFY(list->index(9).data(ContactListModel::SelectedRole).toBool());
        changed.clear();
        model->toggleSelectAll();
        QCOMPARE(changed.count(), 1);
        // Because every contact was selected, the second press clears. Its range ends at row 9,
        // the last filtered row.
        QCOMPARE(changed[0][1].value<QModelIndex>().row(), 9);
        QVERIFY(!list->index(9).data(ContactListModel::SelectedRole).toBool());
    }

    // Select-all during a load selects the contacts loaded so far, not those that arrive later.
    void selectAllWhileLoading()
    {
        auto store = std::make_shared<FakeContactStore>(people({"Cy|", "Al|", "Bo|", "Di|"}));
        // Cy and Al are delivered, then the enumeration waits at the gate.
        store->holdAfter = 2;
        // Releases the gate on early exit so the enumerating thread is not left blocked.
        auto openGate = qScopeGuard([&] { store->gate.release(); });
        ContactsAccess::setAuthorizationStatus(Status::Authorized);
        MenuViewModel model(store, m_haptics);
        model.checkPermission();
        // Waits until the fake has reached the hold, then until both delivered contacts reach the
        // model.
        QVERIFY(store->held.tryAcquire(1, 5000));
        QTRY_COMPARE(model.contactCount(), 2);
        model.toggleSelectAll();
        // The gate is released by hand once; the guard is dismissed so it does not release it too.
        openGate.dismiss();
        store->gate.release();
        QTRY_COMPARE(model.state(), State::ShowingContacts);
        QCOMPARE(model.selectedCount(), 2);
        QCOMPARE(model.exportButtonTitle(), QStringLiteral("Export 2 selected"));
        // contacts[0] and [1] are Cy and Al. After sorting they sit in rows 2 and 0, while Di,
        // which arrived later, stays unselected.
        const QSet<QString> expected{store->contacts[0].identifier, store->contacts[1].identifier};
        QCOMPARE(model.selectedIDs(), expected);
        QCOMPARE(shownNames(model.filteredContactsModel()), (QStringList{"Al ", "Bo ", "Cy ", "Di "}));
        QVERIFY(model.filteredContactsModel()->index(2).data(ContactListModel::SelectedRole).toBool());
        QVERIFY(!model.filteredContactsModel()->index(3).data(ContactListModel::SelectedRole).toBool());
        // Not all are selected: the next press selects the rest, the one after clears.
        model.toggleSelectAll();
        // Two of four were selected, so this press selects all four.
        QCOMPARE(model.selectedCount(), 4);
        // Row 0 is Al, which is contacts[1].
        model.filteredContactsModel()->toggleSelection(0);
        QCOMPARE(model.selectedIDs().size(), 3);
        QVERIFY(!model.selectedIDs().contains(store->contacts[1].identifier));
        // Three of four are selected, so the first press selects all and the second clears.
        model.toggleSelectAll();
        model.toggleSelectAll();
        QVERIFY(model.selectedIDs().isEmpty());
    }

    void selectAllWithNothingLoaded()
    {
        auto model = loaded(std::make_shared<FakeContactStore>());
        // With no contacts, select-all leaves the selection empty and the caption stays uncounted.
        model->toggleSelectAll();
        QVERIFY(model->selectedIDs().isEmpty());
        QCOMPARE(model->exportButtonTitle(), QStringLiteral("Export selected"));
    }

    void accessPaths_data()
    {
        // Cast to Status: 0 not determined, 1 restricted, 2 denied, 3 authorized, 4 limited, as
        // the row names show.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("answer"); // what the consent prompt answers, -1 when it must not show
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("alert");
        // The status read back afterwards. An answered prompt stores 3 (yes) or 2 (no); the other
        // rows keep the status they started with.
        QTest::addColumn<int>("storedAfter");
        QTest::newRow("not determined, allowed") << 0 << 1 << State::ShowingContacts << false << 3;
        QTest::newRow("not determined, refused") << 0 << 0 << State::PermissionDenied << true << 2;
        QTest::newRow("restricted") << 1 << -1 << State::PermissionDenied << true << 1;
        QTest::newRow("denied") << 2 << -1 << State::PermissionDenied << true << 2;
        QTest::newRow("authorized") << 3 << -1 << State::ShowingContacts << false << 3;
        QTest::newRow("limited") << 4 << -1 << State::PermissionDenied << true << 4;
    }

    void accessPaths()
    {
        QFETCH(int, status);
        QFETCH(int, answer);
        QFETCH(State, state);
        QFETCH(bool, alert);
        QFETCH(int, storedAfter);
        ContactsAccess::setAuthorizationStatus(Status(status));
        m_promptAnswer = answer;
        auto store = std::make_shared<FakeContactStore>(people({"Ann|Lee", "Bob|"}));
        CountingModel model(store, m_haptics);
        QSignalSpy states(&model, &MenuViewModel::stateChanged);
        model.checkPermission();
        // Only an authorized status settles at once; every other answer comes through the main queue.
        QCOMPARE(model.state(), status == 3 ? State::FetchingContacts : State::PermissionPending);
        QTRY_COMPARE(model.state(), state);
        QCOMPARE(model.shouldShowAlert(), alert);
        QCOMPARE(m_promptShown, answer >= 0);
        QCOMPARE(int(ContactsAccess::authorizationStatus()), storedAfter);
        const bool loads = state == State::ShowingContacts;
        // Reaching the contact list means exactly one enumeration, both contacts loaded, one
        // relevant action, and processedContacts set. The other paths have none of these.
        QCOMPARE(store->enumerations.loadAcquire(), loads ? 1 : 0);
        QCOMPARE(model.contactCount(), loads ? 2 : 0);
        QCOMPARE(model.relevantActions, loads ? 1 : 0);
        QCOMPARE(model.processedContacts(), loads);
    }

    void accessCheckedAgainAfterSettings()
    {
        ContactsAccess::setAuthorizationStatus(Status::Denied);
        auto store = std::make_shared<FakeContactStore>(people({"Ann|Lee"}));
        MenuViewModel model(store, m_haptics);
        model.checkPermission();
        QTRY_COMPARE(model.state(), State::PermissionDenied);
        // The alert's "Open Settings": back to pending; the user allows access on the page.
        model.setShouldShowAlert(false);
        model.setState(State::PermissionPending);
        ContactsAccess::setAuthorizationStatus(Status::Authorized);
        model.checkPermission();
        QTRY_COMPARE(model.state(), State::ShowingContacts);
        QCOMPARE(model.contactCount(), 1);
    }

    // The screen comes into view again while the consent dialog is still up (state still pending):
    // the one answer starts one load, not one per check.
    void secondCheckWhileAskingStartsNoSecondLoad()
    {
        QList<std::function<void(bool)>> waiting;
        // Holds each answer instead of replying. waiting is declared before restore, so the fake
        // prompt is back in place before waiting goes out of scope.
        m_prompt = [&waiting](std::function<void(bool)> answer) { waiting.append(answer); };
        auto restore = qScopeGuard([this] { useFakePrompt(); });
        auto store = std::make_shared<FakeContactStore>(people({"Ann|Lee", "Bob|"}));
        CountingModel model(store, m_haptics);
        model.checkPermission();
        // The prompt is reached through the event loop, so the test waits for it.
        QTRY_COMPARE(waiting.size(), 1);
        // A second check while the first is still asking. The 50 ms wait gives it time to act; the
        // state must still be pending.
        model.checkPermission();
        QTest::qWait(50);
        QCOMPARE(model.state(), State::PermissionPending);
        // Answers every callback collected, so an extra prompt from the second check would also
        // get a yes. Still only one enumeration may run.
        for (const auto &answer : std::as_const(waiting))
            answer(true);
        QTRY_COMPARE(model.state(), State::ShowingContacts);
        QTest::qWait(100); // a second load would have delivered by now
        QCOMPARE(store->enumerations.loadAcquire(), 1);
        QCOMPARE(model.contactCount(), 2);
    }

    void refusedAnswerForAGoneModel()
    {
        // The fake answers no at once, and the model is destroyed before the queued answer is
        // handled. Surviving the wait is the check, along with the prompt having been shown.
        m_promptAnswer = 0;
        auto model = std::make_unique<MenuViewModel>(std::make_shared<FakeContactStore>(), m_haptics);
        model->checkPermission();
        model.reset();
        QTest::qWait(50); // the answer arrives and finds no model
        QVERIFY(m_promptShown);
    }

    void loadStreamsRowsThenSortsOnce()
    {
        // Delivered in reverse order, held part-way so the unsorted rows can be seen.
        QStringList names;
        // Delivered from "Person 05000" down to "Person 00001". Five-digit padding keeps text
        // order equal to number order.
        for (int i = 5000; i > 0; --i)
            names.append(QStringLiteral("Person|%1").arg(i, 5, 10, QLatin1Char('0')));
        auto store = std::make_shared<FakeContactStore>(people(names));
        // Holding after three rows lets the test see them in arrival order, before any sorting.
        store->holdAfter = 3;
        auto openGate = qScopeGuard([&] { store->gate.release(); }); // also when a check fails
        ContactsAccess::setAuthorizationStatus(Status::Authorized);
        CountingModel model(store, m_haptics);
        ContactListModel *list = model.filteredContactsModel();
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
        // Records the sort at the end, which must be the only reset.
        QSignalSpy resets(list, &QAbstractItemModel::modelReset);
        QSignalSpy states(&model, &MenuViewModel::stateChanged);
        // Created after the model, so it is destroyed first and stdout is restored while the model
        // still exists.
        StdoutCapture output;

        model.checkPermission();
        QVERIFY(store->held.tryAcquire(1, 5000));
        QTRY_COMPARE(list->rowCount(), 3);
        QCOMPARE(shownNames(list), (QStringList{"Person 05000", "Person 04999", "Person 04998"}));
        QCOMPARE(model.state(), State::FetchingContacts);
        openGate.dismiss();
        store->gate.release();
        // Rows keep arriving as inserts; the list is reset once, by the sort in the finishing step.
        QVERIFY(QTest::qWaitFor([&] { return !resets.isEmpty(); }, 10000));
        QCOMPARE(list->rowCount(), 5000);
        QCOMPARE(resets.count(), 1);
        // Rows arrive as inserts, at least the three before the hold and then the rest.
        QVERIFY(inserted.count() >= 2);
        QCOMPARE(model.state(), State::ShowingContacts);
        QCOMPARE(list->index(0).data().toString(), QStringLiteral("Person 00001"));
        QCOMPARE(list->index(4999).data().toString(), QStringLiteral("Person 05000"));
        QCOMPARE(model.relevantActions, 1);
        QVERIFY(model.processedContacts());
        // The finishing step prints the count once.
        QCOMPARE(output.text(), QStringLiteral("Found 5000 contacts\n"));
    }

    void loadWithSearchActive()
    {
        // Display names are "Zed Lee", "Bob ", "Al Lee", "No name" and "Cy Leed". With the search
        // "Lee" set before the load, only the three named matches are shown, sorted; the nameless
        // contact with family name Lee is left out.
        auto store =
            std::make_shared<FakeContactStore>(people({"Zed|Lee", "Bob|", "Al|Lee", "|Lee", "Cy|Leed"}));
        ContactsAccess::setAuthorizationStatus(Status::Authorized);
        MenuViewModel model(store, m_haptics);
        QAbstractItemModelTester tester(model.filteredContactsModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSearchText(QStringLiteral("Lee"));
        model.checkPermission();
        QTRY_COMPARE(model.state(), State::ShowingContacts);
        QCOMPARE(shownNames(model.filteredContactsModel()), (QStringList{"Al Lee", "Cy Leed", "Zed Lee"}));
    }

    void emptyBook()
    {
        // Created before the load so its output is captured.
        StdoutCapture output;
        auto model = loaded(std::make_shared<FakeContactStore>());
        QCOMPARE(model->contactCount(), 0);
        QCOMPARE(model->filteredContactsModel()->rowCount(), 0);
        // An empty book still counts one relevant action and prints a count of 0.
        QCOMPARE(model->relevantActions, 1);
        QCOMPARE(output.text(), QStringLiteral("Found 0 contacts\n"));
    }

    void enumerationFailsPartWay()
    {
        auto store = std::make_shared<FakeContactStore>(people({"Cy|", "Al|", "Bo|", "Di|", "Ed|"}));
        // Cy, Al and Bo are delivered, then the store reports an error. The warning must carry the
        // store's message.
        store->failAfter = 3;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reading the address book stopped.*went away"));
        auto model = loaded(store);
        // The partial result is kept and sorted, no alert is raised, and the load still ends in
        // ShowingContacts, which loaded() waits for.
        QCOMPARE(namesOf(model->contacts()), (QStringList{"Al ", "Bo ", "Cy "}));
        QCOMPARE(model->shouldShowAlert(), false);
        QCOMPARE(model->relevantActions, 1);
    }

    void modelReleasedMidLoad()
    {
        auto store = std::make_shared<FakeContactStore>(people({"Al|", "Bo|", "Cy|", "Di|"}));
        store->holdAfter = 2;
        auto openGate = qScopeGuard([&] { store->gate.release(); });
        ContactsAccess::setAuthorizationStatus(Status::Authorized);
        auto model = std::make_unique<CountingModel>(store, m_haptics);
        // Becomes null when the model is destroyed, confirming that reset() deleted it.
        QPointer<MenuViewModel> watch(model.get());
        model->checkPermission();
        QVERIFY(store->held.tryAcquire(1, 5000));
        QTRY_COMPARE(model->contactCount(), 2);
        model.reset();
        QVERIFY(watch.isNull());
        openGate.dismiss();
        store->gate.release();
        // Waits until the enumeration has returned. The following pause lets any queued deliveries
        // and the finishing step run against a deleted model.
        QVERIFY(store->finished.tryAcquire(1, 5000));
        QTest::qWait(50); // the last batch and the finishing step find no model
        QCOMPARE(store->enumerations.loadAcquire(), 1);
    }
};

QTEST_MAIN(MenuViewModelTest)
#include "MenuViewModelTest.moc"
