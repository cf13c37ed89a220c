// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings model and the real settings screen, pushed from a navigation bar's settings link and
// clicked offscreen. Opened URLs are recorded; usage events go to an HTTP server on 127.0.0.1.
#include "LocalHttpServer.h"
#include "RecordingUrlOpener.h"
#include "StdoutCapture.h"

#include "ui/AppQmlTypes.h"
#include "core/settings/UserSettings.h"
#include "core/analytics/AnalyticsClient.h"
#include "core/settings/UserDefaults.h"
#include "ui/feedback/StoreReview.h"
#include "app/PellumoApp.h"
#include "ui/settings/SettingsViewModel.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pellumo;

namespace {

const QUrl privacyUrl(QStringLiteral(PELLUMO_PRIVACY_POLICY_URL));
const QUrl developerUrl = *SettingsViewModel::urlFromAddress(QStringLiteral(PELLUMO_DEVELOPER_PAGE_URL));

// The contact list's navigation stack, reduced to a page with the settings link in its bar.
const QByteArray screenQml = R"(
import QtQuick
import Pellumo

Window {
    width: 390
    height: 844
    visible: true
    color: "white"
    property alias stack: navigation

    NavigationStack {
        id: navigation
        anchors.fill: parent
        popupCoordinator: null
        initialItem: NavigationPage {
            title: "Contacts"
            leadingBarItem: Component {
                SettingsLink { stack: navigation }
            }
        }
    }
}
)";

// Whether the key has a value in the settings file itself (registered defaults are not written there).
bool inFile(const QString &key)
{
    return QSettings(UserDefaults::standard().fileName(), QSettings::IniFormat).contains(key);
}

QQuickItem *findItem(QObject *root, const QString &name)
{
    return root->findChild<QQuickItem *>(name);
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void modelStartsFromStoredFlag_data();
    void modelStartsFromStoredFlag();
    void switchChangeIsStored();
    void links_data();
    void links();
    void addresses_data();
    void addresses();
    void moreAppsListsTheMakersApps();

    void screen();

private:
    void flushEvents();
    QStringList appEvents() const;
    void click(QQuickItem *item, QPointF at = QPointF(-1, -1));
    QQuickItem *openSettings();
    void goBack();
    void saveScreenshot(const QString &name);

    LocalHttpServer m_server;
    QTemporaryDir m_stateDir;
    int m_syncs = 0;
    // The screen's application, built with an opener that records; both outlive the engine.
    RecordingUrlOpener m_screenOpener;
    std::unique_ptr<PellumoApp> m_app;
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

void SettingsTest::initTestCase()
{
    QVERIFY(m_server.listen());
    AnalyticsClient::Config config = AnalyticsClient::defaultConfig();
    config.endpoint = m_server.url();
    config.queuePath = m_stateDir.filePath(QStringLiteral("queue.jsonl"));
    config.sendDelayMs = 0;
    AnalyticsClient::configure(config);
}

void SettingsTest::init()
{
    UserDefaults::standard().removeObjectForKey(UserSettings::sendUsageDataKey);
}

void SettingsTest::flushEvents()
{
    const QString sentinel = QStringLiteral("test_sync_%1").arg(++m_syncs);
    AnalyticsClient::logEvent(sentinel, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.eventNames().contains(sentinel), 10000);
}

QStringList SettingsTest::appEvents() const
{
    QStringList names = m_server.eventNames();
    names.removeIf([](const QString &name) { return name.startsWith(QLatin1String("test_sync_")); });
    return names;
}

void SettingsTest::modelStartsFromStoredFlag_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("fresh install: on") << QVariant() << true;
    QTest::newRow("stored off") << QVariant(false) << false;
    QTest::newRow("stored on") << QVariant(true) << true;
}

