// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The feedback rule in the real application window (Main.qml, the sample address book) driven by
// clicks offscreen: a share sheet closing or the second counted launch brings the feedback form, and
// each answer leads on; after a positive answer the contact list coming back into view (from the
// settings screen) asks for a store review. Store reviews and opened URLs are recorded.
#include "FakeHaptics.h"
#include "MainWindow.h"
#include "QuickItems.h"
#include "RecordingStoreReview.h"
#include "RecordingUrlOpener.h"

#include "ui/AppQmlTypes.h"
#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/feedback/LaunchActionCounter.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "linux/device/Device.h"
#include "ui/common/Presenter.h"
#include "ui/sharesheet/ShareSheet.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

using test::findNamed;
using test::shownOnScreen;

} // namespace

class ContactListFeedbackTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void feedbackFromTheContactList_data();
    void feedbackFromTheContactList();
    void afterAPositiveAnswerTheListAsksForReviews_data();
    void afterAPositiveAnswerTheListAsksForReviews();

private:
    // The window of an application built with the stand-ins the test made (if any).
    void start(Device::Idiom idiom);
    QQuickItem *item(const QString &name) const { return findNamed(m_window->contentItem(), name); }
    MenuViewModel *model() const { return test::contactListModel(m_window); }
    void click(const QString &name);

    test::FakeHaptics m_haptics;
    // Made by a test that records them; they outlive the application.
    std::unique_ptr<RecordingStoreReview> m_storeReview;
    std::unique_ptr<RecordingUrlOpener> m_opener;
    std::unique_ptr<PellumoApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

void ContactListFeedbackTest::initTestCase()
{
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
}

void ContactListFeedbackTest::init()
{
    for (const QString &key : {UserSettings::achievedSuccessKey, UserSettings::didRequestKey,
                               UserSettings::relevantActionCountKey})
        UserDefaults::standard().removeObjectForKey(key);
    resetLaunchActionFlagsForTesting();
}

void ContactListFeedbackTest::cleanup()
{
    if (m_app && m_app->presenter().isPresenting()) {
        bool gone = false;
        m_app->presenter().dismiss([&gone] { gone = true; });
        QTRY_VERIFY(gone);
    }
    m_engine.reset();
    m_app.reset();
    m_storeReview.reset();
    m_opener.reset();
    m_window = nullptr;
    Device::setIdiomOverride(std::nullopt);
}

void ContactListFeedbackTest::start(Device::Idiom idiom)
{
    Device::setIdiomOverride(idiom);
    test::storeContactsPermission(ContactsAccess::AuthorizationStatus::Authorized);
    UserSettings::shared().setDidShowIntro(true);
    PellumoApp::Parts parts;
    parts.haptics = &m_haptics;
    parts.addressBook = QStringLiteral("sample");
    parts.storeReview = m_storeReview.get();
    parts.urlOpener = m_opener.get();
    m_window = test::launchMainWindow(m_app, m_engine, std::move(parts));
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(model());
    QTRY_VERIFY_WITH_TIMEOUT(model()->processedContacts(), 30000);
}

void ContactListFeedbackTest::click(const QString &name)
{
    QTRY_VERIFY2(shownOnScreen(item(name)), qPrintable(name));
    // The navigation stack takes no input while it moves.
    QObject *stack = item(QStringLiteral("contactListBranch"));
    QTRY_VERIFY(stack && !stack->property("busy").toBool());
    QQuickItem *target = item(name);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
}

void ContactListFeedbackTest::feedbackFromTheContactList_data()
{
    QTest::addColumn<QString>("trigger"); // "share sheet" (closed with Cancel) or "second launch"
    QTest::addColumn<int>("idiom");
    QTest::addColumn<QString>("answer"); // "positiveAnswer", "negativeAnswer" or "" (no form)
    QTest::addColumn<int>("reviews");
    QTest::addColumn<int>("mails");
    QTest::addColumn<bool>("achieved");

    const int phone = int(Device::Idiom::Phone);
    QTest::newRow("share sheet cancelled, liked")
        << "share sheet" << phone << "positiveAnswer" << 1 << 0 << true;
    QTest::newRow("share sheet cancelled, not liked")
        << "share sheet" << phone << "negativeAnswer" << 0 << 1 << false;
    QTest::newRow("second launch, liked") << "second launch" << phone << "positiveAnswer" << 1 << 0 << true;
    QTest::newRow("tablet: a review instead of the form")
        << "share sheet" << int(Device::Idiom::Pad) << "" << 1 << 0 << false;
}

