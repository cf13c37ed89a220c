// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The start of a program built on Pellumo's window: the options, the QGuiApplication with the
// accessibility bridge and the translations, then the application (or `--self-test`). The window
// program (pellumo-window, which `pellumo` starts) and the screenshot tool both start through it.
#pragma once

#include <functional>
#include <optional>

namespace pellumo {

struct LaunchOptions;

// What the screenshot tool adds: run once the QGuiApplication exists; nullopt lets the
// application start.
using LaunchTool = std::function<std::optional<int>(const LaunchOptions &)>;

int launch(int argc, char *argv[], const LaunchTool &tool = {});

} // namespace pellumo