void SettingsTest::modelStartsFromStoredFlag()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);
    if (stored.isValid())
        UserSettings::shared().setSendUsageData(stored.toBool());
    RecordingUrlOpener opener;
    SettingsViewModel model(UserSettings::shared(), opener);
    QCOMPARE(model.isUsageDataEnabled(), expected);
    QCOMPARE(inFile(UserSettings::sendUsageDataKey), stored.isValid()); // creating it writes nothing
}

void SettingsTest::switchChangeIsStored()
{
    RecordingUrlOpener opener;
    SettingsViewModel model(UserSettings::shared(), opener);
    QSignalSpy published(&model, &SettingsViewModel::isUsageDataEnabledChanged);
    StdoutCapture out;
    model.setUsageDataEnabled(false);
    QCOMPARE(UserSettings::shared().sendUsageData(), false);
    // A second store on the same file: the value is on disk at once.
    QCOMPARE(UserDefaults(UserDefaults::standard().fileName()).boolForKey(UserSettings::sendUsageDataKey),
             false);
    model.setUsageDataEnabled(true);
    model.setUsageDataEnabled(true); // writing the stored value again is harmless
    QCOMPARE(UserSettings::shared().sendUsageData(), true);
    QCOMPARE(out.lines(), (QStringList{"Toggled: false", "Toggled: true", "Toggled: true"}));
    // The switch owns the published value; storing it does not touch it.
    QCOMPARE(published.size(), 0);
}

void SettingsTest::links_data()
{
    QTest::addColumn<bool>("consent");
    QTest::addColumn<bool>("developerPage"); // else the privacy policy
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("privacy policy, consent on") << true << false << QStringList{privacyUrl.toString()};
    QTest::newRow("privacy policy, consent off") << false << false << QStringList{privacyUrl.toString()};
    QTest::newRow("developer page, consent on")
        << true << true << QStringList{"event:developer_tapped", developerUrl.toString()};
    QTest::newRow("developer page, consent off") << false << true << QStringList{developerUrl.toString()};
}

void SettingsTest::links()
{
    QFETCH(bool, consent);
    QFETCH(bool, developerPage);
    QFETCH(QStringList, steps);

    UserSettings::shared().setSendUsageData(consent);
    flushEvents();
    const qsizetype eventsBefore = appEvents().size();

    RecordingUrlOpener opener;
    QStringList recorded;
    opener.onOpen = [&](const QUrl &url) {
        // An event logged before the page opens reaches the server; wait for it here.
        if (consent && developerPage)
            (void)QTest::qWaitFor([&] { return appEvents().size() > eventsBefore; }, 5000);
        for (const QString &name : appEvents().mid(eventsBefore))
            recorded.append(QStringLiteral("event:") + name);
        recorded.append(url.toString());
    };
    SettingsViewModel model(UserSettings::shared(), opener);
    if (developerPage)
        model.openDeveloperPage();
    else
        model.openPrivacyPolicy();
    flushEvents();
    QCOMPARE(recorded, steps);
    QCOMPARE(appEvents().mid(eventsBefore),
             recorded.filter(QStringLiteral("event:")).replaceInStrings("event:", ""));
    QVERIFY(opener.asked.isEmpty()); // opened without asking whether it can be
    const QList<QJsonObject> events = m_server.events();
    for (const QJsonObject &event : events)
        QVERIFY(event.contains(QLatin1String("parameters")) &&
                event.value(QLatin1String("parameters")).isNull());
    UserSettings::shared().setSendUsageData(true);
}

void SettingsTest::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("handedOver"); // the URL as the opener gets it; empty: not checked
    QTest::newRow("privacy policy") << SettingsViewModel::privacyPolicyAddress() << true << "";
    QTest::newRow("developer page") << SettingsViewModel::developerPageAddress() << true << "";
    QTest::newRow("software centre, id in its case")
        << "appstream:org.pellumo.Pellumo" << true << "appstream:org.pellumo.Pellumo";
    QTest::newRow("software centre written as a host")
        << "appstream://org.pellumo.Pellumo" << true << "appstream:org.pellumo.Pellumo";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("no scheme") << "pellumo.org/privacy" << false << "";
    QTest::newRow("space in host") << "https://pellumo .org/privacy" << false << "";
}

