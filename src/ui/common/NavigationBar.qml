// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Pellumo

// The navigation bar: blurred content beneath a light tint, a hairline under it, the current
// page's title and bar items, and a back arrow (without text) on pushed pages.
Item {
    id: bar

    required property StackView stack
    readonly property Item page: stack.currentItem
    readonly property NavigationBarAppearance appearance: page && page.atScrollEdge === false
        ? NavigationBarProxy.standardAppearance : NavigationBarProxy.scrollEdgeAppearance
    readonly property bool canGoBack: stack.depth > 1

    height: Theme.navigationBarHeight

    ShaderEffectSource {
        id: beneath
        anchors.fill: parent
        sourceItem: bar.page
        sourceRect: Qt.rect(0, 0, bar.width, bar.height)
        visible: false
        live: true
    }
    FastBlur {
        anchors.fill: parent
        source: beneath
        radius: bar.appearance.blurRadius
        visible: bar.appearance.backgroundBlur && bar.page !== null
    }
    Rectangle {
        anchors.fill: parent
        color: bar.appearance.backgroundColor
    }
    Rectangle {
        objectName: "navigationBarHairline"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.bottom
        height: 1 / Math.max(1, Screen.devicePixelRatio)
        color: bar.appearance.shadowColor
    }

    Item {
        id: backButton
        objectName: "navigationBackButton"
        visible: bar.canGoBack
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Theme.navigationBarHeight
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Back")
        Accessible.onPressAction: bar.stack.pop()
        Keys.onReturnPressed: bar.stack.pop()
        Keys.onSpacePressed: bar.stack.pop()

        Image {
            anchors.centerIn: parent
            source: "back-arrow.svg"
            sourceSize: Qt.size(13, 21)
            opacity: backArea.pressed ? 0.3 : 1
        }
        MouseArea {
            id: backArea
            anchors.fill: parent
            onClicked: bar.stack.pop()
        }
    }

    Loader {
        anchors.left: bar.canGoBack ? backButton.right : parent.left
        anchors.leftMargin: bar.canGoBack ? 0 : 16
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: bar.page ? bar.page.leadingBarItem : null
    }

    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "navigationTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * 96)
        text: bar.page ? bar.page.title : ""
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
        color: "black"
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }

    Loader {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: bar.page ? bar.page.trailingBarItem : null
    }
}
