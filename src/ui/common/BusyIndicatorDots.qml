// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo

// Three pulsing dots: a target of the share sheet is at work.
Row {
    id: dots
    property bool running: false
    spacing: 4
    visible: running
    Repeater {
        model: 3
        Rectangle {
            required property int index
            width: 6
            height: 6
            radius: 3
            color: Theme.gray
            SequentialAnimation on opacity {
                running: dots.running
                loops: Animation.Infinite
                PauseAnimation { duration: index * 150 }
                NumberAnimation { from: 1; to: 0.2; duration: 300 }
                NumberAnimation { from: 0.2; to: 1; duration: 300 }
                PauseAnimation { duration: (2 - index) * 150 }
            }
        }
    }
}
