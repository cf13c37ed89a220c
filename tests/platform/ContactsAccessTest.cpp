// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform's contacts permission: its state file, the consent dialog and the app-permissions
// page, rendered in a real window and clicked.
#include "app/PellumoApp.h"
#include "ui/AppQmlTypes.h"
#include "ui/permission/ContactsAccess.h"
#include "ui/common/Presenter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML module in, so that the `import Pellumo` in the QML loaded by
// openWindow resolves.
Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;
using Status = ContactsAccess::AuthorizationStatus;

namespace {

// One answer from requestAccess, written on whatever thread the callback runs on. onMainThread
// starts true, so a test that finds it false shows the callback really ran on another thread.
struct Answer
{
    QSemaphore arrived;
    bool granted = false;
    QString error;
    bool onMainThread = true;
};

// The calling thread is taken before the request, so the callback can compare against it. The
// Answer is captured by reference, so it must outlive the callback; every test below waits for
// each answer it requests.
void request(Answer &answer)
{
    QThread *main = QThread::currentThread();
    ContactsAccess::requestAccess([&answer, main](bool granted, const QString &error) {
        answer.granted = granted;
        answer.error = error;
        answer.onMainThread = QThread::currentThread() == main;
        // Released last, after all three fields are written, so a waiter that acquires sees the
        // whole answer.
        answer.arrived.release();
    });
}

// qWaitFor runs the event loop while it polls, so answers that come through the dialog's taps can
// arrive. It gives up after 5000 ms and returns false. tryAcquire consumes the release, so a
// second wait on the same Answer times out.
bool waitFor(Answer &answer)
{
    return QTest::qWaitFor([&] { return answer.arrived.tryAcquire(); }, 5000);
}

// A depth-first search of childItems that returns the first item with the name, testing the parent
// before its children. A null item gives null.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item || item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

// An item of what is presented, by object name (Repeater rows are only reachable as child items).
QQuickItem *find(const char *name)
{
    return findIn(Presenter::shared().presentedItem(), QLatin1String(name));
}

void tap(QQuickItem *item)
{
    // mouseClick takes window coordinates, so the item's centre is mapped to the scene. For
    // example, a 100x40 item at scene position (20, 300) is clicked at (70, 320).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

// Saves what the window shows, for a person to look at, when PELLUMO_SCREENSHOTS names a folder.
void shoot(const QString &name)
{
    const QString folder = qEnvironmentVariable("PELLUMO_SCREENSHOTS");
    QQuickWindow *window = Presenter::window();
    // The window is grabbed even when no folder is set, so every run checks that grabbing gives an
    // image. Only the saving depends on PELLUMO_SCREENSHOTS.
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    if (!folder.isEmpty())
        QVERIFY(image.save(QDir(folder).filePath(name + ".png")));
}

} // namespace

class ContactsAccessTest : public QObject
{
    Q_OBJECT

    // The application with its Linux adapters: the state file's permission store.
    PellumoApp m_app;
    // Made anew by each test that opens a window and destroyed in cleanup. Without that,
    // noWindowToAskIn would still see the window of the test before it.
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    // A failed QVERIFY here returns only from this helper; QTest still records the failure for the
    // test.
    void openWindow()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // As the application's engine: the pages' QML finds the module's shared types.
        prepareQmlEngine(*m_engine, &m_app);
        // A 390x844 window whose only content is a line of text, as the page behind whatever the
        // Presenter shows.
        m_engine->loadData(
            "import QtQuick\nimport QtQuick.Window\nimport Pellumo\n"
            "Window { width: 390; height: 844; visible: true; color: '#f2f2f7'; Presentations {}\n"
            "  Text { anchors.centerIn: parent; text: 'The contact list'; font.pixelSize: 20 } }");
        QVERIFY(Presenter::window());
        QVERIFY(QTest::qWaitForWindowExposed(Presenter::window()));
    }

    // Waits one transition plus 100 ms, so that find and tap meet presented items at their final
    // places rather than while they still move.
    void waitUntilSettled() { QTest::qWait(Presenter::kTransitionMs + 100); }

private slots:
    // Runs before every test function and every data row, so each one starts with the permission
    // undecided.
    void init() { ContactsAccess::setAuthorizationStatus(Status::NotDetermined); }

