// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Launch.h"

#include "app/HeadlessSession.h"
#include "app/LaunchOptions.h"
#include "app/PellumoApp.h"
#include "app/SelfTest.h"
#include "app/Translations.h"
#include "core/analytics/AnalyticsClient.h"
#include "core/system/Dispatch.h"
#include "linux/bus/ApplicationBus.h"
#include "linux/device/Device.h"
#include "linux/wayland/WaylandTextInput.h"
#include "ui/AppQmlTypes.h"
#include "ui/common/Accessibility.h"
#include "ui/common/Presenter.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace pellumo {

namespace {

int printAndExit(FILE *stream, const QString &text, int code)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    return code;
}

// The application with its window, until it quits.
int runApplication(const pellumo::LaunchOptions &options)
{
    // One Pellumo per session: a second launch hands its URLs to the first and exits.
    ApplicationBus bus(QStringLiteral(PELLUMO_APP_ID));
    const ApplicationBus::Registration registration = bus.registerInstance();
    if (registration == ApplicationBus::Registration::AlreadyRunning && bus.forward(options.urls))
        return 0;
    // Without a session bus, or when the running Pellumo does not answer in time, the lock keeps a
    // second one from starting: its launch work would empty the first one's outputs folder.
    if (!bus.lockInstance()) {
        return printAndExit(stderr,
                            registration == ApplicationBus::Registration::AlreadyRunning
                                ? QStringLiteral("pellumo: Pellumo is already running but does not answer")
                                : QStringLiteral("pellumo: Pellumo is already running"),
                            1);
    }

    PellumoApp::Parts parts;
    parts.addressBook = options.addressBook;
    PellumoApp pellumo(std::move(parts));
    pellumo.delegate().didFinishLaunching();

    QQmlApplicationEngine engine;
    prepareQmlEngine(engine, &pellumo);
    engine.load(QUrl(QStringLiteral("qrc:/Pellumo/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    QObject::connect(&bus, &ApplicationBus::activationRequested, &pellumo, [] {
        if (QQuickWindow *window = Presenter::window()) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    });
    QObject::connect(&bus, &ApplicationBus::urlsOpened, &pellumo, [&pellumo](const QList<QUrl> &urls) {
        for (const QUrl &url : urls)
            pellumo.openUrl(url);
    });
    for (const QUrl &url : options.urls)
        pellumo.openUrl(url);

    const int code = QGuiApplication::exec();
    AnalyticsClient::shutdown();
    return code;
}

} // namespace

int launch(int argc, char *argv[], const LaunchTool &tool)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const LaunchOptions options = LaunchOptions::parse(arguments);
    if (!options.error.isEmpty())
        return printAndExit(stderr, QStringLiteral("pellumo: %1\nTry pellumo --help.").arg(options.error), 2);
    if (options.help)
        return printAndExit(stdout, LaunchOptions::helpText(), 0);
    if (options.version)
        return printAndExit(stdout, QStringLiteral("pellumo " PELLUMO_VERSION), 0);
    // `pellumo` starts the screenshot tool for these (a build has it beside pellumo); the window
    // program holds no screen states.
    if ((options.listStates || !options.screenshotFile.isEmpty()) && !tool)
        return printAndExit(stderr,
                            QStringLiteral("pellumo: --screenshot and --list-states are the screenshot tool's; a build "
                                           "of Pellumo has it beside pellumo as pellumo-screenshot"),
                            2);
    if (options.isTool() && !prepareHeadlessProcess())
        return 1;
    if (options.idiom)
        Device::setIdiomOverride(options.idiom);

    WaylandTextInput::avoidSeatlessTextInput();
    QGuiApplication app(argc, argv);
    WaylandTextInput::forgetChoice();
    installAccessibility();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pellumo"));
    QGuiApplication::setDesktopFileName(QStringLiteral(PELLUMO_APP_ID));
    installTranslations(app);

    if (options.selfTest)
        return runSelfTest(options.addressBook);
    if (tool) {
        if (const std::optional<int> code = tool(options))
            return *code;
    }

    const int code = runApplication(options);
    // A load still blocked (on a FIFO, a hung service) must not keep Pellumo from quitting.
    finishBackgroundWorkOrExit(code);
    return code;
}

} // namespace pellumo
