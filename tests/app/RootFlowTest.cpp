// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real root window (Main.qml) rendered offscreen: introduction on a first launch, the contact
// list once the introduction is done or the stored flag says so, and the URL console line; what the
// application object hands its window (the address book, its own services).
#include "QuickItems.h"
#include "FakeHaptics.h"
#include "StdoutCapture.h"
#include "ui/AppQmlTypes.h"
#include "app/LaunchOptions.h"
#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "linux/permission/ContactsPermission.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/system/FileSystem.h"
#include "linux/haptics/Haptics.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "ui/common/Presenter.h"
#include "core/settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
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
    std::unique_ptr<PellumoApp> app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    explicit Launch(PellumoApp::Parts parts) : app(std::make_unique<PellumoApp>(std::move(parts)))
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

    // The application's parts in these tests: its taps are recorded.
    PellumoApp::Parts parts()
    {
        PellumoApp::Parts parts;
        parts.haptics = &m_haptics;
        return parts;
    }

private slots:
    void init()
    {
        UserSettings::shared().userDefaults().removeObjectForKey(UserSettings::didShowIntroKey);
        m_haptics.clear();
    }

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
        Launch launch(parts());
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
        Launch launch(parts());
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
            Launch first(parts());
            QVERIFY(first.window);
            QVERIFY(QTest::qWaitForWindowExposed(first.window));
            QVERIFY2(!Presenter::shared().isPresenting(), "something is presented over the introduction");
            QVERIFY(first.press(QStringLiteral("introPage1")));
            QVERIFY(first.item(QStringLiteral("introPage2")));
        }
        Launch again(parts());
        QVERIFY(again.item(QStringLiteral("introView")));
        QCOMPARE(again.item(QStringLiteral("introPage1"))->opacity(), 1.0);
        QVERIFY(!again.item(QStringLiteral("introPage2")));
    }

    // The tests below build the contact list, whose first showing asks for access to the address
    // book: that question may come up over any window shown later, so they run last.
    void storedFlagOpensOnTheContactList()
    {
        UserSettings::shared().setDidShowIntro(true);
        Launch launch(parts());
        QVERIFY(launch.window);
        QVERIFY(launch.item(QStringLiteral("contactListBranch")));
        QVERIFY(launch.item(QStringLiteral("menuView")));
        QVERIFY(!launch.item(QStringLiteral("introView")));
    }

    void openedUrlIsLoggedOnlyOnTheContactList()
    {
        Launch launch(parts());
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

    // --address-book names the book; without it PELLUMO_ADDRESS_BOOK is the user's default, read
    // once, as the options are parsed; neither: the default book, chosen when the list opens it.
    void addressBookOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("neither") << QStringList{} << QString() << QString();
        QTest::newRow("environment") << QStringList{} << "sample" << "sample";
        QTest::newRow("option over environment")
            << QStringList{QStringLiteral("--address-book"), QStringLiteral("vdir:/books/x")} << "sample"
            << "vdir:/books/x";
    }
    void addressBookOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, chosen);
        if (environment.isEmpty())
            qunsetenv("PELLUMO_ADDRESS_BOOK");
        else
            qputenv("PELLUMO_ADDRESS_BOOK", environment.toUtf8());
        const LaunchOptions options = LaunchOptions::parse(QStringList{QStringLiteral("pellumo")} + arguments);
        qunsetenv("PELLUMO_ADDRESS_BOOK");
        QVERIFY2(options.error.isEmpty(), qPrintable(options.error));
        QCOMPARE(options.addressBook, chosen);
        QVERIFY(LaunchOptions::helpText().contains(QStringLiteral("PELLUMO_ADDRESS_BOOK")));
    }

    // The book the application object is given is the one the contact list reads, whatever the
    // environment says, and nothing is put into the environment for it.
    void theApplicationsBookReachesTheList()
    {
        QTemporaryDir book;
        QFile card(book.filePath(QStringLiteral("one.vcf")));
        QVERIFY(card.open(QIODevice::WriteOnly));
        card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:one\r\nN:Quux;Zed;;;\r\nFN:Zed Quux\r\nEND:VCARD\r\n");
        card.close();
        qputenv("PELLUMO_ADDRESS_BOOK", "sample"); // the sample book has hundreds of contacts
        auto restore = qScopeGuard([] { qunsetenv("PELLUMO_ADDRESS_BOOK"); });
        StateFileContactsPermission().setStatus(ContactsPermission::Status::Authorized);
        UserSettings::shared().setDidShowIntro(true);

        PellumoApp::Parts withBook = parts();
        withBook.addressBook = QStringLiteral("vdir:") + book.path();
        Launch launch(std::move(withBook));
        QVERIFY(launch.window);
        QTRY_VERIFY(launch.item(QStringLiteral("menuView")));
        auto *model = launch.item(QStringLiteral("menuView"))->property("viewModel").value<MenuViewModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->processedContacts(), 20000);
        QCOMPARE(model->contactCount(), 1);
        QCOMPARE(MenuViewModel::displayName(model->filteredContacts().constFirst()), QStringLiteral("Zed Quux"));
        QCOMPARE(qgetenv("PELLUMO_ADDRESS_BOOK"), QByteArray("sample"));
        StateFileContactsPermission().setStatus(ContactsPermission::Status::NotDetermined);
    }

    // Each QML engine reaches the application it was attached to: its singletons are that
    // application's objects, not a process-wide instance. The shared() handles follow the
    // application that lives.
    void eachEngineReachesItsOwnApplication()
    {
        const QByteArray qml = "import QtQuick\nimport Pellumo\nQtObject {\n"
                               "  property QtObject coordinator: PellumoApp.popupCoordinator\n"
                               "  property QtObject bar: NavigationBarProxy\n"
                               "  property QtObject access: ContactsAccess\n}\n";
        const auto load = [&qml](QQmlApplicationEngine &engine, PellumoApp &app) {
            prepareQmlEngine(engine, &app);
            engine.loadData(qml);
            return engine.rootObjects().value(0);
        };
        PellumoApp first;
        QQmlApplicationEngine firstEngine;
        QObject *firstRoot = load(firstEngine, first);
        QVERIFY(firstRoot);
        {
            PellumoApp second;
            QQmlApplicationEngine secondEngine;
            QObject *secondRoot = load(secondEngine, second);
            QVERIFY(secondRoot);
            for (const auto &[root, app] : {std::pair{firstRoot, &first}, std::pair{secondRoot, &second}}) {
                QCOMPARE(root->property("coordinator").value<QObject *>(), app->popupCoordinator());
                QCOMPARE(root->property("bar").value<QObject *>(), &app->navigationBarProxy());
                QCOMPARE(root->property("access").value<QObject *>(), &app->contactsAccess());
            }
            QVERIFY(first.popupCoordinator() != second.popupCoordinator());
            QCOMPARE(&Presenter::shared(), &second.presenter());
        }
        QCOMPARE(&Presenter::shared(), &first.presenter());
        QCOMPARE(&ContactsAccess::shared(), &first.contactsAccess());
    }

    // The haptics the application is given play every tap of its screens and of the list's model;
    // without any, the system's (feedbackd).
    void theApplicationsHapticsPlayEveryTap()
    {
        QCOMPARE(&PellumoApp().haptics(), &Haptics::system());
        PellumoApp app(parts());
        QObject owner;
        QCOMPARE(&app.makeImpactFeedbackGenerator(int(Style::Heavy), &owner)->haptics(),
                 static_cast<Haptics *>(&m_haptics));
        MenuViewModel *model = app.makeMenuViewModel(&owner);
        QCOMPARE(&model->feedbackGenerator()->haptics(), static_cast<Haptics *>(&m_haptics));
        QCOMPARE(m_haptics.prepared, QList<Style>{Style::Medium}); // the model's, as it is made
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
