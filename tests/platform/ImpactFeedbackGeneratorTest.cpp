// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// ImpactFeedbackGenerator with a recording backend, and the system backend against a real
// feedbackd started by D-Bus activation on the test's private session bus.
#include "linux/haptics/ImpactFeedbackGenerator.h"
#include "FakeHaptics.h"
#include "linux/haptics/Haptics.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using pellumo::Haptics;
using pellumo::ImpactFeedbackGenerator;
using Style = ImpactFeedbackGenerator::Style;

// Receives the FeedbackEnded signal and keeps only its first argument, the id of the feedback that
// ended; the second argument is ignored.
class FeedbackEndedProbe : public QObject
{
    Q_OBJECT
public:
    // Ids in the order the signals were delivered, so two entries from two impacts can be compared
    // for distinctness.
    QList<uint> ended;
public slots:
    void onEnded(uint id, uint) { ended.append(id); }
};

// Stands in for feedbackd on a second bus connection and records what it was asked.
class RecordingFeedbackService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.sigxcpu.Feedback")
public:
    // One entry per TriggerFeedback call, holding the arguments exactly as they arrived over the
    // bus.
    struct Call
    {
        QString appId, event;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;
public slots:
    // Exported as a D-Bus method through ExportAllSlots; the returned id is the 1-based call
    // count, so three calls get ids 1, 2 and 3.
    uint TriggerFeedback(const QString &appId, const QString &event, const QVariantMap &hints, int timeout)
    {
        calls.append({appId, event, hints, timeout});
        return uint(calls.size());
    }
};

