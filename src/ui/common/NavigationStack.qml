// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// A stack of pages under one navigation bar. Pages reach the stack (and the shared popup
// coordinator) through the attached StackView.view; a pushed page gets a back arrow.
StackView {
    id: stack

    required property PopupCoordinator popupCoordinator
    readonly property alias navigationBar: bar

    // Escape (and a keyboard's Back key) leaves a pushed page, like the back arrow. Sheets and
    // alerts over the page take their Escape first.
    Keys.onEscapePressed: (event) => {
        event.accepted = stack.depth > 1
        if (event.accepted)
            stack.pop()
    }
    Keys.onBackPressed: (event) => {
        event.accepted = stack.depth > 1
        if (event.accepted)
            stack.pop()
    }

    NavigationBar {
        id: bar
        z: 100
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        stack: stack
    }
}
