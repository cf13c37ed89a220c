// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The navigation stack and bar of the shell, rendered offscreen (or under xvfb-run with
// QT_QPA_PLATFORM=xcb, where the blur shows: PELLUMO_SCREENSHOT_DIR then receives a PNG).
#include "QuickItems.h"
#include "ui/AppQmlTypes.h"
#include "ui/common/MainNavigation.h"
#include "ui/common/NavigationBarProxy.h"
#include "app/PellumoApp.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace pellumo;

namespace {

// A 60-row list of 44 px rows is 2640 px tall, far more than the 844 px window, so it can scroll
// 400 px under the bar. The topMargin from the page's topInset starts the rows below the bar.
// pushSecond lets C++ push the second page.
const QByteArray kStackQml = R"(
import QtQuick
import QtQuick.Controls
import Pellumo
Window {
    width: 390; height: 844; visible: true; color: "white"
    property alias stack: stack
    NavigationStack {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        popupCoordinator: PellumoApp.popupCoordinator
        initialItem: NavigationPage {
            objectName: "firstPage"
            title: "First"
            flickable: list
            ListView {
                id: list
                anchors.fill: parent
                topMargin: parent.topInset
                model: 60
                delegate: Rectangle {
                    width: ListView.view.width; height: 44
                    color: index % 2 ? "#ff8a65" : "#4fc3f7"
                    Text { anchors.centerIn: parent; text: "Row " + index; font.pixelSize: 17 }
                }
            }
        }
    }
    Component {
        id: secondPage
        NavigationPage { objectName: "secondPage"; title: "Second" }
    }
    function pushSecond() { stack.push(secondPage) }
}
)";

using test::findNamed;

// Does nothing unless PELLUMO_SCREENSHOT_DIR is set. The file is named after the given label.
void saveShot(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("PELLUMO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class NavigationBarTest : public QObject
{
    Q_OBJECT

private slots:
    // Compares pointers, so the scroll-edge appearance must be the very same object as the
    // standard one. The shadow is a grey at half alpha.
    void appearanceIsTheSameScrolledAndAtTheEdge()
    {
        NavigationBarProxy proxy;
        MainNavigation::configureAppearance(proxy);
        QCOMPARE(proxy.standardAppearance(), proxy.scrollEdgeAppearance());
        NavigationBarAppearance *appearance = proxy.standardAppearance();
        QVERIFY(appearance->backgroundBlur());
        QVERIFY(appearance->blurRadius() > 0);
        QCOMPARE(appearance->shadowColor().rgb(), QColor(0xaa, 0xaa, 0xaa).rgb());
        QVERIFY(qAbs(appearance->shadowColor().alphaF() - 0.5f) < 0.005f);
    }

    void pushedPageShowsABackArrowWithoutText()
    {
        PellumoApp app;
        QQmlApplicationEngine engine;
        prepareQmlEngine(engine, &app);
        engine.loadData(kStackQml);
        // The root object is the Window. If loading failed, value(0) gives null and the QVERIFY
        // below stops the case.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QQuickItem *back = findNamed(window->contentItem(), QStringLiteral("navigationBackButton"));
        QQuickItem *title = findNamed(window->contentItem(), QStringLiteral("navigationTitle"));
        QQuickItem *hairline = findNamed(window->contentItem(), QStringLiteral("navigationBarHairline"));
        QVERIFY(back && title && hairline);
        // The first page of the stack has nothing to go back to, so its back button is hidden.
        QVERIFY(!back->isVisible());
        QCOMPARE(title->property("text").toString(), QStringLiteral("First"));
        QCOMPARE(hairline->property("color").value<QColor>(),
                 app.navigationBarProxy().standardAppearance()->shadowColor());

        // Scrolled under the bar: same look.
        auto *list = findNamed(window->contentItem(), QStringLiteral("firstPage"))->childItems().value(0);
        QVERIFY(list);
        // Scrolls the list so rows run under the bar. The hairline must then use the scroll-edge
        // shadow colour, which is the same as the standard one.
        list->setProperty("contentY", 400);
        QTest::qWait(100);
        QCOMPARE(hairline->property("color").value<QColor>(),
                 app.navigationBarProxy().scrollEdgeAppearance()->shadowColor());
        saveShot(window, QStringLiteral("navigation-scrolled"));

        // Calls the QML function pushSecond on the window.
        QMetaObject::invokeMethod(window, "pushSecond");
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Second"));
        QVERIFY(back->isVisible());
        // An invalid QVariant means no accessible name is set on the back button.
        QCOMPARE(back->property("Accessible.name"), QVariant());
        // The back button holds an arrow image and no text.
        bool hasText = false;
        // A child counts as text if its type has any "text" property.
        for (QQuickItem *child : back->childItems())
            hasText = hasText || child->metaObject()->indexOfProperty("text") >= 0;
        QVERIFY(!hasText);
        QTest::qWait(500);
        saveShot(window, QStringLiteral("navigation-pushed"));

        QVERIFY(QQuickTest::qWaitForPolish(window));
        // The stack takes no input while its push transition runs, which can outlast the wait
        // above where frames come slower (Wayland, with OpenGL in software).
        QTRY_VERIFY(!findNamed(window->contentItem(), QStringLiteral("stack"))->property("busy").toBool());
        // (22, 22) in the back button's own coordinates lies inside it. Mapping to the scene gives
        // the window position to click.
        QTest::mouseClick(window, Qt::LeftButton, {}, back->mapToScene(QPointF(22, 22)).toPoint());
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("First"));
        QTRY_VERIFY(!back->isVisible());
    }
};

QTEST_MAIN(NavigationBarTest)
#include "NavigationBarTest.moc"
