// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Presenter over a real QQuickWindow rendered offscreen.
#include "ui/common/Presenter.h"
#include "ui/AppQmlTypes.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using pellumo::Presentation;
using pellumo::PresentationHost;
using pellumo::Presenter;

namespace {

// Root window for most tests: a MouseArea over the whole window counts clicks in clicksBeneath, so
// a test can tell whether a click reached the screen under a presentation.
const QByteArray kWindowQml = R"(
import QtQuick
Window {
    width: 300; height: 400; visible: true
    property int clicksBeneath: 0
    MouseArea { anchors.fill: parent; onClicked: clicksBeneath++ }
}
)";

// A window that declares two of the kinds (the window's Presentations stand-in).
const QByteArray kDeclaringWindowQml = R"(
import QtQuick
import Pellumo
Window {
    width: 300; height: 400; visible: true
    Item { objectName: "beneath"; focus: true }
    PresentationCatalogue {
        shareSheet: Component { Item { objectName: "declaredSheet"; property string label } }
        notice: Component { Item { objectName: "declaredNotice" } }
    }
}
)";

// Content presented by component; its label property is what the properties map given to present
// sets, for example {"label": "first"}.
const QByteArray kContentQml = R"(
import QtQuick
Item { property string label }
)";

} // namespace

// Each slot makes its own Presenter, while the engine and its window live in m_engine until
// cleanup resets it after the slot.
class PresenterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;

    // Replaces any earlier engine, loads kWindowQml and waits for exposure; returns null if no
    // window was created or exposure timed out, which callers check with QVERIFY.
    QQuickWindow *openWindow()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->loadData(kWindowQml);
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    // Must follow openWindow: the component belongs to that window's engine, and with no engine it
    // has no parent. A load that never finishes only warns, so present itself meets the unfinished
    // component.
    std::unique_ptr<QQmlComponent> content()
    {
        auto component = std::make_unique<QQmlComponent>(m_engine.get());
        component->setData(kContentQml, QUrl(QStringLiteral("memory:/Content.qml")));
        if (!QTest::qWaitFor([&] { return !component->isLoading(); }))
            qWarning("the content component did not finish loading");
        return component;
    }

