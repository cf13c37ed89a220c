// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A short notice at the bottom of the window ("Copied", "No mail app is set up on this computer"):
// shown over whatever is on screen, sheets and dialogs included, for a few seconds. It takes no
// input and never the keyboard focus; screen readers announce it as a notification.
#pragma once

#include <QString>

class QQuickItem;

namespace pellumo {

class Notice
{
public:
    static constexpr int kShownMs = 3000;

    // Shows `text` in the first window, in place of a notice already shown. Does nothing without a
    // window (the command line, a window not built yet) or in one that declares no notice
    // (Presentations.qml).
    static void show(const QString &text);
    // The notice on screen (nullptr when none), for tests.
    [[nodiscard]] static QQuickItem *current();
};

} // namespace pellumo
