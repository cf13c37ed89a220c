// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Tools that run Pellumo's real screens without a user: `--self-test` and `--screenshot`.
// Both run on scratch storage (temporary XDG config, cache and state directories), so they never
// read or change the user's settings or files, and never send usage data.
#pragma once

#include <QString>

namespace pellumo {

class HeadlessTools
{
public:
    // Before the QGuiApplication exists: the offscreen platform when there is no display, and
    // the scratch directories. Returns false (with a message on stderr) when they cannot be made.
    static bool prepareProcess();

    // Compiles every QML file of the Pellumo module, builds both branches of the real window and
    // shows the feedback form. Prints what failed; 0 when nothing did.
    static int selfTest();

    // Renders the state `stateName` (empty: "intro1") into the PNG `file`.
    static int screenshot(const QString &file, const QString &stateName);

    // Prints the states that screenshot() knows.
    static int listStates();
};

} // namespace pellumo
