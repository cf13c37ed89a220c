/*
 * Defines the named screen states that the screenshot tool can reach, and the helpers that reach
 * them inside a loaded QQuickWindow. Each state has a name, a description, an optional setup
 * function and a list of steps; each step is a function on the window that returns whether it
 * succeeded. click() and waitFor() build those steps from clickItem() and isShown(). Both locate
 * their item with findItem(), which follows a slash-separated path of objectNames down from the
 * window's content item.
 */
#include "app/ScreenStates.h"

#include "app/UserSettings.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>

namespace pellumo {

namespace {

// The path is captured by value, so the step stays valid after the state list is built; the step
// reports only whether the click could be sent.
std::function<bool(QQuickWindow &)> click(const QString &path)
{
    return [path](QQuickWindow &window) { return clickItem(window, path); };
}

// Checks once and returns; repeating the step until it is true is left to whoever runs it.
std::function<bool(QQuickWindow &)> waitFor(const QString &path)
{
    return [path](QQuickWindow &window) { return isShown(window, path); };
}

// Setup for the "list" state: it stores the intro flag, which PellumoApp reads when it is
// constructed.
void showContactList()
{
    UserSettings::shared().setDidShowIntro(true);
}

// Checks every direct child before descending, then descends into each child in order, so a name
// repeated at several depths returns the first one this order meets.
QQuickItem *findDescendant(QQuickItem *root, const QString &name)
{
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            return child;
    }
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findDescendant(child, name))
            return found;
    }
    return nullptr;
}

// Walks up through every ancestor; any hidden one, or any with opacity below 1, makes the item
// count as not shown, so an item in a layer that is still fading in is not yet shown.
bool effectivelyOpaque(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() < 1.0)
            return false;
    }
    return true;
}

} // namespace

const QList<ScreenState> &screenStates()
{
    // A function-local static, built on the first call; each state lists every step from the first
    // introduction page, which is why "intro3" repeats the steps of "intro2".
    static const QList<ScreenState> states = {
        {QStringLiteral("intro1"), QStringLiteral("first launch: the first introduction page"), {}, {}},
        {QStringLiteral("intro2"),
         QStringLiteral("the second introduction page"),
         {},
         {click(QStringLiteral("introPage1/button")), waitFor(QStringLiteral("introPage2Layer"))}},
        {QStringLiteral("intro3"),
         QStringLiteral("the third introduction page"),
         {},
         {click(QStringLiteral("introPage1/button")), waitFor(QStringLiteral("introPage2Layer")),
          click(QStringLiteral("introPage2/button")), waitFor(QStringLiteral("introPage3Layer"))}},
        {QStringLiteral("list"),
         QStringLiteral("a later launch: the contact list"),
         showContactList,
         {waitFor(QStringLiteral("menuView"))}},
    };
    return states;
}

const ScreenState *findScreenState(const QString &name)
{
    // Exact-name linear search; the pointer returned points into the static list, so it stays
    // valid for the rest of the program.
    for (const ScreenState &state : screenStates()) {
        if (state.name == name)
            return &state;
    }
    return nullptr;
}

QQuickItem *findItem(QQuickWindow &window, const QString &path)
{
    QQuickItem *item = window.contentItem();
    // Empty segments are skipped, so "a//b" works like "a/b"; each segment is searched below the
    // previous match, so "introPage1/button" finds a "button" under "introPage1".
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        item = findDescendant(item, name);
        if (!item)
            return nullptr;
    }
    // An empty path leaves item at the content item, and that case is reported as not found.
    return item == window.contentItem() ? nullptr : item;
}

bool isShown(QQuickWindow &window, const QString &path)
{
    QQuickItem *item = findItem(window, path);
    return item && effectivelyOpaque(item);
}

bool clickItem(QQuickWindow &window, const QString &path)
{
    QQuickItem *item = findItem(window, path);
    // Only the item's own visibility and enabled state are checked here, not its ancestors or
    // opacity.
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    // The click lands at the item's centre: a 100 by 40 item is pressed at its local point (50,
    // 20), mapped into scene coordinates.
    const QPointF scenePos = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF globalPos = window.mapToGlobal(scenePos);
    const QPointingDevice *mouse = QPointingDevice::primaryPointingDevice();
    QMouseEvent press(QEvent::MouseButtonPress, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, mouse);
    // sendEvent delivers the event synchronously; the release carries no held buttons, which
    // completes the click.
    QGuiApplication::sendEvent(&window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, mouse);
    QGuiApplication::sendEvent(&window, &release);
    // True means both events were sent, not that the item reacted to them.
    return true;
}

} // namespace pellumo
