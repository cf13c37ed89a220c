// SPDX-FileCopyrightText: 2026 The Pellumo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text input on a Wayland compositor that has no seat.
//
// Where the compositor offers a text-input protocol (weston's desktop shell, KWin), Qt 6.4's Wayland
// plugin answers every input-method query of a text field (even the text direction a new, empty
// field asks for) through the text input of the first seat, without checking that there is one: on
// a compositor without any wl_seat (weston's headless backend, its RDP backend before a client
// connects) the first text field crashes the program. Any seat avoids it, whatever its capabilities
// (Qt binds a text input to every seat it is told of and never drops one), so a phone's compositor,
// whose seat exists with or without a keyboard and before the on-screen keyboard starts, does not
// meet it.
#pragma once

namespace pellumo {

class WaylandTextInput
{
public:
    // Before the QGuiApplication exists. When Qt is to connect to a Wayland compositor that has no
    // seat, and no input method is chosen in QT_IM_MODULE, chooses Qt's own compose input context
    // there: without a seat there is neither a keyboard nor an on-screen keyboard to lose.
    static void avoidSeatlessTextInput();

    // Once the QGuiApplication exists: puts QT_IM_MODULE back as it was, so that the programs
    // Pellumo starts (the mail program, xdg-open) do not inherit the choice. Does nothing when
    // avoidSeatlessTextInput() chose nothing.
    static void forgetChoice();
};

} // namespace pellumo
