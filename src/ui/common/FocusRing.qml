// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo

// The keyboard focus of a control: a blue outline while it has focus from Tab or a shortcut. A
// click or a tap shows none.
Rectangle {
    id: ring

    // The Qt Quick Controls control whose focus is shown (its visualFocus).
    property Item control
    // For a plain Item that takes focus itself: shown while it has active focus.
    property Item item

    readonly property bool shown: control ? control.visualFocus : (item ? item.activeFocus : false)

    objectName: "focusRing"
    implicitWidth: control ? control.width : 0
    implicitHeight: control ? control.height : 0
    radius: Theme.focusRadius
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: shown
}