void SettingsTest::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QFETCH(QString, handedOver);
    QCOMPARE(SettingsViewModel::urlFromAddress(address).has_value(), valid);
    if (!handedOver.isEmpty())
        QCOMPARE(QString::fromUtf8(SettingsViewModel::urlFromAddress(address)->toEncoded()), handedOver);
    if (address == SettingsViewModel::privacyPolicyAddress())
        QCOMPARE(SettingsViewModel::urlFromAddress(address)->scheme(), QStringLiteral("https"));
}

// "More apps" opens the configured page of the maker's apps, never Pellumo's own page in the
// software centre, which stays the review prompt's link.
void SettingsTest::moreAppsListsTheMakersApps()
{
    QCOMPARE(SettingsViewModel::developerPageAddress(), QStringLiteral(PELLUMO_DEVELOPER_PAGE_URL));
    QCOMPARE(StoreReview::storePageUrl(), QUrl(QStringLiteral("appstream:" PELLUMO_APP_ID)));
    QVERIFY(developerUrl.isValid());
    QVERIFY2(developerUrl != StoreReview::storePageUrl(), qPrintable(developerUrl.toString()));

    RecordingUrlOpener opener;
    SettingsViewModel model(UserSettings::shared(), opener);
    model.openDeveloperPage();
    QCOMPARE(opener.opened, QList<QUrl>{developerUrl});
}

void SettingsTest::click(QQuickItem *item, QPointF at)
{
    QVERIFY(item);
    if (at.x() < 0)
        at = QPointF(item->width() / 2, item->height() / 2);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(at).toPoint());
}

QQuickItem *SettingsTest::openSettings()
{
    QObject *stack = m_window->property("stack").value<QObject *>();
    const int depth = stack->property("depth").toInt();
    click(findItem(m_window, QStringLiteral("settingsLink")));
    if (!QTest::qWaitFor([&] {
            return stack->property("depth").toInt() == depth + 1 && !stack->property("busy").toBool();
        }))
        return nullptr;
    return findItem(m_window, QStringLiteral("settingsPage"));
}

void SettingsTest::goBack()
{
    QObject *stack = m_window->property("stack").value<QObject *>();
    click(findItem(m_window, QStringLiteral("navigationBackButton")));
    QTRY_VERIFY(stack->property("depth").toInt() == 1 && !stack->property("busy").toBool());
    QTRY_VERIFY(!findItem(m_window, QStringLiteral("settingsPage")));
}

