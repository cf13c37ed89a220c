// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// PopupCoordinator with the real FeedbackForm.qml over a real window rendered offscreen.
#include "app/PellumoApp.h"
#include "ui/common/PopupCoordinator.h"
#include "ui/AppQmlTypes.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace pellumo;

namespace {

// A window with a Presentations element and twelve rows of text, over which the form is shown.
const QByteArray kWindowQml = R"(
import QtQuick
import Pellumo
Window {
    width: 390; height: 844; visible: true; color: "white"
    Presentations {}
    Column {
        anchors.centerIn: parent
        Repeater { model: 12; Text { text: "Contact " + index; font.pixelSize: 24 } }
    }
}
)";

// Depth-first search that returns the first visible item with the name. A hidden match is passed
// over, but its children are still searched.
QQuickItem *findVisible(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = findVisible(child, name))
            return found;
    }
    return nullptr;
}

// Collects the text of every visible item that has a text property, depth first with parents
// before children. Children of hidden items are visited too.
QStringList texts(QQuickItem *root)
{
    QStringList out;
    for (QQuickItem *child : root->childItems()) {
        if (child->metaObject()->indexOfProperty("text") >= 0 && child->isVisible())
            out.append(child->property("text").toString());
        out.append(texts(child));
    }
    return out;
}

} // namespace

// One PellumoApp, and so one presenter, serves every case. The QML engine and its window are
// recreated by each case that calls openWindow().
class PopupCoordinatorTest : public QObject
{
    Q_OBJECT

    PellumoApp m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    // Returns null if the QML did not load or the window was never exposed. Callers check the
    // result with QVERIFY.
    QQuickWindow *openWindow()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        prepareQmlEngine(*m_engine, &m_app);
        m_engine->loadData(kWindowQml);
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    // Shows a dismissal and waits for its completion. A failed QTRY_VERIFY returns only from this
    // helper; the failure is still recorded for the case.
    static void dismissAndWait(PopupCoordinator &coordinator)
    {
        bool done = false;
        coordinator.show(Popup::dismiss(), std::nullopt, [&] { done = true; });
        QTRY_VERIFY(done);
    }

private slots:
    void cleanup()
    {
        // Dismisses only when something is presented and a window exists. A fresh coordinator is
        // used because each case's coordinator is gone by now.
        if (m_app.presenter().isPresenting() && Presenter::window()) {
            PopupCoordinator coordinator(m_app.presenter());
            dismissAndWait(coordinator);
        }
        // The engine and its window are destroyed only after any form has been dismissed.
        m_engine.reset();
    }

    // With no window, the coordinator shows nothing and does not run the completion of either
    // request. The wait is one full transition plus 100 ms.
    void withoutWindowNothingIsShown()
    {
        PopupCoordinator coordinator(m_app.presenter());
        bool ran = false;
        coordinator.show(Popup::feedbackForm({QStringLiteral("Pellumo"), {}, {}}),
                         PopupCoordinator::StatusBarStyle::LightContent, [&] { ran = true; });
        coordinator.show(Popup::dismiss(), std::nullopt, [&] { ran = true; });
        QTest::qWait(Presenter::kTransitionMs + 100);
        QVERIFY(!ran);
        QVERIFY(!m_app.presenter().isPresenting());
    }

    // Made before the window exists, the coordinator finds the window at its first request.
    void feedbackFormShowsOverTheScreen()
    {
        PopupCoordinator coordinator(m_app.presenter());
        QQuickWindow *window = openWindow();
        QVERIFY(window);
        bool shown = false;
        coordinator.show(Popup::feedbackForm({QStringLiteral("Pellumo"), {}, {}}),
                         PopupCoordinator::StatusBarStyle::LightContent, [&] { shown = true; });
        // Presentation starts as soon as show() is called. The completion (shown) runs later and
        // is awaited below.
        QVERIFY(m_app.presenter().isPresenting());
        PresentationHost *host = m_app.presenter().host();
        QCOMPARE(host->statusBarStyle(), PresentationHost::StatusBarStyle::LightContent);
        // The host covers the whole content area of the window.
        QCOMPARE(host->size(), window->contentItem()->size());
        QVERIFY(texts(host).join(QLatin1Char('\n')).contains(QStringLiteral("Pellumo")));
        // The form has the coordinator that presented it, as the screens beneath it do.
        QQuickItem *form = m_app.presenter().presentedItem();
        QVERIFY(form);
        QCOMPARE(form->property("popupCoordinator").value<QObject *>(), &coordinator);
        QTRY_VERIFY(shown);
        // Under xvfb-run with QT_QPA_PLATFORM=xcb, PELLUMO_SCREENSHOT_DIR receives a picture to look at.
        if (const QString dir = qEnvironmentVariable("PELLUMO_SCREENSHOT_DIR"); !dir.isEmpty())
            window->grabWindow().save(dir + QStringLiteral("/feedback-form.png"));

        // A second request while the form is up changes nothing.
        bool secondShown = false;
        coordinator.show(Popup::feedbackForm({QStringLiteral("Other"), {}, {}}), std::nullopt,
                         [&] { secondShown = true; });
        // The wait covers a full transition. A completion that never ran, and an unchanged host,
        // show that the second request was ignored.
        QTest::qWait(Presenter::kTransitionMs + 100);
        QVERIFY(!secondShown);
        QCOMPARE(m_app.presenter().host(), host);
        QVERIFY(!texts(host).join(QLatin1Char('\n')).contains(QStringLiteral("Other")));
    }

