// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo

// One row of the contact list: the contact's display name and its selection mark.
Item {
    id: row

    required property string displayName
    required property bool isSelected

    implicitHeight: Theme.rowHeight

    // Announced as a row of the list that can be selected (and checked): the contact's name and
    // whether it is selected.
    Accessible.role: Accessible.ListItem
    Accessible.name: row.displayName
    Accessible.selectable: true
    Accessible.selected: row.isSelected
    Accessible.checkable: true
    Accessible.checked: row.isSelected

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Text {
            objectName: "contactName"
            width: parent.width - mark.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            text: row.displayName
            textFormat: Text.PlainText
            // At the row's leading edge whatever the script; a name written right to left is still
            // laid out right to left within it (and elided at its end, on the left).
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: Theme.bodySize
            color: "black"
            elide: Text.ElideRight
        }

        // The selection mark: a faint disc, and the blue check on top of it when selected.
        Item {
            id: mark
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter

            Image {
                anchors.fill: parent
                source: "circle.fill.svg"
                sourceSize: Qt.size(48, 48)
                opacity: 0.1
            }
            Image {
                objectName: "checkmark"
                anchors.fill: parent
                source: "checkmark.circle.fill.svg"
                sourceSize: Qt.size(48, 48)
                opacity: row.isSelected ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
                }
            }
        }
    }
}
