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
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>

using pellumo::Haptics;
using pellumo::ImpactFeedbackGenerator;
using Style = ImpactFeedbackGenerator::Style;

class FeedbackEndedProbe : public QObject
{
    Q_OBJECT
public:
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
    struct Call
    {
        QString appId, event;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;
public slots:
    uint TriggerFeedback(const QString &appId, const QString &event, const QVariantMap &hints, int timeout)
    {
        calls.append({appId, event, hints, timeout});
        return uint(calls.size());
    }
};

class ImpactFeedbackGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ImpactFeedbackGenerator::setHaptics(nullptr); }

    void stylesReachTheBackend_data()
    {
        QTest::addColumn<Style>("style");
        QTest::newRow("light") << Style::Light;
        QTest::newRow("medium") << Style::Medium;
        QTest::newRow("heavy") << Style::Heavy;
    }
    void stylesReachTheBackend()
    {
        QFETCH(Style, style);
        pellumo::test::FakeHaptics fake;
        ImpactFeedbackGenerator::setHaptics(&fake);
        ImpactFeedbackGenerator generator(style);
        QCOMPARE(generator.style(), style);
        generator.prepare();
        QCOMPARE(fake.prepared, QList<Style>{style});
        QVERIFY(fake.impacts.isEmpty()); // preparing plays nothing
        generator.impactOccurred();
        generator.impactOccurred();
        QCOMPARE(fake.impacts, (QList<Style>{style, style}));
    }

    void enumValuesAreStableForQml()
    {
        const QMetaEnum e = QMetaEnum::fromType<Style>();
        QCOMPARE(e.keyToValue("Light"), 0);
        QCOMPARE(e.keyToValue("Medium"), 1);
        QCOMPARE(e.keyToValue("Heavy"), 2);
        ImpactFeedbackGenerator generator(Style::Heavy);
        QCOMPARE(generator.property("style").toInt(), 2);
    }

    void nullSelectsTheSystemBackend()
    {
        pellumo::test::FakeHaptics fake;
        ImpactFeedbackGenerator::setHaptics(&fake);
        QCOMPARE(&ImpactFeedbackGenerator::haptics(), static_cast<Haptics *>(&fake));
        ImpactFeedbackGenerator::setHaptics(nullptr);
        QCOMPARE(&ImpactFeedbackGenerator::haptics(), &Haptics::system());
    }

    // Runs before anything starts the real feedbackd, so the name is free to take.
    void theSystemBackendAsksForHapticButtonFeedback()
    {
        QDBusConnection service =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"));
        QVERIFY(service.isConnected());
        RecordingFeedbackService recorder;
        QVERIFY(service.registerObject(QStringLiteral("/org/sigxcpu/Feedback"), &recorder,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.sigxcpu.Feedback")));

        ImpactFeedbackGenerator(Style::Heavy).impactOccurred();
        ImpactFeedbackGenerator(Style::Medium).impactOccurred();
        ImpactFeedbackGenerator(Style::Light).impactOccurred();
        QTRY_COMPARE(recorder.calls.size(), 3);
        const QStringList events{QStringLiteral("button-pressed"), QStringLiteral("button-pressed"),
                                 QStringLiteral("button-released")};
        for (qsizetype i = 0; i < 3; ++i) {
            const auto &call = recorder.calls.at(i);
            QCOMPARE(call.appId, QStringLiteral(PELLUMO_APP_ID));
            QCOMPARE(call.event, events.at(i));
            QCOMPARE(call.hints.value(QStringLiteral("profile")).toString(), QStringLiteral("quiet"));
            QCOMPARE(call.timeout, -1);
        }
        QVERIFY(service.unregisterService(QStringLiteral("org.sigxcpu.Feedback")));
        service.unregisterObject(QStringLiteral("/org/sigxcpu/Feedback"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }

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
        ImpactFeedbackGenerator generator(Style::Heavy);
        generator.prepare(); // starts the service
        QTRY_VERIFY_WITH_TIMEOUT(
            bus.interface()->isServiceRegistered(QStringLiteral("org.sigxcpu.Feedback")).value(), 10000);
        QVERIFY(probe.ended.isEmpty());
        generator.impactOccurred();
        QTRY_COMPARE_WITH_TIMEOUT(probe.ended.size(), 1, 10000);
        ImpactFeedbackGenerator(Style::Light).impactOccurred();
        QTRY_COMPARE_WITH_TIMEOUT(probe.ended.size(), 2, 10000);
        QVERIFY(probe.ended.at(0) != probe.ended.at(1)); // two separate events
    }
};

QTEST_GUILESS_MAIN(ImpactFeedbackGeneratorTest)
#include "ImpactFeedbackGeneratorTest.moc"
