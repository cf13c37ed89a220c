// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/HeadlessSession.h"

#include "ui/AppQmlTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace pellumo {

namespace {

const QUrl kMainUrl(QStringLiteral("qrc:/Pellumo/Main.qml"));
// Poll interval for waitUntil: a predicate that is still false is checked again after 50 ms of
// running the event loop.
constexpr int kStepRetryMs = 50;

// A function-local static, so the scratch directory lives until the program ends and is removed
// with its contents when the static is destroyed.
std::unique_ptr<QTemporaryDir> &scratchDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// Each level's direct children are compared before any grandchild, so a match nearer the root wins
// over a deeper one with the same name; root itself is never compared, and only visual child items
// are searched.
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

} // namespace

void printLine(FILE *stream, const QString &text)
{
    // The newline is appended first so that text and newline go out in one fwrite; the flush makes
    // each line visible at once, even if the process ends abruptly afterwards.
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void waitFor(int ms)
{
    // A nested event loop, so timers, signals and QML bindings keep running during the wait; the
    // single-shot timer quits it after ms.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The predicate is tested before the first wait, so a condition that already holds returns at
    // once; the timeout is checked only between polls, so the real wait can exceed timeoutMs by up
    // to one step.
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        waitFor(kStepRetryMs);
    }
    return true;
}

bool prepareHeadlessProcess()
{
    // An explicitly chosen platform is kept, and so is a real X11 or Wayland display; offscreen is
    // set only when none of the three is present.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    auto &dir = scratchDir();
    // Assigning a fresh directory destroys any earlier one, which deletes it, so a second call
    // starts on empty storage.
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        printLine(stderr,
                  QStringLiteral("pellumo: cannot create a scratch directory: %1").arg(dir->errorString()));
        return false;
    }
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
        // Each variable gets a subdirectory named after it in lower case, e.g. XDG_CACHE_HOME
        // becomes <scratch>/xdg_cache_home.
        const QString path = dir->filePath(QString::fromLatin1(name).toLower());
        if (!QDir().mkpath(path)) {
            printLine(stderr, QStringLiteral("pellumo: cannot create %1").arg(path));
            return false;
        }
        qputenv(name, QFile::encodeName(path));
    }
    qunsetenv("PELLUMO_ANALYTICS_URL");
    return true;
}

HeadlessSession::HeadlessSession(PellumoApp::Parts parts) : app(std::move(parts))
{
    // The launch work runs before the engine is prepared, in the same order as a normal launch.
    app.delegate().didFinishLaunching();
    prepareQmlEngine(engine, &app);
    // With printing off, the connection below collects each warning's text in warnings.
    engine.setOutputWarningsToStandardError(false);
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
        for (const QQmlError &error : list)
            warnings.append(error.toString());
    });
}

HeadlessSession::~HeadlessSession()
{
    // Windows are closed in the body, while the engine and the application are still alive.
    const auto roots = engine.rootObjects();
    for (QObject *root : roots) {
        if (auto *window = qobject_cast<QQuickWindow *>(root))
            window->close();
    }
}

QQuickWindow *HeadlessSession::load(bool keepNaturalSize)
{
    // Initial properties must be set before load, because they apply to the root object that load
    // creates.
    engine.setInitialProperties({{QStringLiteral("keepNaturalSize"), keepNaturalSize}});
    engine.load(kMainUrl);
    const auto roots = engine.rootObjects();
    // nullptr when the document failed to load or its first root object is no window.
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

QQuickItem *findItem(QQuickWindow &window, const QString &path)
{
    QQuickItem *item = window.contentItem();
    // Empty parts are skipped, so "a//b/" finds the same item as "a/b".
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        item = findDescendant(item, name);
        if (!item)
            return nullptr;
    }
    // A path with no names leaves item at the content item, which is reported as nullptr rather
    // than returned.
    return item == window.contentItem() ? nullptr : item;
}

} // namespace pellumo
