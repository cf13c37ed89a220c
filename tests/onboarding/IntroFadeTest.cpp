// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The introduction's fades on a clock that the test moves by hand. The introduction is built without
// a window: a window's render loop may drive the animations itself, and then they would not follow
// the test's clock.
#include "FakeHaptics.h"
#include "ui/AppQmlTypes.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QAnimationDriver>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace pellumo;

namespace {

// Drives every animation of the process while it lives: time moves only by step().
class SteppedAnimations : public QAnimationDriver
{
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    qint64 elapsed() const override { return m_elapsed; }
    // Counted from each start, as the animation timer expects.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }
    void step(qint64 ms)
    {
        m_elapsed += ms;
        advance();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace

class IntroFadeTest : public QObject
{
    Q_OBJECT

    test::FakeHaptics m_haptics;

private slots:

    // Each later page fades in over the one beneath in 0.5 s, easing in: a third of the way at
    // half the time.
    void pageFadesInForHalfASecond_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("layer");
        QTest::newRow("page 2") << 1 << "introPage2Layer";
        QTest::newRow("page 3") << 2 << "introPage3Layer";
    }
    void pageFadesInForHalfASecond()
    {
        QFETCH(int, presses);
        QFETCH(QString, layer);

        SteppedAnimations clock;
        QQmlEngine engine;
        prepareQmlEngine(engine);
        ImpactFeedbackGenerator generator(ImpactFeedbackGenerator::Style::Heavy, m_haptics);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Pellumo/introduction/IntroView.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> intro(component.createWithInitialProperties(
            {{QStringLiteral("feedbackGenerator"), QVariant::fromValue<QObject *>(&generator)},
             {QStringLiteral("width"), 390},
             {QStringLiteral("height"), 844}}));
        QVERIFY2(intro, qPrintable(component.errorString()));

        for (int press = 1; press < presses; ++press) {
            QVERIFY(QMetaObject::invokeMethod(intro.get(), "advancePage"));
            QTest::qWait(20);
            clock.step(500);
        }
        QVERIFY(QMetaObject::invokeMethod(intro.get(), "advancePage"));
        auto *page = intro->findChild<QQuickItem *>(layer);
        QVERIFY(page);
        // The animation starts on the next turn of the event loop.
        QTest::qWait(20);
        QVERIFY2(clock.isRunning(), "the fade does not run on the test's clock");
        QCOMPARE(page->opacity(), 0.0);

        const QList<std::pair<int, double>> fade = {{125, 0.093}, {250, 0.315}, {375, 0.622}};
        int at = 0;
        for (const auto &[ms, opacity] : fade) {
            clock.step(ms - at);
            at = ms;
            QVERIFY2(std::abs(page->opacity() - opacity) < 0.02,
                     qPrintable(QStringLiteral("%1 at %2 ms").arg(page->opacity()).arg(ms)));
        }
        clock.step(495 - at);
        QVERIFY(page->opacity() < 1.0);
        clock.step(5);
        QCOMPARE(page->opacity(), 1.0);
    }
};

QTEST_MAIN(IntroFadeTest)
#include "IntroFadeTest.moc"
