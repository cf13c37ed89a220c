// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The feedback rule over simulated launches, and what each answer of the feedback form leads to, in
// order: the real popup coordinator and presenter over a real window, the real feedback form clicked
// offscreen, the real usage-data client sending to an HTTP server on 127.0.0.1. Store reviews and
// opened URLs are recorded instead of reaching the platform.
#include "LocalHttpServer.h"
#include "RecordingStoreReview.h"
#include "RecordingUrlOpener.h"

#include "app/PellumoApp.h"
#include "StdoutCapture.h"

#include "ui/common/PopupCoordinator.h"
#include "core/settings/UserSettings.h"
#include "ui/feedback/AppFeedbackRule.h"
#include "core/feedback/LaunchActionCounter.h"
#include "ui/feedback/SupportMail.h"
#include "core/analytics/AnalyticsClient.h"
#include "linux/device/Device.h"
#include "ui/AppQmlTypes.h"
#include "ui/common/Notice.h"
#include "ui/common/Presenter.h"
#include "core/settings/UserDefaults.h"

#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pellumo;

namespace {

// The smallest adopter of the rule: a QObject with a popup coordinator.
class FeedbackModel : public QObject, public AppFeedbackRule<FeedbackModel>
{
public:
    // The rule reaches the window only through this coordinator. A null one (never set, or the
    // coordinator destroyed, which QPointer clears) stands for a model no screen shows; the "no
    // coordinator" rows expect nothing counted and nothing asked.
    [[nodiscard]] PopupCoordinator *popupCoordinator() const { return m_coordinator.data(); }
    void setPopupCoordinator(PopupCoordinator *coordinator) { m_coordinator = coordinator; }

private:
    QPointer<PopupCoordinator> m_coordinator;
};

// The stored values every test starts without. init() removes them, so no row sees the count,
// flags or consent left by the one before.
const QStringList storedKeys{UserSettings::sendUsageDataKey, UserSettings::achievedSuccessKey,
                             UserSettings::didRequestKey, UserSettings::relevantActionCountKey};

UserDefaults &store()
{
    return UserDefaults::standard();
}

// A new process on the same stored values: the counter's two process-wide flags start cleared.
void relaunch()
{
    // Only the process-wide flags are reset; the stored values stay. That is why a sequence of
    // relaunch() calls behaves like successive launches over one configuration.
    resetLaunchActionFlagsForTesting();
}

void click(QQuickItem *item)
{
    QVERIFY(item);
    QQuickWindow *window = item->window();
    QVERIFY(window);
    // Clicks the item's centre in scene coordinates, so the item must already be laid out in its
    // window. A failing QVERIFY here returns from this helper only; the caller goes on, though the
    // test is already marked failed.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace

// One application, window, coordinator and server serve every test function. init() and cleanup()
// reset the stored values, the launch flags, the recorders and the presenter between them.
class FeedbackRuleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void launchCounter_data();
    void launchCounter();
    void launchFlagsAreSharedByEveryKey();

    void relevantActions_data();
    void relevantActions();

    void answers_data();
    void answers();

    void refusedFormIsAskedAgain();
    void commandLineCountsNothing();

    void supportMailUrl_data();
    void supportMailUrl();
    void supportMailWithoutMailClient();

private:
    void dismissAll();
    QQuickItem *presentedForm();
    // Waits until every event the client was given before this call has reached the server.
    void flushEvents();

    // The application, with stand-ins that record the review requests and the links it opens.
    RecordingStoreReview m_reviews;
    RecordingUrlOpener m_opener;
    // Members are built in declaration order. The recorders therefore exist before m_app takes
    // their addresses, and m_coordinator comes after m_app, whose presenter it uses. The Parts are
    // given by position; the ones not filled are empty or null.
    PellumoApp m_app{PellumoApp::Parts{{}, &m_opener, nullptr, nullptr, &m_reviews, {}}};
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
    // Every FeedbackModel in these tests presents through this single coordinator over the
    // application's presenter.
    PopupCoordinator m_coordinator{m_app.presenter()};
    LocalHttpServer m_server;
    // Holds the usage-data client's queue file and the file exported in commandLineCountsNothing;
    // both are removed with the test object.
    QTemporaryDir m_stateDir;
    // Numbers each flushEvents() sentinel, so a later flush never matches a sentinel an earlier
    // one already saw on the server.
    int m_syncs = 0;
};

void FeedbackRuleTest::initTestCase()
{
    // The window carries a Presentations element. The last check confirms the presenter adopted
    // this window, which relevantActions later compares review requests against.
    prepareQmlEngine(m_engine, &m_app);
    m_engine.loadData("import QtQuick\nimport Pellumo\n"
                      "Window { width: 390; height: 844; visible: true; color: \"white\"; Presentations {} }");
    QCOMPARE(m_engine.rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(Presenter::window(), m_window);

    // The usage-data client is pointed at the local server on a free port. With sendDelayMs 0 it
    // does not hold events back, and its queue file lives in the temporary directory.
    QVERIFY(m_server.listen());
    AnalyticsClient::Config config = AnalyticsClient::defaultConfig();
    config.endpoint = m_server.url();
    config.queuePath = m_stateDir.filePath(QStringLiteral("queue.jsonl"));
    config.sendDelayMs = 0;
    AnalyticsClient::configure(config);
}

void FeedbackRuleTest::init()
{
    for (const QString &key : storedKeys)
        store().removeObjectForKey(key);
    // Every test function starts as the first launch of a fresh install: stored keys gone, launch
    // flags cleared, recorders emptied.
    relaunch();
    // Phone is the idiom that shows the form; rows that need another set it themselves.
    Device::setIdiomOverride(Device::Idiom::Phone);
    m_reviews.clear();
    m_opener.clear();
}

void FeedbackRuleTest::cleanup()
{
    // Removes any form or blocker left up, since a busy presenter keeps the next test's form from
    // showing (see refusedFormIsAskedAgain).
    dismissAll();
    Device::setIdiomOverride(std::nullopt);
}

void FeedbackRuleTest::dismissAll()
{
    if (!m_app.presenter().isPresenting())
        return;
    // The dismissal finishes after a transition, hence the wait until nothing is presented.
    m_app.presenter().dismiss();
    QTRY_VERIFY(!m_app.presenter().isPresenting());
}

QQuickItem *FeedbackRuleTest::presentedForm()
{
    QQuickItem *item = m_app.presenter().presentedItem();
    // Counts as the form only when the presented item contains a "feedbackCard" child; any other
    // presentation, such as the blocker, gives null.
    return item && item->findChild<QQuickItem *>(QStringLiteral("feedbackCard")) ? item : nullptr;
}

void FeedbackRuleTest::flushEvents()
{
    // Logs a uniquely named event and waits up to 10 s for the server to list it. The wait takes
    // its arrival as the sign that earlier events have arrived too.
    const QString sentinel = QStringLiteral("test_sync_%1").arg(++m_syncs);
    AnalyticsClient::logEvent(sentinel, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.eventNames().contains(sentinel), 10000);
}

void FeedbackRuleTest::launchCounter_data()
{
    QTest::addColumn<int>("stored"); // -1: absent
    QTest::addColumn<QList<int>>("callsPerLaunch");
    QTest::addColumn<QStringList>("answersPerLaunch"); // one letter per call: T true, F false
    QTest::addColumn<int>("finalCount");

    // The rows expect each launch's first call to add one to the stored count, the call that
    // brings it to 2 to answer true, and later calls in the same launch to answer false. Trace for
    // "one launch counted before": 1 becomes 2 (T), then F; the next launch goes from 2 to 3 (F);
    // the final count is 3.
    QTest::newRow("fresh, one call a launch")
        << -1 << QList<int>{1, 1, 1, 1} << QStringList{"F", "T", "F", "F"} << 4;
    QTest::newRow("fresh, several calls a launch")
        << -1 << QList<int>{3, 3, 2} << QStringList{"FFF", "TFF", "FF"} << 3;
    QTest::newRow("one launch counted before") << 1 << QList<int>{2, 1} << QStringList{"TF", "F"} << 3;
    QTest::newRow("past the threshold") << 5 << QList<int>{1, 2} << QStringList{"F", "FF"} << 7;
    // A launch with no call leaves the count alone. So it is the second counted launch, here the
    // fourth process, that answers true.
    QTest::newRow("launches without a call count nothing")
        << -1 << QList<int>{1, 0, 0, 1} << QStringList{"F", "", "", "T"} << 2;
}

void FeedbackRuleTest::launchCounter()
{
    QFETCH(int, stored);
    QFETCH(QList<int>, callsPerLaunch);
    QFETCH(QStringList, answersPerLaunch);
    QFETCH(int, finalCount);

    const QString key = UserSettings::relevantActionCountKey;
    if (stored >= 0)
        store().setInteger(stored, key);

    QStringList answers;
    for (int calls : callsPerLaunch) {
        // Each launch starts with cleared flags, as a new process would.
        relaunch();
        QString launch;
        for (int i = 0; i < calls; ++i)
            launch += countLaunchAction(store(), key) ? QLatin1Char('T') : QLatin1Char('F');
        answers.append(launch);
    }
    QCOMPARE(answers, answersPerLaunch);
    QCOMPARE(store().integerForKey(key), finalCount);
    // A second store on the same file stands for the next launch: the count is on disk.
    UserDefaults reopened(store().fileName());
    QCOMPARE(reopened.integerForKey(key), finalCount);
}

// The launch flags are per process, not per key. Once one key has counted the launch, a second key
// with the same stored value neither counts nor answers true.
void FeedbackRuleTest::launchFlagsAreSharedByEveryKey()
{
    const QString first = QStringLiteral("TEST_COUNT_A");
    const QString second = QStringLiteral("TEST_COUNT_B");
    store().setInteger(1, first);
    store().setInteger(1, second);

    QVERIFY(countLaunchAction(store(), first));   // counts this launch and reaches 2
    QVERIFY(!countLaunchAction(store(), second)); // the launch was counted, the threshold answered
    QCOMPARE(store().integerForKey(first), 2);
    QCOMPARE(store().integerForKey(second), 1);
    // These keys are not in storedKeys, so init() would not clear them.
    store().removeObjectForKey(first);
    store().removeObjectForKey(second);
}

void FeedbackRuleTest::relevantActions_data()
{
    QTest::addColumn<QString>("launches"); // '|' between launches; R relevant action, S share sheet closed
    QTest::addColumn<QString>("expected"); // per action: f form shown, r store review, - nothing
    QTest::addColumn<int>("idiom");        // Device::Idiom
    QTest::addColumn<bool>("withCoordinator");
    QTest::addColumn<int>("storedCount"); // -1: absent
    QTest::addColumn<bool>("storedDidRequest");
    QTest::addColumn<bool>("storedAchieved");
    QTest::addColumn<int>("finalCount");
    QTest::addColumn<bool>("finalDidRequest");

    const int phone = int(Device::Idiom::Phone);
    const int pad = int(Device::Idiom::Pad);
    const int desktop = int(Device::Idiom::Desktop);

    QTest::newRow("first launch counts, no request")
        << "R"
        << "-" << phone << true << -1 << false << false << 1 << false;
    QTest::newRow("one launch counts once") << "RRR"
                                            << "---" << phone << true << -1 << false << false << 1 << false;
    QTest::newRow("second launch asks at its first action")
        << "R|RRR"
        << "-|f--" << phone << true << -1 << false << false << 2 << true;
    // The form is asked for at most once: didRequest, set when it shows, stops every later launch.
    // The count still rises by one per launch, reaching 4 after four launches.
    QTest::newRow("later launches never ask again")
        << "R|R|R|RR"
        << "-|f|-|--" << phone << true << -1 << false << false << 4 << true;
    // A share-sheet close asks without counting, so the count stays absent and reads as 0.
    QTest::newRow("share sheet closed first asks at once")
        << "S"
        << "f" << phone << true << -1 << false << false << 0 << true;
    QTest::newRow("share sheet closes again: asked only once")
        << "SS|R|R"
        << "f-|-|-" << phone << true << -1 << false << false << 2 << true;
    QTest::newRow("share sheet after the counter asked")
        << "R|RS"
        << "-|f-" << phone << true << -1 << false << false << 2 << true;
    QTest::newRow("asked in an earlier version: counter leads to nothing")
        << "R|R|S"
        << "-|-|-" << phone << true << -1 << true << false << 2 << true;
    // A count of 1 stored by an earlier launch makes this launch's first action the second counted
    // one, so it shows the form.
    QTest::newRow("count from an earlier launch") << "R"
                                                  << "f" << phone << true << 1 << false << false << 2 << true;
    // Once the answer was positive, each relevant action asks for a review and the count is not
    // touched (it stays at 1). A share-sheet close asks nothing.
    QTest::newRow("positive answer earlier: every action asks for a review")
        << "R|RR|S"
        << "r|rr|-" << phone << true << 1 << true << true << 1 << true;
    QTest::newRow("tablet asks the store instead of showing the form")
        << "R|R|S"
        << "-|r|-" << pad << true << -1 << false << false << 2 << true;
    QTest::newRow("tablet, share sheet closed") << "S"
                                                << "r" << pad << true << -1 << false << false << 0 << true;
    QTest::newRow("desktop shows the form") << "R|R"
                                            << "-|f" << desktop << true << -1 << false << false << 2 << true;
    // A model that no screen shows (the command line's): its moments are not the window's.
    QTest::newRow("no coordinator: nothing counted, nothing asked")
        << "R|R|S"
        << "-|-|-" << phone << false << -1 << false << false << 0 << false;
    // Without a coordinator, even a stored positive answer brings no review, and the stored count
    // stays 1.
    QTest::newRow("no coordinator, positive answer earlier: no review")
        << "R|S"
        << "-|-" << phone << false << 1 << true << true << 1 << true;
}

void FeedbackRuleTest::relevantActions()
{
    QFETCH(QString, launches);
    QFETCH(QString, expected);
    QFETCH(int, idiom);
    QFETCH(bool, withCoordinator);
    QFETCH(int, storedCount);
    QFETCH(bool, storedDidRequest);
    QFETCH(bool, storedAchieved);
    QFETCH(int, finalCount);
    QFETCH(bool, finalDidRequest);

    if (storedCount >= 0)
        store().setInteger(storedCount, UserSettings::relevantActionCountKey);
    if (storedDidRequest)
        UserSettings::shared().setDidRequest(true);
    if (storedAchieved)
        UserSettings::shared().setAchievedSuccess(true);
    Device::setIdiomOverride(Device::Idiom(idiom));
    RecordingStoreReview &reviews = m_reviews;

    QString seen;
    const QStringList launchList = launches.split(QLatin1Char('|'));
    for (qsizetype n = 0; n < launchList.size(); ++n) {
        relaunch();
        // Each launch has a model of its own, as the contact list's is built anew.
        FeedbackModel model;
        // Without a coordinator, the model stands for one that no screen shows.
        if (withCoordinator)
            model.setPopupCoordinator(&m_coordinator);
        if (n > 0)
            seen += QLatin1Char('|');
        for (QChar action : launchList.at(n)) {
            // Review counts are compared before and after each action, so a review is attributed
            // only to the action that caused it.
            const qsizetype reviewsBefore = reviews.requests.size();
            if (action == QLatin1Char('R'))
                model.registerRelevantAction();
            else
                model.requestAppFeedbackIfNeeded();

            // Checked right after the call, so a row marked 'f' expects the call itself to present
            // the form, not a later event-loop turn.
            const bool form = presentedForm() != nullptr;
            const bool review = reviews.requests.size() > reviewsBefore;
            QVERIFY2(!(form && review), "a form and a review for one action");
            seen += form ? QLatin1Char('f') : review ? QLatin1Char('r') : QLatin1Char('-');
            // Each review must name the window the presenter adopted in initTestCase().
            if (review)
                QCOMPARE(reviews.requests.last().data(), m_window);
            // Cleared after every action so the next one meets a free presenter; a form still up
            // would stop the next one from showing.
            dismissAll();
        }
    }
    QCOMPARE(seen, expected);
    QCOMPARE(store().integerForKey(UserSettings::relevantActionCountKey), qint64(finalCount));
    QCOMPARE(UserSettings::shared().didRequest(), finalDidRequest);
    // Asking never decides the answer.
    QCOMPARE(UserSettings::shared().achievedSuccess(), storedAchieved);
}

void FeedbackRuleTest::answers_data()
{
    QTest::addColumn<bool>("positive");
    QTest::addColumn<bool>("consent");
    QTest::addColumn<QString>("release"); // when the model goes: "never", "before answer", "during dismissal"
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("finalAchieved");

    // The expected order for a positive answer: the dismissal finishes, the event reaches the
    // server, the review is requested, then the stored flag turns true. A negative answer writes
    // the flag before opening the mail.
    const QStringList positive{"dismissed", "event:positive_review", "review", "flag:true"};
    const QStringList negative{"dismissed", "event:negative_review", "flag:false", "mail"};
    QTest::newRow("positive") << true << true << "never" << positive << true;
    QTest::newRow("negative") << false << true << "never" << negative << false;
    // Without consent no event appears; the other steps keep their order.
    QTest::newRow("positive, consent off")
        << true << false << "never" << QStringList{"dismissed", "review", "flag:true"} << true;
    QTest::newRow("negative, consent off")
        << false << false << "never" << QStringList{"dismissed", "flag:false", "mail"} << false;
    // A model destroyed before the click leaves the answer with nothing to act on. No step is
    // recorded, and the flag keeps its start value: false for a positive answer, true for a
    // negative one (see the setup below).
    QTest::newRow("positive, model gone before the answer")
        << true << true << "before answer" << QStringList{} << false;
    QTest::newRow("negative, model gone before the answer")
        << false << true << "before answer" << QStringList{} << true;
    // Destroyed while the form fades out: the event and the flag still happen, but the review or
    // the mail that would follow them does not.
    QTest::newRow("positive, model gone during the dismissal")
        << true << true << "during dismissal"
        << QStringList{"dismissed", "event:positive_review", "flag:true"} << true;
    QTest::newRow("negative, model gone during the dismissal")
        << false << true << "during dismissal"
        << QStringList{"dismissed", "event:negative_review", "flag:false"} << false;
}

void FeedbackRuleTest::answers()
{
    QFETCH(bool, positive);
    QFETCH(bool, consent);
    QFETCH(QString, release);
    QFETCH(QStringList, steps);
    QFETCH(bool, finalAchieved);

    // A negative answer starts from a stored true, so that writing false is a change we can see.
    if (!positive)
        UserSettings::shared().setAchievedSuccess(true);
    // The flush puts events from earlier tests on the server before counting starts; eventsBefore
    // marks where this test's events begin.
    UserSettings::shared().setSendUsageData(consent);
    flushEvents();
    const qsizetype eventsBefore = m_server.events().size();

    RecordingStoreReview &reviews = m_reviews;
    RecordingUrlOpener &opener = m_opener;
    opener.openableSchemes = {QStringLiteral("mailto")};

    // Every recorded step first takes in the events that reached the server before it. An event
    // logged before the step is waited for; one logged after it cannot arrive in time.
    QStringList recorded;
    qsizetype eventsTaken = eventsBefore;
    const QString expectedEvent =
        positive ? QStringLiteral("positive_review") : QStringLiteral("negative_review");
    auto takeEvents = [&] {
        // While consent is on and the answer's event is not yet recorded, waits up to 5 s for it.
        // The result is ignored, so a missing event shows up as a mismatch in the final
        // comparison.
        if (consent && !recorded.contains(QStringLiteral("event:") + expectedEvent))
            (void)QTest::qWaitFor(
                [&] { return m_server.eventNames().mid(eventsBefore).contains(expectedEvent); }, 5000);
        const QList<QJsonObject> events = m_server.events();
        for (; eventsTaken < events.size(); ++eventsTaken) {
            const QString name = events.at(eventsTaken).value(QLatin1String("name")).toString();
            // flushEvents() sentinels are not steps, so they are left out.
            if (!name.startsWith(QLatin1String("test_sync_")))
                recorded.append(QStringLiteral("event:") + name);
        }
    };
    auto record = [&](const QString &step) {
        takeEvents();
        recorded.append(step);
    };
    // Appended without taking events first, so any event that reached the server meanwhile is
    // listed after "dismissed" when a later step takes it.
    QMetaObject::Connection dismissed = connect(&m_app.presenter(), &Presenter::dismissalFinished, this,
                                                [&] { recorded.append(QStringLiteral("dismissed")); });
    QMetaObject::Connection flag =
        connect(&UserSettings::shared(), &UserSettings::achievedSuccessChanged, this, [&] {
            record(UserSettings::shared().achievedSuccess() ? QStringLiteral("flag:true")
                                                            : QStringLiteral("flag:false"));
        });
    reviews.onRequest = [&] { record(QStringLiteral("review")); };
    // A mailto link is recorded as "mail"; any other link by its full text, so an unexpected link
    // shows in the mismatch.
    opener.onOpen = [&](const QUrl &url) {
        record(url.scheme() == QLatin1String("mailto") ? QStringLiteral("mail") : url.toString());
    };

    // Created on the heap so each row can destroy it at its chosen moment ("release").
    auto *model = new FeedbackModel;
    model->setPopupCoordinator(&m_coordinator);
    QSignalSpy shown(&m_app.presenter(), &Presenter::presentationFinished);
    model->requestAppFeedbackIfNeeded();
    QVERIFY(shown.wait());
    QQuickItem *form = presentedForm();
    QVERIFY(form);
    // While the form is up, the presenter's host uses light status-bar content.
    QCOMPARE(m_app.presenter().host()->statusBarStyle(), PresentationHost::StatusBarStyle::LightContent);
    QCOMPARE(form->property("actions").value<QObject *>()->property("appName").toString(),
             QStringLiteral("Pellumo"));

    if (release == QLatin1String("before answer"))
        delete model;
    click(form->findChild<QQuickItem *>(positive ? QStringLiteral("positiveAnswer")
                                                 : QStringLiteral("negativeAnswer")));
    if (release == QLatin1String("during dismissal")) {
        QVERIFY(m_app.presenter().isPresenting()); // still fading out
        delete model;
    }
    if (release == QLatin1String("before answer")) {
        // No signal would mark that nothing happened, so the test waits two transitions and checks
        // the form is still presented.
        QTest::qWait(2 * Presenter::kTransitionMs);
        QVERIFY2(m_app.presenter().isPresenting(), "an answer without its model dismissed the form");
    } else {
        QTRY_VERIFY(recorded.contains(QStringLiteral("dismissed")));
    }
    // The final flush and take pick up events sent late. Disconnecting afterwards matters because
    // the lambdas capture locals of this function by reference.
    flushEvents();
    takeEvents();
    disconnect(dismissed);
    disconnect(flag);

    QCOMPARE(recorded, steps);
    QCOMPARE(UserSettings::shared().achievedSuccess(), finalAchieved);
    // Only the "never" rows still own a live model at this point.
    if (release == QLatin1String("never"))
        delete model;
    if (!steps.contains(QStringLiteral("mail")))
        QVERIFY(opener.opened.isEmpty());
    else
        QCOMPARE(opener.opened, QList<QUrl>{*pellumo::supportMailUrl(supportEmailAddress())});
    // Every event the app sent carries a null parameter object.
    const QList<QJsonObject> events = m_server.events();
    for (qsizetype i = eventsBefore; i < events.size(); ++i) {
        QVERIFY(events.at(i).contains(QLatin1String("parameters")));
        QVERIFY(events.at(i).value(QLatin1String("parameters")).isNull());
    }
    // Turns consent back on before the next test starts.
    UserSettings::shared().setSendUsageData(true);
}

void FeedbackRuleTest::refusedFormIsAskedAgain()
{
    // Something else is up (the consent dialog, say) when the second counted launch asks.
    store().setInteger(1, UserSettings::relevantActionCountKey);
    QQmlComponent blocker(&m_engine);
    blocker.setData("import QtQuick\nItem { objectName: \"blocker\" }", QUrl());
    // The blocker occupies the presenter, so the rule's attempt to show the form finds it busy.
    QVERIFY(m_app.presenter().present(&blocker, {}));

    FeedbackModel model;
    model.setPopupCoordinator(&m_coordinator);
    model.registerRelevantAction();
    QVERIFY(!presentedForm());
    QVERIFY2(!UserSettings::shared().didRequest(), "marked as asked, but the form never showed");
    // The launch is still counted, even though the form did not show.
    QCOMPARE(store().integerForKey(UserSettings::relevantActionCountKey), 2);

    // The next share-sheet close, with the screen free again, puts the question.
    dismissAll();
    // The share-sheet-close path asks again because didRequest stayed false.
    model.requestAppFeedbackIfNeeded();
    QVERIFY(presentedForm());
    QVERIFY(UserSettings::shared().didRequest());
}

void FeedbackRuleTest::commandLineCountsNothing()
{
    // `list` and `export` load the book through the contact list's model; two runs stand for two
    // launches. They share this test's configuration directory.
    const QString config = store().fileName();
    const QString output = m_stateDir.filePath(QStringLiteral("Exported.vcf"));
    const QList<QStringList> runs{
        {QStringLiteral("list"), QStringLiteral("--address-book"), QStringLiteral("sample")},
        {QStringLiteral("list"), QStringLiteral("--address-book"), QStringLiteral("sample")},
        {QStringLiteral("export"), QStringLiteral("--address-book"), QStringLiteral("sample"),
         QStringLiteral("--output"), output},
    };
    for (const QStringList &arguments : runs) {
        QProcess run;
        run.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        // The program's path comes from a compile definition; each run must finish within 60 s and
        // exit with 0.
        run.start(QStringLiteral(PELLUMO_BINARY), arguments);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
    }
    QVERIFY(QFile::exists(output));
    // A new store on the configuration file sees what the child processes wrote. An absent count
    // reads as 0, and didRequest must never have been written.
    const UserDefaults afterwards(config);
    QCOMPARE(afterwards.integerForKey(UserSettings::relevantActionCountKey), 0);
    QVERIFY(afterwards.objectForKey(UserSettings::didRequestKey).isNull());
}

void FeedbackRuleTest::supportMailUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("encoded");

    // The rows expect the subject in the query with spaces as %20; '+' and '.' left as they are in
    // the address; space, '#' and '%' percent-encoded; and non-ASCII characters written as
    // percent-encoded UTF-8 bytes.
    QTest::newRow("plain") << "support@pellumo.org"
                           << "mailto:support@pellumo.org?subject=Support%20Request%20for%20Pellumo";
    QTest::newRow("plus and dots stay")
        << "help+app@mail.pellumo.org"
        << "mailto:help+app@mail.pellumo.org?subject=Support%20Request%20for%20Pellumo";
    QTest::newRow("space, hash and percent are encoded")
        << "a b#c%d@x.org"
        << "mailto:a%20b%23c%25d@x.org?subject=Support%20Request%20for%20Pellumo";
    QTest::newRow("non-ASCII as UTF-8") << "zoë@x.org"
                                        << "mailto:zo%C3%AB@x.org?subject=Support%20Request%20for%20Pellumo";
}

void FeedbackRuleTest::supportMailUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, encoded);
    const auto url = pellumo::supportMailUrl(address);
    QVERIFY(url);
    // The encoded form is plain ASCII, so it is read as Latin-1. The fully decoded query confirms
    // the subject comes back with ordinary spaces.
    QCOMPARE(QString::fromLatin1(url->toEncoded()), encoded);
    QCOMPARE(url->scheme(), QStringLiteral("mailto"));
    QCOMPARE(url->query(QUrl::FullyDecoded), QStringLiteral("subject=Support Request for Pellumo"));
}

