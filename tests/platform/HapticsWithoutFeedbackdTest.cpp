// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The system haptics backend on a session bus where feedbackd does not exist: impacts stay
// silent (no warning) and, once the service is known to be missing, cause no bus traffic.
#include "linux/haptics/Haptics.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <unistd.h>
#include <vector>

using pellumo::ImpactFeedbackGenerator;

class HapticsWithoutFeedbackdTest : public QObject
{
    Q_OBJECT

private slots:
    void silentWithoutTheService()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        QVERIFY2(!bus.interface()->activatableServiceNames().value().contains(
                     QStringLiteral("org.sigxcpu.Feedback")),
                 "run this test on a bus without services (session-without-services.conf)");
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

        QProcess monitor;
        monitor.setProcessChannelMode(QProcess::MergedChannels);
        monitor.start(QStringLiteral("dbus-monitor"),
                      {QStringLiteral("--session"),
                       QStringLiteral("type='method_call',interface='org.sigxcpu.Feedback'")});
        QVERIFY(monitor.waitForStarted());
        QByteArray seen;
        auto calls = [&] {
            seen += monitor.readAll();
            return seen.count("member=TriggerFeedback");
        };
        QTRY_VERIFY(calls() >= 0 && seen.contains("NameLost")); // the monitor is listening

        ImpactFeedbackGenerator generator(ImpactFeedbackGenerator::Style::Heavy, pellumo::Haptics::system());
        generator.impactOccurred();
        QTRY_COMPARE(calls(), 1);
        QTest::qWait(300); // the bus answers "service unknown"
        generator.prepare();
        generator.impactOccurred();
        ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style::Light, pellumo::Haptics::system()).impactOccurred();
        QTest::qWait(300);
        QCOMPARE(calls(), 1);
        monitor.terminate();
        monitor.waitForFinished();
    }
};

int main(int argc, char **argv)
{
    // Re-run this program on a fresh session bus that can activate no service at all.
    if (qEnvironmentVariableIsEmpty("PELLUMO_BUS_WITHOUT_SERVICES")) {
        qputenv("PELLUMO_BUS_WITHOUT_SERVICES", "1");
        QByteArray config =
            "--config-file=" PELLUMO_SOURCE_DIR "/tests/platform/session-without-services.conf";
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), config.data(),
                                 const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("dbus-run-session", args.data());
        std::perror("dbus-run-session");
        return 1;
    }
    QCoreApplication app(argc, argv);
    HapticsWithoutFeedbackdTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "HapticsWithoutFeedbackdTest.moc"
