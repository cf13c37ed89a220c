// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application's launch work: the steps PellumoApp runs once as the program starts, before the
// window is loaded. The name is that of an application's start-up object; it is no Qt item
// delegate and draws nothing.
#pragma once

#include <Qt>

namespace pellumo {

class AppDelegate
{
public:
    // Configures the usage-analytics client (gated by the usage-data consent), then creates the file-storage directories and
    // empties them (no export of an earlier run is left). Always returns true.
    bool didFinishLaunching();

    // Pellumo lays itself out for portrait only, on every window.
    [[nodiscard]] static Qt::ScreenOrientations supportedInterfaceOrientations()
    {
        return Qt::PortraitOrientation;
    }
};

} // namespace pellumo
