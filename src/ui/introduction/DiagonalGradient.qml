// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// A linear gradient from the top-leading to the bottom-trailing corner: the first colour at the
// top-left corner, the last at the bottom-right, lines of equal colour running parallel to the
// other diagonal. Drawn as a rotated vertical gradient, so it needs no shader.
Item {
    id: root

    property var colors: []
    clip: true

    // Rotated so that the gradient's axis runs along (h, w): through both corners with equal-colour
    // lines parallel to the diagonal from bottom-left to top-right.
    readonly property real diagonal: Math.sqrt(width * width + height * height)
    readonly property real span: diagonal > 0 ? 2 * width * height / diagonal : 0
    readonly property real bleed: 2

    Rectangle {
        width: root.diagonal + 2 * root.bleed
        height: root.span + 2 * root.bleed
        anchors.centerIn: parent
        rotation: -Math.atan2(root.height, root.width) * 180 / Math.PI
        antialiasing: true
        gradient: Gradient {
            GradientStop {
                position: 0
                color: root.colors.length > 0 ? root.colors[0] : "transparent"
            }
            GradientStop {
                position: 1
                color: root.colors.length > 0 ? root.colors[root.colors.length - 1] : "transparent"
            }
        }
    }
}
