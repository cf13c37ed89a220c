// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The settings button of the contact list's navigation bar: pushes the settings screen, built anew
// with a new model on every visit.
AbstractButton {
    id: link

    required property StackView stack

    objectName: "settingsLink"
    implicitWidth: 44
    implicitHeight: Theme.rowHeight
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Settings")
    Accessible.onPressAction: link.clicked()
    Keys.onReturnPressed: link.clicked()
    Keys.onEnterPressed: link.clicked()

    background: FocusRing {
        control: link
    }

    contentItem: Image {
        source: "settingsBtn.svg"
        sourceSize: Qt.size(28, 28)
        fillMode: Image.Pad
        opacity: link.pressed ? 0.3 : 1
    }

    onClicked: stack.push(Qt.resolvedUrl("SettingsPage.qml"))
}
