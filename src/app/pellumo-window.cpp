// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// pellumo-window: Pellumo's window (app/Launch.cpp). `pellumo` starts it in its own process, with
// its own arguments, for everything that is not a subcommand; it lies out of the PATH.
#include "app/Launch.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

int main(int argc, char *argv[])
{
    return pellumo::launch(argc, argv);
}
