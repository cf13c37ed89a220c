// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// A soft shadow around a rounded rectangle, made of layered translucent rounded rectangles so that
// it also renders without shader effects (software rendering).
Item {
    id: shadow

    property real radius: 16
    property real blur: 8
    property real shadowOpacity: 0.15
    property color color: "black"

    Repeater {
        model: Math.max(1, Math.round(shadow.blur))
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * shadow.blur / Math.max(1, Math.round(shadow.blur))
            x: -spread
            y: -spread
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.radius + spread
            color: shadow.color
            // Layers overlap: together they reach about shadowOpacity at the edge and fade outwards.
            opacity: shadow.shadowOpacity / Math.max(1, Math.round(shadow.blur))
        }
    }
}
