// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The usage-data consent switch with its explanation and a link to the privacy policy.
Item {
    id: cell

    // Bound to the model's value; the switch asks for changes through usageDataEnabledEdited().
    property bool usageDataEnabled
    property string appName
    // Emitted each time usageDataEnabled changes after the first display, with the new value.
    signal permissionChange(bool value)
    signal seeMoreTapped()
    // The switch was flipped by the user: the owner stores the new value into what usageDataEnabled
    // is bound to (the other half of the two-way binding).
    signal usageDataEnabledEdited(bool value)

    implicitHeight: column.implicitHeight + 22
    implicitWidth: 320

    // The first display makes no call: changes count only once the cell is complete.
    property bool _complete: false
    Component.onCompleted: _complete = true
    onUsageDataEnabledChanged: if (_complete) permissionChange(usageDataEnabled)

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(label.implicitHeight, toggle.implicitHeight)

            Text {
                id: label
                anchors.left: parent.left
                anchors.right: toggle.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Send usage data")
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
                color: "black"
                elide: Text.ElideRight
            }
            Switch {
                id: toggle
                objectName: "usageDataSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: label.text
                Accessible.checkable: true
                Accessible.checked: checked
                padding: 0
                implicitWidth: 51
                implicitHeight: 31
                checked: cell.usageDataEnabled
                onToggled: cell.usageDataEnabledEdited(checked)
                // Space flips it on its own; Enter too.
                function flip() {
                    toggle.toggle()
                    toggle.toggled()
                }
                Keys.onReturnPressed: flip()
                Keys.onEnterPressed: flip()
                Accessible.onToggleAction: flip()
                Accessible.onPressAction: flip()

                // A phone-style switch: a green track when on, a grey one when off, a white knob.
                indicator: Rectangle {
                    implicitWidth: 51
                    implicitHeight: 31
                    x: toggle.leftPadding
                    y: (toggle.height - height) / 2
                    radius: height / 2
                    color: toggle.checked ? Theme.switchOn : Theme.secondaryFill
                    border.width: toggle.checked ? 0 : 1
                    border.color: "#d8d8dc"
                    Behavior on color {
                        ColorAnimation { duration: 150 }
                    }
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
                        opacity: toggle.pressed ? 0.9 : 1
                        Behavior on x {
                            NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
                        }
                    }
                }
                contentItem: Item {}
            }
            // The switch sets `checked` itself when flipped, which would end its binding: keep it
            // following the bound value.
            Binding {
                target: toggle
                property: "checked"
                value: cell.usageDataEnabled
                restoreMode: Binding.RestoreNone
            }
        }

        Column {
            width: parent.width
            spacing: 8

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "usageDataExplanation"
                width: parent.width
                text: qsTr("%1 collects only anonymous data in order to improve the app usage.").arg(cell.appName)
                font.pixelSize: Theme.footnoteSize
                color: "black"
                wrapMode: Text.Wrap
            }
            // Borderless: only the label is the tap target.
            AbstractButton {
                id: seeMore
                objectName: "seeMoreButton"
                padding: 0
                Accessible.name: seeMoreText.text
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                background: FocusRing {
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: 4
                    control: seeMore
                }
                contentItem: Text {
                    id: seeMoreText
                    text: qsTr("See more")
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.accent
                    opacity: seeMore.pressed ? 0.4 : 1
                }
                onClicked: cell.seeMoreTapped()
            }
        }
    }
}
