// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// A row of the share sheet's export choices: a title with a line under it and a switch on the
// trailing side. The switch shows the choice of the file the sheet has: after a tap it stays as
// tapped while the new export runs, and goes back should that export fail or be cancelled.
Item {
    id: row

    required property ShareSheet sheet
    // The choice of the file shown.
    property bool value: false
    property string title
    property string detail
    // Names for tests and screen states.
    property string switchName
    property string detailName
    property string accessibleDescription: detail
    readonly property alias control: toggle

    // The user turned the switch (mouse, keyboard or an assistive technology).
    signal switched(bool checked)
    // Tab or Shift+Tab on the switch: +1 or -1.
    signal focusStep(int step)

    height: visible ? Math.max(56, column.implicitHeight + 16) : 0

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: toggle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        Text {
            width: parent.width
            text: row.title
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySize
            color: toggle.enabled ? "black" : Theme.gray
        }
        Text {
            objectName: row.detailName
            visible: text !== ""
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.footnoteSize
            color: Theme.gray
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Switch {
        id: toggle
        objectName: row.switchName
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        implicitWidth: 51
        implicitHeight: 31
        checked: row.value
        Accessible.name: row.title
        Accessible.description: row.accessibleDescription
        Accessible.checkable: true
        Accessible.checked: checked
        onToggled: row.switched(checked)
        Connections {
            target: row.sheet
            function onContentChanged() { toggle.checked = row.value }
        }
        function flip() {
            toggle.toggle()
            toggle.toggled()
        }
        Keys.onReturnPressed: flip()
        Keys.onEnterPressed: flip()
        Keys.onTabPressed: row.focusStep(1)
        Keys.onBacktabPressed: row.focusStep(-1)
        Accessible.onToggleAction: flip()
        Accessible.onPressAction: flip()
        indicator: Rectangle {
            implicitWidth: 51
            implicitHeight: 31
            x: toggle.leftPadding
            y: (toggle.height - height) / 2
            radius: height / 2
            opacity: toggle.enabled ? 1 : 0.5
            color: toggle.checked ? Theme.switchOn : Theme.secondaryFill
            border.width: toggle.checked ? 0 : 1
            border.color: "#d8d8dc"
            FocusRing {
                anchors.fill: parent
                anchors.margins: -3
                radius: height / 2
                control: toggle
            }
            Rectangle {
                width: 27
                height: 27
                radius: 13.5
                y: 2
                x: toggle.checked ? parent.width - width - 2 : 2
                color: "white"
                border.width: 0.5
                border.color: Theme.outline
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.mediumFill
    }
}
