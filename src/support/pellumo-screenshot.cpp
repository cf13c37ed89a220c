// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// pellumo-screenshot: Pellumo started as `pellumo` starts, which also renders the named screen
// states (`--screenshot FILE --state NAME`, `--list-states`). A development tool, not installed.
#include "app/Launch.h"
#include "support/HeadlessTools.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

int main(int argc, char *argv[])
{
    return pellumo::launch(argc, argv, &pellumo::HeadlessTools::run);
}
