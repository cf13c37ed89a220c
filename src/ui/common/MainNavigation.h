// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application-wide look of navigation bars.
#pragma once

namespace pellumo {

class NavigationBarProxy;

class MainNavigation
{
public:
    MainNavigation() = default;

    // One appearance for every bar, scrolled or at the scroll edge: blurred background and a
    // light-gray hairline at alpha 0.5. Back buttons of pushed pages show an arrow without text
    // (NavigationBar.qml).
    static void configureAppearance(NavigationBarProxy &proxy);
};

} // namespace pellumo