private slots:
    // Destroying the engine destroys its window, so every slot starts with no window open.
    void cleanup() { m_engine.reset(); }

    // With no window anywhere, present returns false, and dismiss with nothing presented never
    // runs its completion. This differs from dismissWithNothingPresentedStillCompletes, where a
    // window exists.
    void withoutWindowNothingHappens()
    {
        Presenter presenter;
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kContentQml, QUrl(QStringLiteral("memory:/Content.qml")));
        QVERIFY(QTest::qWaitFor([&] { return !component.isLoading(); }));
        bool ran = false;
        QVERIFY(!presenter.present(&component, {}, [&] { ran = true; }));
        presenter.dismiss([&] { ran = true; });
        // Waits one full transition plus 100 ms of margin, so a completion that was wrongly
        // scheduled would already have run.
        QTest::qWait(Presenter::kTransitionMs + 100);
        QVERIFY(!ran);
        QVERIFY(!presenter.isPresenting());
    }

    // The presenter is made before the window exists and still finds it at its first request.
    void presentFadesInOverTheWholeWindow()
    {
        Presenter presenter;
        QQuickWindow *window = openWindow();
        QVERIFY(window);
        auto component = content();
        int completions = 0;
        QVERIFY(presenter.present(
            component.get(), {{QStringLiteral("label"), QStringLiteral("first")}}, [&] { ++completions; },
            PresentationHost::StatusBarStyle::LightContent));
        PresentationHost *host = presenter.host();
        QVERIFY(host);
        QCOMPARE(host->parentItem(), window->contentItem());
        QCOMPARE(host->size(), window->contentItem()->size());
        QCOMPARE(presenter.presentedItem()->size(), host->size());
        QCOMPARE(presenter.presentedItem()->property("label").toString(), QStringLiteral("first"));
        QCOMPARE(host->statusBarStyle(), PresentationHost::StatusBarStyle::LightContent);
        // The host starts fully transparent and the completion is deferred. It runs exactly once,
        // when the fade-in has brought opacity to 1.
        QCOMPARE(host->opacity(), 0.0);
        QCOMPARE(completions, 0);
        QTRY_COMPARE(completions, 1);
        QCOMPARE(host->opacity(), 1.0);

        // The host follows the window's size. After a resize to 320x500, both the host and the
        // presented item report that size.
        window->resize(320, 500);
        QTRY_COMPARE(host->size(), QSizeF(320, 500));
        QCOMPARE(presenter.presentedItem()->size(), QSizeF(320, 500));
    }

    // A present call made while another is showing returns false and never runs its completion.
    // The first host and item stay, and no second host is added.
    void secondPresentationIsRefused()
    {
        Presenter presenter;
        QQuickWindow *window = openWindow();
        QVERIFY(window);
        auto component = content();
        QVERIFY(presenter.present(component.get(), {{QStringLiteral("label"), QStringLiteral("first")}}));
        PresentationHost *first = presenter.host();
        bool secondRan = false;
        QVERIFY(!presenter.present(component.get(), {{QStringLiteral("label"), QStringLiteral("second")}},
                                   [&] { secondRan = true; }));
        QTest::qWait(Presenter::kTransitionMs + 100);
        QVERIFY(!secondRan);
        QCOMPARE(presenter.host(), first);
        QCOMPARE(presenter.presentedItem()->property("label").toString(), QStringLiteral("first"));
        // findChildren searches recursively, so this counts every host under the content item, not
        // only its direct children.
        const auto hosts = window->contentItem()->findChildren<PresentationHost *>();
        QCOMPARE(hosts.size(), 1);
    }

    void dismissCompletesAfterTheFadeOut()
    {
        Presenter presenter;
        QQuickWindow *window = openWindow();
        QVERIFY(window);
        auto component = content();
        bool shown = false;
        QVERIFY(presenter.present(component.get(), {}, [&] { shown = true; }));
        QTRY_VERIFY(shown);
        // A QPointer lets the test see the host being deleted after the fade-out without reading a
        // dangling pointer.
        QPointer<PresentationHost> host = presenter.host();

        bool dismissed = false;
        bool hostGoneAtCompletion = false;
        presenter.dismiss([&] {
            dismissed = true;
            // Captured inside the completion: isPresenting must already be false by the time the
            // completion runs.
            hostGoneAtCompletion = !presenter.isPresenting();
        });
        QVERIFY(!dismissed);
        QVERIFY(presenter.isPresenting());
        // A third of the way through the fade, opacity lies strictly between 0 and 1 and the
        // completion has not yet run.
        QTest::qWait(Presenter::kTransitionMs / 3);
        QVERIFY(!dismissed);
        QVERIFY(host && host->opacity() < 1.0 && host->opacity() > 0.0);
        QTRY_VERIFY(dismissed);
        QVERIFY(hostGoneAtCompletion);
        // Deletion may land after the completion, hence the retrying check.
        QTRY_VERIFY(host.isNull());

        // The next presentation succeeds.
        QVERIFY(presenter.present(component.get(), {}));
    }

    // With a window but nothing presented, dismiss still calls its completion, but later, never
    // before it returns.
    void dismissWithNothingPresentedStillCompletes()
    {
        Presenter presenter;
        QVERIFY(openWindow());
        bool ran = false;
        presenter.dismiss([&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    // While something is presented the screen beneath takes no clicks; afterwards it does.
    void presentedHostCoversTheScreenBeneath()
    {
        Presenter presenter;
        QQuickWindow *window = openWindow();
        QVERIFY(window);
        // Point 150,200 is the centre of the 300x400 window, inside the MouseArea. A count of 1
        // shows clicks reach it before anything is presented.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 200));
        QCOMPARE(window->property("clicksBeneath").toInt(), 1);

        auto component = content();
        QVERIFY(presenter.present(component.get(), {}));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 200));
        // The count stays at 1: the host takes the click even while it is still fading in.
        QCOMPARE(window->property("clicksBeneath").toInt(), 1);

        bool dismissed = false;
        presenter.dismiss([&] { dismissed = true; });
        QTRY_VERIFY(dismissed);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 200));
        QCOMPARE(window->property("clicksBeneath").toInt(), 2);
    }

    // C++ asks by kind and gets what the window declares for it; a kind the window does not
    // declare, or a window that declares none, shows nothing and runs no completion.
    void presentByKind_data()
    {
        // A declared kind expects the object name of its declared item. An undeclared kind, or a
        // window with no catalogue, expects an empty string, which means nothing is presented.
        QTest::addColumn<QByteArray>("windowQml");
        QTest::addColumn<Presentation>("kind");
        QTest::addColumn<QString>("presented");
        QTest::newRow("declared") << kDeclaringWindowQml << Presentation::ShareSheet << QStringLiteral("declaredSheet");
        QTest::newRow("another kind declared") << kDeclaringWindowQml << Presentation::ConsentDialog << QString();
        QTest::newRow("nothing declared") << kWindowQml << Presentation::ShareSheet << QString();
    }

    void presentByKind()
    {
        QFETCH(QByteArray, windowQml);
        QFETCH(Presentation, kind);
        QFETCH(QString, presented);
        Presenter presenter;
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // The engine is prepared before loading because kDeclaringWindowQml imports Pellumo and
        // uses PresentationCatalogue.
        pellumo::prepareQmlEngine(*m_engine);
        m_engine->loadData(windowQml);
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        // Set before present, because the refusal logs a matching warning. QTest also fails the
        // test if that warning never appears.
        if (presented.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*declares no.*"));
        int completions = 0;
        const bool shown = presenter.present(kind, {{QStringLiteral("label"), QStringLiteral("by kind")}},
                                             [&] { ++completions; });
        if (presented.isEmpty()) {
            QVERIFY(!shown);
            QVERIFY(!presenter.isPresenting());
            QTest::qWait(Presenter::kTransitionMs + 100);
            QCOMPARE(completions, 0);
            return;
        }
        QVERIFY(shown);
        QCOMPARE(presenter.presentedItem()->objectName(), presented);
        QCOMPARE(presenter.presentedItem()->property("label").toString(), QStringLiteral("by kind"));
        // The window's declared item is shown inside the presenter's host, like content passed by
        // component.
        QCOMPARE(presenter.presentedItem()->parentItem(), presenter.host());
        QTRY_COMPARE(completions, 1);
        // The component stays the window's: it presents again after a dismissal.
        presenter.dismiss();
        QTRY_VERIFY(!presenter.isPresenting());
        QVERIFY(presenter.present(kind, {}));
        QCOMPARE(presenter.presentedItem()->objectName(), presented);
        presenter.dismiss();
        QTRY_VERIFY(!presenter.isPresenting());
    }

    void contentWithErrorsIsNotPresented()
    {
        Presenter presenter;
        QVERIFY(openWindow());
        QQmlComponent broken(m_engine.get());
        // nonsense is not a property of Item, so the component finishes in an error state. present
        // refuses it and logs the error, which is expected here.
        broken.setData("import QtQuick\nItem { nonsense: 1 }", QUrl(QStringLiteral("memory:/Broken.qml")));
        QVERIFY(QTest::qWaitFor([&] { return !broken.isLoading(); }));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*nonsense.*"));
        QVERIFY(!presenter.present(&broken, {}));
        QVERIFY(!presenter.isPresenting());
    }
};

// QTEST_MAIN creates a GUI application object, which the windows and mouse events in these tests
// need.
QTEST_MAIN(PresenterTest)
#include "PresenterTest.moc"
