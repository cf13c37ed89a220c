// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// pellumo: the command line's subcommands, else the application (app/Launch.cpp).
#include "app/Launch.h"
#include "cli/Cli.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

int main(int argc, char *argv[])
{
    if (const auto code = pellumo::cli::run(argc, argv))
        return *code;
    return pellumo::launch(argc, argv);
}