void ContactListFeedbackTest::feedbackFromTheContactList()
{
    QFETCH(QString, trigger);
    QFETCH(int, idiom);
    QFETCH(QString, answer);
    QFETCH(int, reviews);
    QFETCH(int, mails);
    QFETCH(bool, achieved);

    RecordingStoreReview &storeReview = *(m_storeReview = std::make_unique<RecordingStoreReview>());
    RecordingUrlOpener &opener = *(m_opener = std::make_unique<RecordingUrlOpener>());
    opener.openableSchemes = {QStringLiteral("mailto")};

    if (trigger == QLatin1String("second launch"))
        UserDefaults::standard().setInteger(1, UserSettings::relevantActionCountKey);
    start(Device::Idiom(idiom));

    if (trigger == QLatin1String("share sheet")) {
        // The finished load counted the first launch and asked nothing.
        QCOMPARE(UserDefaults::standard().integerForKey(UserSettings::relevantActionCountKey), 1);
        QVERIFY(!UserSettings::shared().didRequest());
        click(QStringLiteral("contactRow"));
        click(QStringLiteral("exportButton"));
        QTRY_VERIFY(ShareSheet::current());
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("shareSheet"))));
        if (idiom == int(Device::Idiom::Pad)) {
            // A popover closes with a tap beside it.
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(10, m_window->height() - 10));
        } else {
            click(QStringLiteral("shareCancelButton"));
        }
        QTRY_VERIFY(!ShareSheet::current());
    }
    QTRY_VERIFY(UserSettings::shared().didRequest());
    if (!answer.isEmpty()) {
        QTRY_VERIFY(shownOnScreen(item(QStringLiteral("feedbackCard"))));
        QCOMPARE(item(QStringLiteral("feedbackTitle"))->property("text").toString(),
                 QStringLiteral("Enjoying Pellumo?"));
        QVERIFY(storeReview.requests.isEmpty());
        click(answer);
        QTRY_VERIFY(!Presenter::shared().isPresenting());
    } else {
        QTRY_COMPARE(storeReview.requests.size(), 1);
        QVERIFY(!item(QStringLiteral("feedbackCard")));
    }
    QTRY_COMPARE(storeReview.requests.size(), reviews);
    QCOMPARE(opener.opened.size(), mails);
    if (mails)
        QCOMPARE(opener.opened.first().scheme(), QStringLiteral("mailto"));
    QCOMPARE(UserSettings::shared().achievedSuccess(), achieved);
}

// Coming back from the settings screen counts as a relevant action, unless access is still pending:
// then the screen checks access again instead.
void ContactListFeedbackTest::afterAPositiveAnswerTheListAsksForReviews_data()
{
    QTest::addColumn<bool>("accessPending");
    QTest::newRow("showing contacts: a review") << false;
    QTest::newRow("access pending: the access check instead") << true;
}

void ContactListFeedbackTest::afterAPositiveAnswerTheListAsksForReviews()
{
    QFETCH(bool, accessPending);
    RecordingStoreReview &storeReview = *(m_storeReview = std::make_unique<RecordingStoreReview>());
    UserSettings::shared().setDidRequest(true);
    UserSettings::shared().setAchievedSuccess(true);
    start(Device::Idiom::Phone);
    QTRY_COMPARE(storeReview.requests.size(), 1); // the finished load

    click(QStringLiteral("settingsLink"));
    QTRY_VERIFY(shownOnScreen(item(QStringLiteral("privacyCell"))));
    QCOMPARE(storeReview.requests.size(), 1);
    // As after "Open Settings" in the permission alert; access has been allowed meanwhile.
    if (accessPending)
        model()->setState(MenuViewModel::State::PermissionPending);
    QList<MenuViewModel::State> states;
    connect(model(), &MenuViewModel::stateChanged, this, [&] { states.append(model()->state()); });
    click(QStringLiteral("navigationBackButton"));
    if (accessPending) {
        QTRY_COMPARE(model()->state(), MenuViewModel::State::ShowingContacts);
        QCOMPARE(states, (QList<MenuViewModel::State>{MenuViewModel::State::FetchingContacts,
                                                      MenuViewModel::State::ShowingContacts}));
        QTest::qWait(200);
        QCOMPARE(storeReview.requests.size(), 1);
    } else {
        QTRY_COMPARE(storeReview.requests.size(), 2); // the list came back into view
        QVERIFY(states.isEmpty());
    }
    // The counter is no longer touched.
    QCOMPARE(UserDefaults::standard().integerForKey(UserSettings::relevantActionCountKey), 0);
}

QTEST_MAIN(ContactListFeedbackTest)
#include "ContactListFeedbackTest.moc"
