// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real `pellumo` binary: one instance per session bus, URLs handed over by a second launch,
// the console line only on the contact list, and tools that never go through a running instance.
#include "core/settings/UserSettings.h"
#include "core/system/FileSystem.h"
#include "core/settings/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include <signal.h>

using namespace pellumo;

namespace {

const QString kBusName = QStringLiteral(PELLUMO_APP_ID);

bool instanceRunning()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kBusName).value();
}

// Runs a second launch to completion and returns its exit code; its stdout goes to *out.
int launchAndWait(const QStringList &arguments, QByteArray *out = nullptr, QByteArray *err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(PELLUMO_BINARY), arguments);
    // Waits up to 60 seconds; a launch that is still running then counts as -1, the same value as
    // a crash, so a caller expecting 0 or 2 fails in both cases.
    if (!process.waitForFinished(60000))
        return -1;
    // Both streams are read only after the process has ended, so each buffer holds everything that
    // process wrote.
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    // An end by signal gives -1 instead of exitCode(), whose value would mean nothing after an
    // abnormal end.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

// Every test here drives the built binary as a separate process and watches it from outside,
// through its exit code, its output and the session bus.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QProcess> m_first;

    // waitForStarted only says the process exists, while the bus name appears later. The bus
    // checks and the second launches need that name, so the function also polls instanceRunning
    // for up to 30 seconds, letting events run between polls.
    bool startFirst(const QStringList &arguments)
    {
        m_first = std::make_unique<QProcess>();
        // Clearing the buffer keeps lines from an instance of an earlier test function out of this
        // one's comparisons.
        m_firstOutput.clear();
        m_first->start(QStringLiteral(PELLUMO_BINARY), arguments);
        if (!m_first->waitForStarted())
            return false;
        return QTest::qWaitFor([] { return instanceRunning(); }, 30000);
    }

    // Holds all stdout of the first instance so far. readAllStandardOutput drains the pipe, so
    // without this buffer each call would see only the lines written since the last call.
    QByteArray m_firstOutput;

    // Everything the first instance has written to stdout so far.
    QStringList firstOutputLines()
    {
        m_firstOutput += m_first->readAllStandardOutput();
        // A buffer of "GOT URL! pellumo:first\n" gives one element, because SkipEmptyParts drops
        // the empty piece after the trailing newline.
        return QString::fromUtf8(m_firstOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    // Runs before every test function and clears the intro flag in the standard store. Each test
    // therefore starts on the introduction unless it sets the flag itself, which
    // urlsDuringTheIntroductionAreIgnored relies on.
    void init()
    {
        UserDefaults(UserDefaults::standardPath()).removeObjectForKey(UserSettings::didShowIntroKey);
    }
    void cleanup()
    {
        // terminate() asks the process to quit. kill() follows only if it is still alive after 10
        // seconds, and the last wait collects the killed process.
        if (m_first) {
            m_first->terminate();
            if (!m_first->waitForFinished(10000))
                m_first->kill();
            m_first->waitForFinished();
            m_first.reset();
        }
        // The next startFirst counts the bus name as proof that its own instance is up. A name
        // still held by this dying instance would pass that check at once.
        QTRY_VERIFY_WITH_TIMEOUT(!instanceRunning(), 10000);
    }

    void urlsReachTheRunningContactList()
    {
        // With the intro marked as shown, the first instance opens on the contact list, the only
        // place where URLs are printed.
        UserDefaults(UserDefaults::standardPath()).setBool(true, UserSettings::didShowIntroKey);
        QVERIFY(startFirst({QStringLiteral("pellumo:first")}));
        QTRY_COMPARE_WITH_TIMEOUT(firstOutputLines(), QStringList{QStringLiteral("GOT URL! pellumo:first")},
                                  10000);

        QByteArray secondOut;
        // The second launch hands its URL to the first instance and exits 0 without printing
        // anything itself. The query part "?x=1" must reach the first instance unchanged.
        QCOMPARE(launchAndWait({QStringLiteral("pellumo:second?x=1")}, &secondOut), 0);
        QVERIFY(secondOut.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(firstOutputLines(),
                                  (QStringList{QStringLiteral("GOT URL! pellumo:first"),
                                               QStringLiteral("GOT URL! pellumo:second?x=1")}),
                                  10000);

        // Any client of the bus may call Open: only pellumo: URLs are taken.
        QDBusMessage open = QDBusMessage::createMethodCall(kBusName, QStringLiteral("/org/pellumo/Pellumo"),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Open"));
        // Open takes a list of URI strings and a dictionary of platform data. The empty map sends
        // no platform data, and two of the three URLs have other schemes.
        open << QStringList{QStringLiteral("https://example.org/"), QStringLiteral("file:///etc/passwd"),
                            QStringLiteral("pellumo:third")}
             << QVariantMap();
        // The call is answered normally although two URLs are dropped: refusing them is not a bus
        // error.
        QCOMPARE(QDBusConnection::sessionBus().call(open, QDBus::Block, 10000).type(),
                 QDBusMessage::ReplyMessage);
        // Three lines are the two earlier ones plus one more, so only pellumo:third was taken.
        QTRY_COMPARE_WITH_TIMEOUT(firstOutputLines().size(), 3, 10000);
        QCOMPARE(firstOutputLines().last(), QStringLiteral("GOT URL! pellumo:third"));

        // A launch without a URL only brings the running instance forward.
        QCOMPARE(launchAndWait({}), 0);
        QTest::qWait(300);
        QCOMPARE(firstOutputLines().size(), 3);
        QCOMPARE(m_first->state(), QProcess::Running);
    }

    // init cleared the intro flag, so the first instance is on the introduction. Neither its own
    // URL nor the forwarded one may be printed, yet the second launch still exits 0.
    void urlsDuringTheIntroductionAreIgnored()
    {
        QVERIFY(startFirst({QStringLiteral("pellumo:first")}));
        QCOMPARE(launchAndWait({QStringLiteral("pellumo:second")}), 0);
        QTest::qWait(500);
        QVERIFY(firstOutputLines().isEmpty());
        QCOMPARE(m_first->state(), QProcess::Running);
    }

    // Tools run in their own process even while an instance is up.
    void toolsNeverGoThroughTheRunningInstance()
    {
        QVERIFY(startFirst({}));
        QByteArray out;
        QByteArray err;
        // stderr is collected so that a failing check shows the tool's own complaint.
        QCOMPARE(launchAndWait({QStringLiteral("--self-test")}, &out, &err), 0);
        QVERIFY2(out.startsWith("self-test:"), err.constData());
        // The same out buffer is reused; launchAndWait overwrites it.
        QCOMPARE(launchAndWait({QStringLiteral("--list-states")}, &out), 0);
        QVERIFY(out.contains("intro1"));
        QCOMPARE(m_first->state(), QProcess::Running);
    }

    // A second window would run its launch work and delete the first one's export. Without a
    // session bus, and when the running Pellumo does not answer on it in time (here: stopped), a
    // lock file keeps the second from starting.
    void aSecondWindowNeverStarts_data()
    {
        QTest::addColumn<bool>("withBus");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no session bus") << false << QByteArray("already running");
        QTest::newRow("the first does not answer") << true << QByteArray("does not answer");
    }
    // Each row must end with the second launch exiting 1, printing the row's message and leaving
    // the planted export untouched.
    void aSecondWindowNeverStarts()
    {
        QFETCH(bool, withBus);
        QFETCH(QByteArray, message);
        UserDefaults(UserDefaults::standardPath()).setBool(true, UserSettings::didShowIntroKey);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the bus address at a path that does not exist, so neither process reaches a
        // session bus and only the lock file stands between them.
        if (!withBus)
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        m_first = std::make_unique<QProcess>();
        m_first->setProcessEnvironment(environment);
        m_first->start(QStringLiteral(PELLUMO_BINARY), QStringList());
        QVERIFY(m_first->waitForStarted());
        const QString exportFile = pellumo::FileSystem::shared().outputsURL().toLocalFile() + QStringLiteral("Contacts.vcf");
        // The launch work has emptied the outputs folder once the window is up.
        QTest::qWait(3000);
        // The file is planted after the first instance has emptied the outputs folder, so it
        // survives only if the second launch never runs its launch work.
        QFile planted(exportFile);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("the first one's export");
        planted.close();
        if (withBus)
            QCOMPARE(::kill(pid_t(m_first->processId()), SIGSTOP), 0);
        // The guard sends SIGCONT on every way out, including a failed check. Cleanup's terminate
        // then reaches a running process, and SIGCONT has no effect on a process that was never
        // stopped.
        auto resume = qScopeGuard([&] { ::kill(pid_t(m_first->processId()), SIGCONT); });

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(PELLUMO_BINARY), QStringList());
        const bool ended = second.waitForFinished(30000);
        if (!ended) {
            // The second launch is killed before the verdict, so a failing check leaves no stray
            // window behind.
            second.kill();
            second.waitForFinished();
        }
        QVERIFY2(ended, "a second window started");
        QCOMPARE(second.exitCode(), 1);
        QVERIFY2(second.readAllStandardError().contains(message), message.constData());
        QFile kept(exportFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the first one's export"));
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("other scheme")
            << QStringList{QStringLiteral("https://example.org")} << QByteArray("not a pellumo: URL");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--frobnicate")} << QByteArray("frobnicate");
        QTest::newRow("unknown idiom")
            << QStringList{QStringLiteral("--idiom"), QStringLiteral("watch")} << QByteArray("Unknown idiom");
        QTest::newRow("state without screenshot")
            << QStringList{QStringLiteral("--state"), QStringLiteral("intro1")} << QByteArray("--state");
    }
    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QByteArray err;
        // Exit code 2 for every refused argument, and err must contain that row's text.
        QCOMPARE(launchAndWait(arguments, nullptr, &err), 2);
        QVERIFY2(err.contains(message), err.constData());
        // A refused launch never claims the bus name.
        QVERIFY(!instanceRunning());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