    // Anything still presented is dismissed, and the test waits for that to finish before the
    // engine and its window go. The next test then starts with nothing shown.
    void cleanup()
    {
        if (Presenter::shared().isPresenting()) {
            Presenter::shared().dismiss();
            QTRY_VERIFY(!Presenter::shared().isPresenting());
        }
        m_engine.reset();
    }

    // One row for each status value, 0 to 4, as a plain int.
    void statusIsKeptInThePlatformStateFile_data()
    {
        QTest::addColumn<int>("status");
        for (int status = 0; status <= 4; ++status)
            QTest::addRow("%d", status) << status;
    }

    // The path follows XDG_STATE_HOME: with it set to /tmp/s, the file is
    // /tmp/s/pellumo/platform.ini. The status is stored as its int under Contacts/authorization.
    void statusIsKeptInThePlatformStateFile()
    {
        QFETCH(int, status);
        ContactsAccess::setAuthorizationStatus(Status(status));
        QCOMPARE(int(ContactsAccess::authorizationStatus()), status);
        QCOMPARE(ContactsAccess::stateFilePath(),
                 qEnvironmentVariable("XDG_STATE_HOME") + "/pellumo/platform.ini");
        const QSettings file(ContactsAccess::stateFilePath(), QSettings::IniFormat);
        QCOMPARE(file.value("Contacts/authorization").toInt(), status);
    }

    // A value that does not read as a number, written straight into the file, is read back as
    // NotDetermined.
    void unreadableStatusIsNotDetermined()
    {
        QSettings(ContactsAccess::stateFilePath(), QSettings::IniFormat)
            .setValue("Contacts/authorization", "yes");
        QCOMPARE(ContactsAccess::authorizationStatus(), Status::NotDetermined);
    }

