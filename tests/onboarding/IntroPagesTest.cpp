// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The three introduction pages and their shared layout, rendered offscreen at several sizes.
#include "QuickItems.h"
#include "ui/AppQmlTypes.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace pellumo;

namespace {

using test::findNamed;

// Sums the absolute red, green and blue differences and ignores alpha; for example, #18A4FB
// against #1AA0FB gives 2 + 4 + 0 = 6.
int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

// All test functions share one engine, prepared once in initTestCase, while each show() call
// replaces the window and the page.
class IntroPagesTest : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // The page is owned here and only hung under the window's content item, so it is always
    // released before the window is replaced or reset.
    std::unique_ptr<QQuickItem> m_page;

    // Compiles the snippet as a component, sizes the resulting item to fill a new window of the
    // given size and waits until it is exposed and polished. It returns null if loading, creation
    // or waiting fails, so every caller must check the result.
    QQuickItem *show(const QByteArray &qml, QSize size)
    {
        m_page.reset();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        QQmlComponent component(&m_engine);
        // The two import lines are prepended so that test rows need to name only the type and its
        // properties.
        component.setData("import QtQuick\nimport Pellumo\n" + qml, QUrl(QStringLiteral("memory:/Page.qml")));
        if (!QTest::qWaitFor([&] { return !component.isLoading(); }))
            return nullptr;
        // Null here covers both a failed creation and a root object that is not a QQuickItem.
        m_page.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_page) {
            qWarning() << component.errorString();
            return nullptr;
        }
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(size);
        m_window->show();
        // Waiting for polish lets anchors and layouts settle, so the sizes read and the pixels
        // grabbed afterwards are final.
        if (!QTest::qWaitForWindowExposed(m_window.get()) || !QQuickTest::qWaitForPolish(m_window.get()))
            return nullptr;
        return m_page.get();
    }