// QtTest runs the private slots in declaration order, which the recorder test relies on to take
// the service name before any real feedbackd holds it.
class ImpactFeedbackGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void stylesReachTheBackend_data()
    {
        QTest::addColumn<Style>("style");
        QTest::newRow("light") << Style::Light;
        QTest::newRow("medium") << Style::Medium;
        QTest::newRow("heavy") << Style::Heavy;
    }
    // prepare is forwarded once with the generator's style, and each impactOccurred is forwarded
    // separately, so two impacts give two recorded entries.
    void stylesReachTheBackend()
    {
        QFETCH(Style, style);
        pellumo::test::FakeHaptics fake;
        ImpactFeedbackGenerator generator(style, fake);
        QCOMPARE(generator.style(), style);
        generator.prepare();
        QCOMPARE(fake.prepared, QList<Style>{style});
        QVERIFY(fake.impacts.isEmpty()); // preparing plays nothing
        generator.impactOccurred();
        generator.impactOccurred();
        QCOMPARE(fake.impacts, (QList<Style>{style, style}));
    }

    // QML sees the enum as plain integers, so reordering or inserting values in Style would change
    // these numbers and break QML code that stores them.
    void enumValuesAreStableForQml()
    {
        const QMetaEnum e = QMetaEnum::fromType<Style>();
        QCOMPARE(e.keyToValue("Light"), 0);
        QCOMPARE(e.keyToValue("Medium"), 1);
        QCOMPARE(e.keyToValue("Heavy"), 2);
        pellumo::test::FakeHaptics fake;
        ImpactFeedbackGenerator generator(Style::Heavy, fake);
        // Read through the Qt property system, as QML does; the Heavy style comes back as the
        // integer 2.
        QCOMPARE(generator.property("style").toInt(), 2);
    }

    // Runs before anything starts the real feedbackd, so the name is free to take.
    void theSystemBackendAsksForHapticButtonFeedback()
    {
        // A second, named connection gets its own unique bus name, so the recorder can own the
        // feedbackd name while the system backend sends its calls to it.
        QDBusConnection service =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"));
        QVERIFY(service.isConnected());
        RecordingFeedbackService recorder;
        QVERIFY(service.registerObject(QStringLiteral("/org/sigxcpu/Feedback"), &recorder,
                                       QDBusConnection::ExportAllSlots));
        // Fails if another process already owns the name, for example a feedbackd left running,
        // which is why this test must run before the daemon tests.
        QVERIFY(service.registerService(QStringLiteral("org.sigxcpu.Feedback")));

        // Each generator is a temporary destroyed right after its impact; QTRY_COMPARE below spins
        // the event loop until all three calls have reached the recorder.
        ImpactFeedbackGenerator(Style::Heavy, Haptics::system()).impactOccurred();
        ImpactFeedbackGenerator(Style::Medium, Haptics::system()).impactOccurred();
        ImpactFeedbackGenerator(Style::Light, Haptics::system()).impactOccurred();
        QTRY_COMPARE(recorder.calls.size(), 3);
        // Indexed in call order: Heavy maps to bell-terminal, Medium to button-pressed, Light to
        // button-released.
        const QStringList events{QStringLiteral("bell-terminal"), QStringLiteral("button-pressed"),
                                 QStringLiteral("button-released")};
        for (qsizetype i = 0; i < 3; ++i) {
            const auto &call = recorder.calls.at(i);
            QCOMPARE(call.appId, QStringLiteral(PELLUMO_APP_ID));
            QCOMPARE(call.event, events.at(i));
            QCOMPARE(call.hints.value(QStringLiteral("profile")).toString(), QStringLiteral("quiet"));
            QCOMPARE(call.timeout, -1);
        }
        // Releases the name and closes the named connection so the later tests find the name free
        // for the real daemon.
        QVERIFY(service.unregisterService(QStringLiteral("org.sigxcpu.Feedback")));
        service.unregisterObject(QStringLiteral("/org/sigxcpu/Feedback"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }

    // The real feedbackd, started here with its debug log on, is sent one event for a row tap
    // (medium) and another for an introduction press (heavy); the theme it loaded plays each in
    // the quiet profile, the heavy one longer.
    void feedbackdGetsTwoEventsForMediumAndHeavy()
    {
        const QString daemon = QStringLiteral("/usr/libexec/feedbackd");
        if (!QFile::exists(daemon))
            QSKIP("feedbackd is not installed");
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        const QString name = QStringLiteral("org.sigxcpu.Feedback");
        // Precondition: nobody owns the name yet; a leftover owner would receive the events
        // instead of the daemon started here.
        QVERIFY(!bus.interface()->isServiceRegistered(name).value());

        QProcess feedbackd;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // GLib prints debug messages only when G_MESSAGES_DEBUG is set; the log parsed below
        // depends on these lines.
        environment.insert(QStringLiteral("G_MESSAGES_DEBUG"), QStringLiteral("all"));
        feedbackd.setProcessEnvironment(environment);
        // Merged so that one readAll returns stdout and stderr together.
        feedbackd.setProcessChannelMode(QProcess::MergedChannels);
        feedbackd.start(daemon, QStringList());
        QVERIFY2(feedbackd.waitForStarted(), qPrintable(feedbackd.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(name).value(), 10000);

        FeedbackEndedProbe probe;
        // An empty service string matches the signal from any sender.
        QVERIFY(bus.connect(QString(), QStringLiteral("/org/sigxcpu/Feedback"), name,
                            QStringLiteral("FeedbackEnded"), &probe, SLOT(onEnded(uint, uint))));
        ImpactFeedbackGenerator(Style::Medium, Haptics::system()).impactOccurred();
        // Waiting for each event to end before sending the next keeps the order of "Event" lines
        // in the log equal to the send order.
        QTRY_COMPARE_WITH_TIMEOUT(probe.ended.size(), 1, 10000);
        ImpactFeedbackGenerator(Style::Heavy, Haptics::system()).impactOccurred();
        QTRY_COMPARE_WITH_TIMEOUT(probe.ended.size(), 2, 10000);
        bus.disconnect(QString(), QStringLiteral("/org/sigxcpu/Feedback"), name,
                       QStringLiteral("FeedbackEnded"), &probe, SLOT(onEnded(uint, uint)));

        // The name must vanish after the daemon exits, leaving the bus without an owner for the
        // next test.
        feedbackd.terminate();
        QVERIFY(feedbackd.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!bus.interface()->isServiceRegistered(name).value(), 10000);
        // Read only after exit, so the whole log is available.
        const QString log = QString::fromUtf8(feedbackd.readAll());

        // What the daemon received, in order, and the theme it loaded.
        QStringList events;
        // PELLUMO_APP_ID is pasted into the pattern at compile time, so any dot in it matches any
        // character.
        static const QRegularExpression received(
            QStringLiteral("Event '([^']*)' for '" PELLUMO_APP_ID "'"));
        for (auto it = received.globalMatch(log); it.hasNext();)
            events << it.next().captured(1);
        // Exactly two events, and Medium and Heavy must map to different event names.
        QVERIFY2(events.size() == 2 && events.at(0) != events.at(1), qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("No feedback for event")), qPrintable(log));
        // Only the first theme file named in the log is used.
        static const QRegularExpression loaded(QStringLiteral("Loading theme file at '([^']*)'"));
        const QRegularExpressionMatch theme = loaded.match(log);
        QVERIFY2(theme.hasMatch(), qPrintable(log));

        QFile themeFile(theme.captured(1));
        QVERIFY(themeFile.open(QIODevice::ReadOnly));
        QJsonObject quiet;
        // Builds a map from event name to feedback object for the "quiet" profile only; a later
        // entry with the same event name replaces an earlier one.
        for (const QJsonValue profile : QJsonDocument::fromJson(themeFile.readAll())
                                            .object()
                                            .value(QLatin1String("profiles"))
                                            .toArray()) {
            if (profile[QLatin1String("name")] == QLatin1String("quiet")) {
                for (const QJsonValue feedback : profile[QLatin1String("feedbacks")].toArray())
                    quiet.insert(feedback[QLatin1String("event-name")].toString(), feedback);
            }
        }
        // events[0] came from the Medium impact and events[1] from Heavy, because they were sent
        // in that order.
        const QJsonObject medium = quiet.value(events.at(0)).toObject();
        const QJsonObject heavy = quiet.value(events.at(1)).toObject();
        QVERIFY2(!medium.isEmpty() && !heavy.isEmpty(), qPrintable(events.join(QLatin1Char(' '))));
        QVERIFY(medium.value(QLatin1String("type")).toString().startsWith(QLatin1String("Vibra")));
        QVERIFY(heavy.value(QLatin1String("type")).toString().startsWith(QLatin1String("Vibra")));
        // A missing duration reads as 0, so Heavy must state a positive duration to pass.
        QVERIFY2(heavy.value(QLatin1String("duration")).toInt() >
                     medium.value(QLatin1String("duration")).toInt(),
                 qPrintable(events.join(QLatin1Char(' '))));
    }

    // Relies on D-Bus activation rather than starting the daemon, and is skipped when the bus
    // cannot activate feedbackd.
    void feedbackdPlaysTheImpact()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        const QStringList activatable = bus.interface()->activatableServiceNames().value();
        if (!activatable.contains(QStringLiteral("org.sigxcpu.Feedback")))
            QSKIP("feedbackd is not installed");

        FeedbackEndedProbe probe;
        QVERIFY(bus.connect(QString(), QStringLiteral("/org/sigxcpu/Feedback"),
                            QStringLiteral("org.sigxcpu.Feedback"), QStringLiteral("FeedbackEnded"), &probe,
                            SLOT(onEnded(uint, uint))));
        ImpactFeedbackGenerator generator(Style::Heavy, Haptics::system());
        generator.prepare(); // starts the service
        QTRY_VERIFY_WITH_TIMEOUT(
            bus.interface()->isServiceRegistered(QStringLiteral("org.sigxcpu.Feedback")).value(), 10000);
        // Preparing alone must end no feedback.
        QVERIFY(probe.ended.isEmpty());
        generator.impactOccurred();
        QTRY_COMPARE_WITH_TIMEOUT(probe.ended.size(), 1, 10000);
        ImpactFeedbackGenerator(Style::Light, Haptics::system()).impactOccurred();
        QTRY_COMPARE_WITH_TIMEOUT(probe.ended.size(), 2, 10000);
        // Feedbackd returned different ids, so the second impact was not merged into the first.
        QVERIFY(probe.ended.at(0) != probe.ended.at(1)); // two separate events
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(ImpactFeedbackGeneratorTest)
#include "ImpactFeedbackGeneratorTest.moc"
