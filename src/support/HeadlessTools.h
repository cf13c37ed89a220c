// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The screenshot tool's work: `pellumo-screenshot --screenshot FILE --state NAME` renders one of
// the named screen states into a PNG, `--list-states` lists them. Both run on scratch storage.
#pragma once

#include <QString>

#include <optional>

namespace pellumo {

struct LaunchOptions;

class HeadlessTools
{
public:
    // The tool the options ask for, run; nullopt when they ask for none.
    static std::optional<int> run(const LaunchOptions &options);

    // Renders the state `stateName` (empty: "intro1") into the PNG `file`. The window reads
    // `addressBook` unless the state chooses its own book.
    static int screenshot(const QString &file, const QString &stateName, const QString &addressBook = {});

    // Prints the states that screenshot() knows.
    static int listStates();
};

} // namespace pellumo
