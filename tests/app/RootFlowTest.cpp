// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real root window (Main.qml) rendered offscreen: introduction on a first launch, the contact
// list once the introduction is done or the stored flag says so, and the URL console line.
#include "QuickItems.h"
#include "FakeHaptics.h"
#include "StdoutCapture.h"
#include "ui/AppQmlTypes.h"
#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "core/system/FileSystem.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/Presenter.h"
#include "core/settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace pellumo;
using Style = ImpactFeedbackGenerator::Style;

namespace {

using test::findNamed;

// One launch of the application: the app object and its window.
struct Launch
{
    std::unique_ptr<PellumoApp> app = std::make_unique<PellumoApp>();
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    Launch()
    {
        prepareQmlEngine(engine, app.get());
        engine.load(QUrl(QStringLiteral("qrc:/Pellumo/Main.qml")));
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    }

    QQuickItem *item(const QString &path) const
    {
        QQuickItem *item = window->contentItem();
        for (const QString &name : path.split(QLatin1Char('/'))) {
            item = findNamed(item, name);
            if (!item)
                return nullptr;
        }
        return item;
    }

    bool press(const QString &page)
    {
        QQuickItem *button = item(page + QStringLiteral("/button"));
        if (!button || !QQuickTest::qWaitForPolish(window))
            return false;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
};

} // namespace

class RootFlowTest : public QObject
{
    Q_OBJECT

    test::FakeHaptics m_haptics;

private slots:
    void init()
    {
        UserSettings::shared().userDefaults().removeObjectForKey(UserSettings::didShowIntroKey);
        m_haptics.clear();
        ImpactFeedbackGenerator::setHaptics(&m_haptics);
    }
    void cleanup() { ImpactFeedbackGenerator::setHaptics(nullptr); }

