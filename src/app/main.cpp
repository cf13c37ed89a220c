// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Composition root: builds the long-lived objects, wires them together and starts the event loop.
#include "ui/common/Accessibility.h"
#include "ui/AppQmlTypes.h"
#include "linux/bus/ApplicationBus.h"
#include "support/HeadlessTools.h"
#include "app/LaunchOptions.h"
#include "app/PellumoApp.h"
#include "app/Translations.h"
#include "cli/Cli.h"
#include "core/analytics/AnalyticsClient.h"
#include "linux/device/Device.h"
#include "core/system/Dispatch.h"
#include "ui/common/Presenter.h"
#include "linux/wayland/WaylandTextInput.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

namespace {

int printAndExit(FILE *stream, const QString &text, int code)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    return code;
}

// The application with its window, until it quits.
int runApplication(const pellumo::LaunchOptions &options)
{
    using namespace pellumo;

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

    PellumoApp pellumo;
    PellumoAppForeign::s_instance = &pellumo;
    pellumo.delegate().didFinishLaunching();

    QQmlApplicationEngine engine;
    prepareQmlEngine(engine);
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
    PellumoAppForeign::s_instance = nullptr;
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace pellumo;

    if (auto code = cli::run(argc, argv))
        return *code;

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
    if (options.isTool() && !HeadlessTools::prepareProcess())
        return 1;
    if (options.idiom)
        Device::setIdiomOverride(options.idiom);
    if (!options.addressBook.isEmpty())
        qputenv("PELLUMO_ADDRESS_BOOK", options.addressBook.toUtf8());

    WaylandTextInput::avoidSeatlessTextInput();
    QGuiApplication app(argc, argv);
    WaylandTextInput::forgetChoice();
    installAccessibility();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pellumo"));
    QGuiApplication::setDesktopFileName(QStringLiteral(PELLUMO_APP_ID));
    installTranslations(app);

    if (options.selfTest)
        return HeadlessTools::selfTest();
    if (options.listStates)
        return HeadlessTools::listStates();
    if (!options.screenshotFile.isEmpty())
        return HeadlessTools::screenshot(options.screenshotFile, options.screenshotState);

    const int code = runApplication(options);
    // A load still blocked (on a FIFO, a hung service) must not keep Pellumo from quitting.
    finishBackgroundWorkOrExit(code);
    return code;
}
