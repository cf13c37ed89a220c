// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// A row with a title and a chevron; the whole row is one tap target.
Item {
    id: cell

    property string title
    signal tap()

    implicitWidth: row.implicitWidth + 40
    implicitHeight: Math.max(44, row.implicitHeight + 22)

    Rectangle {
        anchors.fill: parent
        color: Theme.mediumFill
        // Pressed, or reached with the keyboard.
        visible: button.pressed || button.visualFocus
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter

        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width - chevron.width - 8)
            text: cell.title
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
            color: "black"
            elide: Text.ElideRight
        }
        // The flexible space between title and chevron.
        Item {
            width: Math.max(0, row.width - titleText.width - chevron.width)
            height: 1
        }
        Image {
            id: chevron
            objectName: "chevron"
            anchors.verticalCenter: parent.verticalCenter
            source: "chevron.right.svg"
            sourceSize: Qt.size(9, 15)
        }
    }

    // Over the row content: makes the whole row, chevron included, one button.
    AbstractButton {
        id: button
        objectName: "linkCellButton"
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: cell.title
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: cell.tap()
    }
}
