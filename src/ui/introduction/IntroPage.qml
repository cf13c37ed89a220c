// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Pellumo

// The layout that the three introduction pages share: gradient, illustration, optional dimming,
// and a card at the bottom with title, description and one button.
Item {
    id: page

    // Gradient stops for the background and the button.
    property var colors: []
    property url image
    property real imageOpacity: 1
    property bool dimmed: false
    property string title
    property string description
    property string buttonText
    // Set while a later page lies over this one: its button is out of reach of the keyboard and
    // of assistive technology, as it is out of sight.
    property bool covered: false
    // Whether the last press came from the keyboard (the next page then takes the focus).
    property bool pressedFromKeyboard: false

    signal buttonPress()

    function keyPress() {
        pressedFromKeyboard = true
        buttonPress()
    }
    function focusButton() {
        button.forceActiveFocus(Qt.TabFocusReason)
    }

    DiagonalGradient {
        anchors.fill: parent
        colors: page.colors
    }

    Image {
        objectName: "illustration"
        anchors.fill: parent
        source: page.image
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(Math.max(1, width) * Screen.devicePixelRatio, Math.max(1, height) * Screen.devicePixelRatio)
        opacity: page.imageOpacity
        smooth: true
    }

    Rectangle {
        objectName: "dimming"
        anchors.fill: parent
        visible: page.dimmed
        color: "black"
        opacity: 0.15
    }

    component Shadow: DropShadow {
        horizontalOffset: 0
        verticalOffset: 0
        radius: 8
        samples: 17
        color: Qt.rgba(0, 0, 0, 0.33)
        transparentBorder: true
    }

    Item {
        id: card
        objectName: "card"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: Math.min(220, page.height)

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8

            Item {
                Layout.fillWidth: true
                implicitHeight: titleText.implicitHeight
                Shadow {
                    anchors.fill: titleText
                    source: titleText
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Accessible.ignored: page.covered
                    id: titleText
                    objectName: "title"
                    anchors.fill: parent
                    text: page.title
                    color: "white"
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.Black
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 11
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Item {
                Layout.fillHeight: true
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: descriptionText.implicitHeight
                Shadow {
                    anchors.fill: descriptionText
                    source: descriptionText
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Accessible.ignored: page.covered
                    id: descriptionText
                    objectName: "description"
                    anchors.fill: parent
                    text: page.description
                    color: "white"
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            Item {
                Layout.fillHeight: true
            }

            Item {
                id: button
                objectName: "button"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.maximumWidth: 250
                Layout.maximumHeight: 60
                Layout.preferredWidth: 250
                Layout.preferredHeight: 60
                Layout.minimumHeight: 0
                enabled: !page.covered
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: page.buttonText
                Accessible.focusable: true
                Accessible.ignored: page.covered
                Accessible.onPressAction: page.buttonPress()
                Keys.onReturnPressed: page.keyPress()
                Keys.onEnterPressed: page.keyPress()
                Keys.onSpacePressed: page.keyPress()

                Shadow {
                    anchors.fill: label
                    source: label
                }
                Rectangle {
                    id: label
                    anchors.fill: parent
                    radius: Theme.largeButtonRadius
                    gradient: Gradient {
                        GradientStop { position: 0; color: page.colors.length > 0 ? page.colors[0] : "transparent" }
                        GradientStop { position: 1; color: page.colors.length > 1 ? page.colors[page.colors.length - 1] : "transparent" }
                    }
                    opacity: buttonArea.pressed ? 0.75 : 1
                    border.width: button.activeFocus ? 2 : 0
                    border.color: "white"

                    Text {
                        objectName: "buttonText"
                        anchors.fill: parent
                        text: page.buttonText
                        color: "white"
                        font.pixelSize: 26
                        font.weight: Font.ExtraBold
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 13
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                MouseArea {
                    id: buttonArea
                    anchors.fill: parent
                    onClicked: page.buttonPress()
                }
            }
        }
    }
}