void FeedbackRuleTest::supportMailWithoutMailClient()
{
    RecordingUrlOpener &opener = m_opener; // no scheme has a handler
    // Captures standard output for the rest of the test, so the failure message can be checked as
    // the only line written.
    StdoutCapture out;
    // No coordinator is set; opening the support mail does not go through one.
    FeedbackModel model;
    model.openSupportMail();
    // Without a mailto handler, the model asks once whether the link can be opened, never calls
    // open(), and prints one line.
    QCOMPARE(opener.asked.size(), 1);
    QCOMPARE(opener.asked.first().scheme(), QStringLiteral("mailto"));
    QVERIFY(opener.opened.isEmpty());
    QCOMPARE(out.lines(), QStringList{QStringLiteral("Failed to open mail")});
    // The window says so too.
    QVERIFY(Notice::current());
    QCOMPARE(Notice::current()->property("text").toString(),
             QStringLiteral("No mail app is set up on this computer"));

    opener.openableSchemes = {QStringLiteral("mailto")};
    model.openSupportMail();
    QCOMPARE(opener.opened.size(), 1);
    // Still one line: the successful open prints nothing more.
    QCOMPARE(out.lines(), QStringList{QStringLiteral("Failed to open mail")});
}

QTEST_MAIN(FeedbackRuleTest)
#include "FeedbackRuleTest.moc"