    void statusBarStyleDefaultsWhenAbsent()
    {
        PopupCoordinator coordinator(m_app.presenter());
        QVERIFY(openWindow());
        // show() with only a popup gives the Default status bar style.
        coordinator.show(Popup::feedbackForm({QStringLiteral("Pellumo"), {}, {}}));
        QVERIFY(m_app.presenter().isPresenting());
        QCOMPARE(m_app.presenter().host()->statusBarStyle(), PresentationHost::StatusBarStyle::Default);
    }

    // Each row names the answer button to click and how many times each action should run.
    void answerCallsItsActionOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("positive");
        QTest::addColumn<int>("negative");
        QTest::newRow("positive") << QStringLiteral("positiveAnswer") << 1 << 0;
        QTest::newRow("negative") << QStringLiteral("negativeAnswer") << 0 << 1;
    }
    void answerCallsItsActionOnce()
    {
        QFETCH(QString, button);
        QFETCH(int, positive);
        QFETCH(int, negative);
        PopupCoordinator coordinator(m_app.presenter());
        QQuickWindow *window = openWindow();
        QVERIFY(window);
        int positives = 0;
        int negatives = 0;
        bool shown = false;
        coordinator.show(
            Popup::feedbackForm({QStringLiteral("Pellumo"), [&] { ++positives; }, [&] { ++negatives; }}),
            PopupCoordinator::StatusBarStyle::LightContent, [&] { shown = true; });
        QTRY_VERIFY(shown);
        QQuickItem *answer = findVisible(m_app.presenter().host(), button);
        QVERIFY(answer);
        // Waits for polish so the button's geometry is settled before its centre is mapped to the
        // window.
        QVERIFY(QQuickTest::qWaitForPolish(window));
        const QPoint centre =
            answer->mapToScene(QPointF(answer->width() / 2, answer->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        // The action has already run by the time the click returns, so no wait is needed before
        // comparing.
        QCOMPARE(positives, positive);
        QCOMPARE(negatives, negative);

        // The form takes one answer and stays up until it is dismissed.
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        // A second click, even after a full transition, changes neither count, and the form stays
        // presented.
        QTest::qWait(Presenter::kTransitionMs + 100);
        QCOMPARE(positives, positive);
        QCOMPARE(negatives, negative);
        QVERIFY(m_app.presenter().isPresenting());
    }

    void dismissCompletionRunsOnceTheFormIsGone()
    {
        PopupCoordinator coordinator(m_app.presenter());
        QVERIFY(openWindow());
        coordinator.show(Popup::feedbackForm({QStringLiteral("Pellumo"), {}, {}}));
        QPointer<PresentationHost> host = m_app.presenter().host();
        QVERIFY(host);
        bool completed = false;
        bool goneAtCompletion = false;
        coordinator.show(Popup::dismiss(), std::nullopt, [&] {
            completed = true;
            goneAtCompletion = !m_app.presenter().isPresenting();
        });
        // The dismissal's completion does not run inside show(). When it does run, the presenter
        // is no longer presenting. The host object is deleted later, which the QPointer shows.
        QVERIFY(!completed);
        QTRY_VERIFY(completed);
        QVERIFY(goneAtCompletion);
        QTRY_VERIFY(host.isNull());

        // After a dismissal, a new form can be presented at once.
        coordinator.show(Popup::feedbackForm({QStringLiteral("Pellumo"), {}, {}}));
        QVERIFY(m_app.presenter().isPresenting());
    }
};

QTEST_MAIN(PopupCoordinatorTest)
#include "PopupCoordinatorTest.moc"