    // The launch work leaves the outputs directory in place and empty: an export of the last run is gone.
    void launchWorkEmptiesTheOutputs()
    {
        const QString outputs = FileSystem::shared().outputsURL().toLocalFile();
        QVERIFY(QDir().mkpath(outputs));
        QFile left(QDir(outputs).filePath(QStringLiteral("Contacts.vcf")));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Old\r\nEND:VCARD\r\n");
        left.close();

        PellumoApp app;
        QVERIFY(app.delegate().didFinishLaunching());
        QVERIFY(QDir(outputs).exists());
        QVERIFY(QDir(outputs).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        QCOMPARE(app.contentOrientation(), Qt::PortraitOrientation);
    }

    void firstLaunchShowsTheIntroduction()
    {
        Launch launch;
        QVERIFY(launch.window);
        QVERIFY(QTest::qWaitForWindowExposed(launch.window));
        QVERIFY(launch.item(QStringLiteral("introView")));
        QVERIFY(!launch.item(QStringLiteral("contactListBranch")));
        // Page 1 is there at once, without a fade; the later pages are not built yet.
        QCOMPARE(launch.item(QStringLiteral("introPage1"))->opacity(), 1.0);
        QVERIFY(!launch.item(QStringLiteral("introPage2")));
        QCOMPARE(m_haptics.prepared, QList<Style>{Style::Heavy});
        QVERIFY(m_haptics.impacts.isEmpty());
        // Portrait.
        QVERIFY(launch.window->height() > launch.window->width());
        // Whole on its screen (the Wayland run's 360x720 output maximises it).
        const QSize screen = launch.window->screen()->size();
        QTRY_VERIFY2(launch.window->width() <= screen.width() && launch.window->height() <= screen.height(),
                     qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                    .arg(launch.window->width())
                                    .arg(launch.window->height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
    }

    // Three presses, one heavy impact each; the flag is stored before the window switches, and
    // the same window then shows the contact list.
    void threePressesFinishTheIntroduction()
    {
        Launch launch;
        QVERIFY(launch.window);
        QVERIFY(QTest::qWaitForWindowExposed(launch.window));
        const UserDefaults onDisk(UserDefaults::standardPath());

        QList<bool> storedWhenFlipped;
        connect(launch.app.get(), &PellumoApp::didShowIntroChanged, this, [&] {
            storedWhenFlipped.append(
                UserDefaults(UserDefaults::standardPath()).boolForKey(UserSettings::didShowIntroKey));
        });

        QVERIFY(launch.press(QStringLiteral("introPage1")));
        QCOMPARE(m_haptics.impacts, QList<Style>{Style::Heavy});
        QQuickItem *layer2 = launch.item(QStringLiteral("introPage2Layer"));
        QVERIFY(layer2);
        QVERIFY(layer2->opacity() < 1.0);
        QTRY_COMPARE(layer2->opacity(), 1.0);
        QVERIFY(!launch.item(QStringLiteral("introPage3")));

        QVERIFY(launch.press(QStringLiteral("introPage2")));
        QCOMPARE(m_haptics.impacts, QList<Style>(2, Style::Heavy));
        QQuickItem *layer3 = launch.item(QStringLiteral("introPage3Layer"));
        QVERIFY(layer3->opacity() < 1.0);
        QTRY_COMPARE(layer3->opacity(), 1.0);
        QVERIFY(storedWhenFlipped.isEmpty());
        QVERIFY(!UserSettings::shared().didShowIntro());

        QVERIFY(launch.press(QStringLiteral("introPage3")));
        QCOMPARE(m_haptics.impacts, QList<Style>(3, Style::Heavy));
        QCOMPARE(storedWhenFlipped, QList<bool>{true});
        QVERIFY(onDisk.boolForKey(UserSettings::didShowIntroKey));
        QVERIFY(launch.app->didShowIntro());

        QTRY_VERIFY(launch.item(QStringLiteral("menuView")));
        QTRY_VERIFY(!launch.item(QStringLiteral("introView")));
        QCOMPARE(launch.engine.rootObjects().size(), 1);
        QCOMPARE(launch.engine.rootObjects().first(), launch.window);
    }

    void unfinishedIntroductionStartsAgainAtPageOne()
    {
        {
            Launch first;
            QVERIFY(first.window);
            QVERIFY(QTest::qWaitForWindowExposed(first.window));
            QVERIFY2(!Presenter::shared().isPresenting(), "something is presented over the introduction");
            QVERIFY(first.press(QStringLiteral("introPage1")));
            QVERIFY(first.item(QStringLiteral("introPage2")));
        }
        Launch again;
        QVERIFY(again.item(QStringLiteral("introView")));
        QCOMPARE(again.item(QStringLiteral("introPage1"))->opacity(), 1.0);
        QVERIFY(!again.item(QStringLiteral("introPage2")));
    }

    // The tests below build the contact list, whose first showing asks for access to the address
    // book: that question may come up over any window shown later, so they run last.
    void storedFlagOpensOnTheContactList()
    {
        UserSettings::shared().setDidShowIntro(true);
        Launch launch;
        QVERIFY(launch.window);
        QVERIFY(launch.item(QStringLiteral("contactListBranch")));
        QVERIFY(launch.item(QStringLiteral("menuView")));
        QVERIFY(!launch.item(QStringLiteral("introView")));
    }

    void openedUrlIsLoggedOnlyOnTheContactList()
    {
        Launch launch;
        QVERIFY(launch.window);
        const QUrl url(QStringLiteral("pellumo:open?contact=1"));
        {
            StdoutCapture out;
            launch.app->openUrl(url);
            QVERIFY(out.text().isEmpty());
        }
        launch.app->setDidShowIntro(true);
        QTRY_VERIFY(launch.item(QStringLiteral("menuView")));
        StdoutCapture out;
        launch.app->openUrl(url);
        QCOMPARE(out.lines(), QStringList{QStringLiteral("GOT URL! pellumo:open?contact=1")});
        QVERIFY(launch.item(QStringLiteral("menuView")));
    }

    // A URL from another process cannot put control characters on the console.
    void loggedUrlIsEncoded()
    {
        PellumoApp app;
        StdoutCapture out;
        app.logOpenedUrl(QUrl(QStringLiteral("pellumo:x\n%1b[2Jy"), QUrl::TolerantMode));
        const QString text = out.text();
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QVERIFY(text.startsWith(QStringLiteral("GOT URL! pellumo:x")));
        QVERIFY(!text.contains(QChar(0x1b)));
    }
};

QTEST_MAIN(RootFlowTest)
#include "RootFlowTest.moc"
