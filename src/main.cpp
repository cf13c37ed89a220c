// Composition root: builds the long-lived objects, wires them together and starts the event loop.
#include "cli/Cli.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

int main(int argc, char *argv[])
{
    if (auto code = pellumo::cli::run(argc, argv))
        return *code;

    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Pellumo/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