    // Restricted (1) and denied (2) refuse; authorized (3) and limited (4) grant.
    void decidedStatusesAnswerAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("granted");
        QTest::newRow("restricted") << 1 << false;
        QTest::newRow("denied") << 2 << false;
        QTest::newRow("authorized") << 3 << true;
        QTest::newRow("limited") << 4 << true;
    }

    // A window is open, so a dialog could be shown; the test checks that none is. The answer still
    // comes off the main thread, and the status is left as it was.
    void decidedStatusesAnswerAtOnce()
    {
        QFETCH(int, status);
        QFETCH(bool, granted);
        openWindow();
        ContactsAccess::setAuthorizationStatus(Status(status));
        Answer answer;
        request(answer);
        QVERIFY(waitFor(answer));
        QCOMPARE(answer.granted, granted);
        QVERIFY(answer.error.isEmpty());
        QVERIFY(!answer.onMainThread);
        QVERIFY(!Presenter::shared().isPresenting());
        QCOMPARE(int(ContactsAccess::authorizationStatus()), status);
    }

    // No window is opened. The expected warning must be registered before the request, and QTest
    // fails the test if that warning never comes.
    void noWindowToAskIn()
    {
        Answer answer;
        QTest::ignoreMessage(QtWarningMsg,
                             "Cannot ask for access to the contacts: no window, or something else is shown");
        request(answer);
        QVERIFY(waitFor(answer));
        QVERIFY(!answer.granted);
        QVERIFY(!answer.error.isEmpty());
        QVERIFY(!answer.onMainThread);
        QCOMPARE(ContactsAccess::authorizationStatus(), Status::NotDetermined);
    }

    void consentDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("granted");
        QTest::newRow("allow") << "consentAllow" << true;
        QTest::newRow("don't allow") << "consentDeny" << false;
    }

    // Before any button is tapped the first answer must not have arrived. The screenshot is taken
    // only in the allow row, so only one file is saved.
    void consentDialog()
    {
        QFETCH(QString, button);
        QFETCH(bool, granted);
        openWindow();
        Answer answer;
        request(answer);
        QTRY_VERIFY(Presenter::shared().isPresenting());
        waitUntilSettled();
        QQuickItem *explanation = find("consentExplanation");
        QVERIFY(explanation);
        QCOMPARE(explanation->property("text").toString(), ContactsAccess::usageDescription());
        if (granted)
            shoot("consent-dialog");
        QVERIFY(!answer.arrived.tryAcquire());

        // A second request while the dialog is up gets the same answer; the dialog shows once.
        Answer second;
        request(second);
        // 50 ms shows the second request is not answered on its own before the tap.
        QTest::qWait(50);
        QVERIFY(!second.arrived.tryAcquire());

        QQuickItem *choice = find(qPrintable(button));
        QVERIFY(choice);
        tap(choice);
        QVERIFY(waitFor(answer));
        QVERIFY(waitFor(second));
        QCOMPARE(answer.granted, granted);
        QCOMPARE(second.granted, granted);
        QVERIFY(!answer.onMainThread);
        // The tap records the decision: Authorized for allow, Denied for don't allow.
        QCOMPARE(ContactsAccess::authorizationStatus(), granted ? Status::Authorized : Status::Denied);
        QTRY_VERIFY(!Presenter::shared().isPresenting());

        // Decided: the next request does not ask again.
        Answer later;
        request(later);
        QVERIFY(waitFor(later));
        QCOMPARE(later.granted, granted);
        QVERIFY(!Presenter::shared().isPresenting());
    }

    // Dismissing the dialog without a choice refuses with an error and keeps the status
    // NotDetermined, unlike a tap on don't allow.
    void consentDialogClosedWithoutAnswer()
    {
        openWindow();
        Answer answer;
        request(answer);
        QTRY_VERIFY(Presenter::shared().isPresenting());
        Presenter::shared().dismiss();
        QVERIFY(waitFor(answer));
        QVERIFY(!answer.granted);
        QVERIFY(!answer.error.isEmpty());
        QCOMPARE(ContactsAccess::authorizationStatus(), Status::NotDetermined);
        // Still undecided: the next request asks again.
        Answer again;
        request(again);
        QTRY_VERIFY(Presenter::shared().isPresenting());
        waitUntilSettled();
        tap(find("consentAllow"));
        QVERIFY(waitFor(again));
        QVERIFY(again.granted);
    }

    // One tap turns 0, 2 into 3 and 3, 4 into 2. Restricted (1) stays 1 because its switch is
    // disabled. An empty shot means no screenshot.
    void appPermissionsPage_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after"); // after one tap on the switch
        QTest::addColumn<QString>("shot");
        QTest::newRow("denied, switched on") << 2 << 3 << "permissions-denied";
        QTest::newRow("authorized, switched off") << 3 << 2 << "permissions-authorized";
        QTest::newRow("not determined, switched on") << 0 << 3 << "";
        QTest::newRow("limited, switched off") << 4 << 2 << "";
        QTest::newRow("restricted cannot change") << 1 << 1 << "permissions-restricted";
    }

    void appPermissionsPage()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, shot);
        openWindow();
        ContactsAccess::setAuthorizationStatus(Status(before));
        int left = 0;
        // `left` counts calls of the callback given for leaving the page; the back button below
        // must make it exactly 1.
        QVERIFY(ContactsAccess::openAppPermissionsPage([&left] { ++left; }));
        QTRY_VERIFY(Presenter::shared().isPresenting());
        waitUntilSettled();
        QQuickItem *toggle = find("contactsSwitch");
        QVERIFY(toggle);
        // The switch shows on for statuses 3 and 4, and it is disabled only for 1.
        QCOMPARE(toggle->property("checked").toBool(), before == 3 || before == 4);
        QCOMPARE(toggle->isEnabled(), before != 1);
        if (!shot.isEmpty())
            shoot(shot);
        tap(toggle);
        // QTRY_COMPARE, because the new status may be written after the tap's event has been
        // handled.
        QTRY_COMPARE(int(ContactsAccess::authorizationStatus()), after);
        QCOMPARE(toggle->property("checked").toBool(), after == 3 || after == 4);

        QQuickItem *back = find("permissionsBack");
        QVERIFY(back);
        tap(back);
        QTRY_COMPARE(left, 1);
        QVERIFY(!Presenter::shared().isPresenting());
    }
};

int main(int argc, char *argv[])
{
    // Set before QGuiApplication is made, so Qt Quick renders with its software renderer for the
    // grabs and clicks.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    ContactsAccessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ContactsAccessTest.moc"
