// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/HeadlessTools.h"

#include "ui/AppQmlTypes.h"
#include "app/PellumoApp.h"
#include "support/ScreenStates.h"
#include "ui/common/Presenter.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace pellumo {

namespace {

const QUrl kMainUrl(QStringLiteral("qrc:/Pellumo/Main.qml"));
constexpr int kStepRetryMs = 50;
constexpr int kStepTimeoutMs = 10000;
// Longer than any transition of the screens (the introduction's fade is 0.5 s).
constexpr int kSettleMs = 700;

std::unique_ptr<QTemporaryDir> &scratchDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void printLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class Predicate> bool waitUntil(Predicate &&predicate, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        wait(kStepRetryMs);
    }
    return true;
}

// The application as a launch builds it: the app object, its launch work, the engine and the
// window. Warnings of the QML engine are collected instead of printed.
struct Session
{
    PellumoApp app;
    QQmlApplicationEngine engine;
    QStringList warnings;

    Session()
    {
        PellumoAppForeign::s_instance = &app;
        app.delegate().didFinishLaunching();
        prepareQmlEngine(engine);
        engine.setOutputWarningsToStandardError(false);
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings.append(error.toString());
        });
    }
    ~Session()
    {
        const auto roots = engine.rootObjects();
        for (QObject *root : roots) {
            if (auto *window = qobject_cast<QQuickWindow *>(root))
                window->close();
        }
    }

    // keepNaturalSize: a phone's (or tablet's) full window, whatever the size of the screen.
    QQuickWindow *load(bool keepNaturalSize = false)
    {
        engine.setInitialProperties({{QStringLiteral("keepNaturalSize"), keepNaturalSize}});
        engine.load(kMainUrl);
        const auto roots = engine.rootObjects();
        return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    }
};

} // namespace

bool HeadlessTools::prepareProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    auto &dir = scratchDir();
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        printLine(stderr,
                  QStringLiteral("pellumo: cannot create a scratch directory: %1").arg(dir->errorString()));
        return false;
    }
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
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

int HeadlessTools::selfTest()
{
    QStringList failures;

    // Every QML file of the module compiles.
    int files = 0;
    {
        QQmlEngine engine;
        prepareQmlEngine(engine);
        QDirIterator it(QStringLiteral(":/Pellumo"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));
            ++files;
            if (component.isError())
                failures.append(component.errorString().trimmed());
        }
    }
    if (files == 0)
        failures.append(QStringLiteral("no QML files found under qrc:/Pellumo"));

    // The real window: introduction, then the contact list, then a popup over it.
    {
        Session session;
        QQuickWindow *window = session.load();
        if (!window) {
            failures.append(QStringLiteral("%1 could not be loaded").arg(kMainUrl.toString()));
        } else {
            if (!findItem(*window, QStringLiteral("introView")))
                failures.append(QStringLiteral("the introduction was not built on a first launch"));
            session.app.setDidShowIntro(true);
            if (!waitUntil([&] { return findItem(*window, QStringLiteral("menuView")) != nullptr; },
                           kStepTimeoutMs))
                failures.append(
                    QStringLiteral("the contact list was not built once the introduction was done"));
            FeedbackFormDependencies form{QStringLiteral("Pellumo"), [] {}, [] {}};
            session.app.popupCoordinator()->show(Popup::feedbackForm(form));
            if (!Presenter::shared().isPresenting())
                failures.append(QStringLiteral("the feedback form could not be presented"));
            bool dismissed = false;
            session.app.popupCoordinator()->show(Popup::dismiss(), std::nullopt, [&] { dismissed = true; });
            if (!waitUntil([&] { return dismissed; }, kStepTimeoutMs))
                failures.append(QStringLiteral("the feedback form was not dismissed"));
            wait(kSettleMs);
        }
        failures.append(session.warnings);
    }
    PellumoAppForeign::s_instance = nullptr;

    for (const QString &failure : std::as_const(failures))
        printLine(stderr, QStringLiteral("FAIL: ") + failure);
    if (!failures.isEmpty()) {
        printLine(stderr, QStringLiteral("self-test: %1 problem(s)").arg(failures.size()));
        return 1;
    }
    printLine(stdout, QStringLiteral("self-test: %1 QML files compiled; introduction, contact list and "
                                     "feedback form built")
                          .arg(files));
    return 0;
}

int HeadlessTools::listStates()
{
    for (const ScreenState &state : screenStates())
        printLine(stdout, QStringLiteral("%1\t%2").arg(state.name, state.description));
    return 0;
}

int HeadlessTools::screenshot(const QString &file, const QString &stateName)
{
    const QString name = stateName.isEmpty() ? QStringLiteral("intro1") : stateName;
    const ScreenState *state = findScreenState(name);
    if (!state) {
        printLine(stderr, QStringLiteral("pellumo: unknown state \"%1\"; the states are:").arg(name));
        for (const ScreenState &known : screenStates())
            printLine(stderr, QStringLiteral("  %1\t%2").arg(known.name, known.description));
        return 2;
    }
    if (state->prepare)
        state->prepare();

    int result = 0;
    {
        Session session;
        QQuickWindow *window = session.load(true);
        if (!window) {
            for (const QString &warning : std::as_const(session.warnings))
                printLine(stderr, warning);
            printLine(stderr, QStringLiteral("pellumo: the window could not be loaded"));
            PellumoAppForeign::s_instance = nullptr;
            return 1;
        }
        waitUntil([&] { return window->isExposed(); }, kStepTimeoutMs);
        wait(kSettleMs);
        int index = 0;
        for (const auto &step : state->steps) {
            ++index;
            if (!waitUntil([&] { return step(*window); }, kStepTimeoutMs)) {
                printLine(
                    stderr,
                    QStringLiteral("pellumo: state \"%1\": step %2 did not complete").arg(name).arg(index));
                result = 1;
                break;
            }
        }
        if (result == 0) {
            wait(kSettleMs);
            const QImage image = window->grabWindow();
            if (image.isNull() || !image.save(file, "PNG")) {
                printLine(stderr, QStringLiteral("pellumo: cannot write %1").arg(file));
                result = 1;
            }
        }
        for (const QString &warning : std::as_const(session.warnings))
            printLine(stderr, warning);
    }
    PellumoAppForeign::s_instance = nullptr;
    return result;
}

} // namespace pellumo