private slots:
    void initTestCase() { prepareQmlEngine(m_engine); }
    // Runs after each test function, so no window from one test stays on screen into the next.
    void cleanup()
    {
        m_page.reset();
        m_window.reset();
    }

    void pageContent_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("image");
        QTest::addColumn<double>("imageOpacity");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("button");
        QTest::newRow("page 1") << "IntroPage1"
                                << "intro1.svg" << 0.75 << false << "Welcome to Pellumo"
                                << "The best way to export and backup your contacts"
                                << "Continue";
        QTest::newRow("page 2") << "IntroPage2"
                                << "intro2.svg" << 0.65 << true << "Share contacts with ease"
                                << "Choose individual contacts or share them all with one touch"
                                << "Continue";
        QTest::newRow("page 3") << "IntroPage3"
                                << "intro3.svg" << 0.7 << false << "Sync your contacts"
                                << "Backups are compatible with phones and computers"
                                << "Start";
    }
    void pageContent()
    {
        QFETCH(QString, type);
        QFETCH(QString, image);
        QFETCH(double, imageOpacity);
        QFETCH(bool, dimmed);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, button);

        // Each page row gets the same two-colour list, so the rows differ only in their type.
        QQuickItem *page = show(type.toUtf8() + " { colors: ['#18A4FB', '#4A5BF0'] }", QSize(390, 844));
        QVERIFY(page);
        QQuickItem *illustration = findNamed(page, QStringLiteral("illustration"));
        QVERIFY(illustration->property("source").toUrl().toString().endsWith(image));
        QCOMPARE(illustration->property("status").toInt(), 1); // Image.Ready: the asset exists
        QCOMPARE(illustration->opacity(), imageOpacity);
        // The illustration must cover the whole page, not just its own image size.
        QCOMPARE(illustration->size(), page->size());
        QQuickItem *dimming = findNamed(page, QStringLiteral("dimming"));
        QCOMPARE(dimming->isVisible(), dimmed);
        // Opacity and colour are checked only where the dimming is visible, which is page 2 alone.
        if (dimmed) {
            QCOMPARE(dimming->opacity(), 0.15);
            QCOMPARE(dimming->property("color").value<QColor>(), QColor(Qt::black));
        }
        QCOMPARE(findNamed(page, QStringLiteral("title"))->property("text").toString(), title);
        QCOMPARE(findNamed(page, QStringLiteral("description"))->property("text").toString(), description);
        QCOMPARE(findNamed(page, QStringLiteral("buttonText"))->property("text").toString(), button);
    }

    void buttonRunsTheAction()
    {
        QQuickItem *page =
            show("IntroPage1 { property int presses: 0; onButtonPress: presses++ }", QSize(390, 844));
        QVERIFY(page);
        QQuickItem *button = findNamed(page, QStringLiteral("button"));
        // The button's centre is mapped into scene coordinates, which for a window's content item
        // are window coordinates.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QCOMPARE(page->property("presses").toInt(), 1);
        // Elsewhere on the page nothing happens.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(195, 100));
        // At 390 x 844 the card spans y 624 to 844, so the point (195, 100) lies well above it,
        // and the count must stay at 1.
        QCOMPARE(page->property("presses").toInt(), 1);
    }

    // The card keeps to its limits at every size: at most 220 high at the bottom, inset 16;
    // a button of at most 250 x 60; a one-line title that shrinks to at most half its size.
    void cardLimits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("title");
        // An empty title leaves the page's own title in place, because the title property is only
        // set when the string is non-empty.
        QTest::newRow("phone") << QSize(390, 844) << QString();
        QTest::newRow("tablet") << QSize(820, 1180) << QString();
        QTest::newRow("narrow") << QSize(220, 700) << QString();
        // At 150 px high the page is shorter than the card's 220 limit, so the card and button
        // must shrink.
        QTest::newRow("short") << QSize(390, 150) << QString();
        QTest::newRow("long title") << QSize(390, 844)
                                    << QStringLiteral(
                                           "A title far too long to fit on one line of a phone screen");
    }
    void cardLimits()
    {
        QFETCH(QSize, size);
        QFETCH(QString, title);
        QByteArray qml = "IntroPage1 { colors: ['#18A4FB', '#4A5BF0']";
        if (!title.isEmpty())
            qml += "; title: '" + title.toUtf8() + "'";
        QQuickItem *page = show(qml + " }", size);
        QVERIFY(page);

        QQuickItem *card = findNamed(page, QStringLiteral("card"));
        // Worked example: a phone height of 844 gives 220, while the "short" row's height of 150
        // gives 150.
        QCOMPARE(card->height(), std::min(220.0, double(size.height())));
        QCOMPARE(card->x(), 16.0);
        // With 16 px on each side, a 390-wide page yields a 358-wide card.
        QCOMPARE(card->width(), size.width() - 32.0);
        QCOMPARE(card->y() + card->height(), double(size.height()));

        QQuickItem *button = findNamed(page, QStringLiteral("button"));
        QVERIFY(button->width() <= 250.0);
        QVERIFY(button->height() <= 60.0);
        const QRectF buttonInCard =
            button->mapRectToItem(card, QRectF(0, 0, button->width(), button->height()));
        QVERIFY(card->boundingRect().contains(buttonInCard));
        // Only widths of at least 314 px with full phone height get the full 250 x 60 button; this
        // covers the phone and tablet rows but not the narrow one.
        if (size.width() >= 250 + 64 && size.height() >= 844) {
            QCOMPARE(button->width(), 250.0);
            QCOMPARE(button->height(), 60.0);
        }
        // The narrow row, at 220 px wide, is the case that must squeeze the button's width.
        if (size.width() < 250 + 64)
            QVERIFY(button->width() < 250.0);
        if (size.height() < 220)
            QVERIFY(button->height() < 60.0);

        QQuickItem *titleText = findNamed(page, QStringLiteral("title"));
        // Even the long title must stay on one line. It fits by shrinking its font from 22 px down
        // to no less than 11 px.
        QCOMPARE(titleText->property("lineCount").toInt(), 1);
        QCOMPARE(titleText->property("minimumPixelSize").toInt(), 11);
        QCOMPARE(titleText->property("font").value<QFont>().pixelSize(), 22);
        // The half-pixel slack absorbs rounding in the measured text width.
        QVERIFY(titleText->property("contentWidth").toReal() <= titleText->width() + 0.5);
        QQuickItem *descriptionText = findNamed(page, QStringLiteral("description"));
        QVERIFY(descriptionText->property("contentWidth").toReal() <= descriptionText->width() + 0.5);
        // Below 300 px of width, the description is expected to wrap rather than shrink.
        if (size.width() < 300)
            QVERIFY(descriptionText->property("lineCount").toInt() > 1);
    }

    // From the top-left corner (first colour) to the bottom-right corner (last colour); the
    // other two corners lie on the same line of equal colour.
    void gradientRunsCornerToCorner()
    {
        QQuickItem *page = show("DiagonalGradient { colors: ['#18A4FB', '#4A5BF0'] }", QSize(390, 844));
        QVERIFY(page);
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        // These are the indices of the last column and row; all samples sit one pixel inside the
        // corners, away from the edges.
        const int w = image.width() - 1;
        const int h = image.height() - 1;
        QVERIFY2(distance(image.pixelColor(1, 1), QColor(0x18, 0xa4, 0xfb)) < 12,
                 qPrintable(image.pixelColor(1, 1).name()));
        QVERIFY2(distance(image.pixelColor(w - 1, h - 1), QColor(0x4a, 0x5b, 0xf0)) < 12,
                 qPrintable(image.pixelColor(w - 1, h - 1).name()));
        // The top-right and bottom-left corners share a colour, because the line of equal colour
        // runs through both of them.
        QVERIFY(distance(image.pixelColor(w - 1, 1), image.pixelColor(1, h - 1)) < 12);
        // #3180F5 is the channel-wise midpoint of the two colours. For example, red is (0x18 +
        // 0x4A) / 2 = 0x31 and blue is (0xFB + 0xF0) / 2 ≈ 0xF5.
        QVERIFY(distance(image.pixelColor(w - 1, 1), QColor(0x31, 0x80, 0xf5)) < 16);
    }
};

// A full GUI application is needed because these tests show windows and grab their contents.
QTEST_MAIN(IntroPagesTest)
#include "IntroPagesTest.moc"