void SettingsTest::saveScreenshot(const QString &name)
{
    const QString dir = qEnvironmentVariable("PELLUMO_TEST_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QTest::qWait(400); // let the switch's animation finish
    QVERIFY(m_window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void SettingsTest::screen()
{
    // The links of the real screen go to the opener the application object was given.
    PellumoApp::Parts parts;
    parts.urlOpener = &m_screenOpener;
    m_app = std::make_unique<PellumoApp>(std::move(parts));
    prepareQmlEngine(m_engine, m_app.get());
    m_engine.loadData(screenQml);
    QCOMPARE(m_engine.rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    RecordingUrlOpener &opener = m_screenOpener;
    StdoutCapture out;
    QSignalSpy stored(&UserSettings::shared(), &UserSettings::sendUsageDataChanged);

    // Nothing of the settings screen exists while the contact list is merely shown.
    QVERIFY(!findItem(m_window, QStringLiteral("privacyCell")));
    QVERIFY(m_window->findChildren<SettingsViewModel *>().isEmpty());

    QQuickItem *page = openSettings();
    QVERIFY(page);
    QQuickItem *toggle = findItem(page, QStringLiteral("usageDataSwitch"));
    QVERIFY(toggle);
    QCOMPARE(toggle->property("checked").toBool(), true); // fresh install
    QCOMPARE(findItem(m_window, QStringLiteral("navigationTitle"))->property("text").toString(),
             QStringLiteral("Settings"));
    QVERIFY(!inFile(UserSettings::sendUsageDataKey)); // showing the screen writes nothing
    QVERIFY(out.lines().isEmpty());
    saveScreenshot(QStringLiteral("settings-on"));

    // Taps beside the controls do nothing: the label, the explanation, the empty part of the row.
    QQuickItem *cell = findItem(page, QStringLiteral("privacyCell"));
    click(findItem(page, QStringLiteral("usageDataExplanation")));
    click(cell, QPointF(30, 20));
    click(cell, QPointF(cell->width() - 30, cell->height() - 12));
    QTest::qWait(100);
    QVERIFY(opener.opened.isEmpty());
    QCOMPARE(toggle->property("checked").toBool(), true);
    QVERIFY(out.lines().isEmpty());

    // Each flip: one console line, one write.
    click(toggle);
    QTRY_COMPARE(UserSettings::shared().sendUsageData(), false);
    QCOMPARE(toggle->property("checked").toBool(), false);
    saveScreenshot(QStringLiteral("settings-off"));
    click(toggle);
    QTRY_COMPARE(UserSettings::shared().sendUsageData(), true);
    click(toggle);
    QTRY_COMPARE(UserSettings::shared().sendUsageData(), false);
    QCOMPARE(out.lines(), (QStringList{"Toggled: false", "Toggled: true", "Toggled: false"}));
    QCOMPARE(stored.size(), 3);

    // "See more" opens the privacy policy; anywhere on the "More apps" row opens the developer page.
    click(findItem(page, QStringLiteral("seeMoreButton")));
    QCOMPARE(opener.opened, QList<QUrl>{privacyUrl});
    QQuickItem *moreApps = findItem(page, QStringLiteral("moreAppsCell"));
    click(moreApps, QPointF(30, moreApps->height() / 2));                    // the title
    click(findItem(moreApps, QStringLiteral("chevron")));                    // the chevron
    click(moreApps, QPointF(moreApps->width() / 2, moreApps->height() / 2)); // the space between
    QCOMPARE(opener.opened, (QList<QUrl>{privacyUrl, developerUrl, developerUrl, developerUrl}));

    // Leave and come back: a new screen and model show the stored value (off).
    QObject *firstModel =
        page->property("content").value<QQuickItem *>()->property("viewModel").value<QObject *>();
    QVERIFY(firstModel);
    QPointer<QObject> firstModelGuard(firstModel);
    goBack();
    QTRY_VERIFY(firstModelGuard.isNull()); // the visit's model lives as long as the visit
    page = openSettings();
    QVERIFY(page);
    toggle = findItem(page, QStringLiteral("usageDataSwitch"));
    QCOMPARE(toggle->property("checked").toBool(), false);

    // Stored from elsewhere between visits: the next visit shows it.
    goBack();
    UserSettings::shared().setSendUsageData(true);
    page = openSettings();
    QVERIFY(page);
    QCOMPARE(findItem(page, QStringLiteral("usageDataSwitch"))->property("checked").toBool(), true);
    // Showing the screen again made no call.
    QCOMPARE(out.lines().size(), 3);
    goBack();

    // "More apps" sends "developer_tapped" while consent is on, nothing while it is off, and opens
    // the page either way; the screen itself never logs.
    flushEvents();
    const qsizetype before = appEvents().size();
    page = openSettings();
    click(findItem(page, QStringLiteral("moreAppsCell")));
    QCOMPARE(opener.opened.last(), developerUrl);
    click(findItem(page, QStringLiteral("usageDataSwitch")));
    QTRY_COMPARE(UserSettings::shared().sendUsageData(), false);
    click(findItem(page, QStringLiteral("moreAppsCell")));
    QCOMPARE(opener.opened.size(), 6);
    QCOMPARE(opener.opened.last(), developerUrl);
    flushEvents();
    QCOMPARE(appEvents().mid(before), QStringList{QStringLiteral("developer_tapped")});
    goBack();
}

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
