// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The platform's page for one application's permissions: a Contacts switch. Leaving it returns to
// the application.
Rectangle {
    id: page
    objectName: "appPermissionsPage"
    color: Theme.groupedBackground

    required property QtObject access
    required property string appName
    // The platform's raw status: 0 not determined, 1 restricted, 2 denied, 3 authorized, 4 limited.
    property int status: 0
    readonly property bool restricted: status === 1

    // From the keyboard: Tab and Shift+Tab go between Back and the switch only; Escape goes back.
    Keys.onEscapePressed: page.access.leavePermissionsPage()
    Keys.onTabPressed: focusNext(1)
    Keys.onBacktabPressed: focusNext(-1)
    function focusNext(step) {
        const order = contactsSwitch.enabled ? [back, contactsSwitch] : [back]
        let at = -1
        for (let j = 0; j < order.length; ++j) {
            if (order[j].activeFocus)
                at = j
        }
        const next = at < 0 ? (step > 0 ? 0 : order.length - 1) : (at + step + order.length) % order.length
        order[next].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // Every tap lands on the page, not on the screen beneath.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        id: header
        width: parent.width
        height: 52
        color: "#f9f9f9"

        AbstractButton {
            id: back
            objectName: "permissionsBack"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 52
            height: 44
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Back")
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Keys.onTabPressed: page.focusNext(1)
            Keys.onBacktabPressed: page.focusNext(-1)
            background: FocusRing {
                control: back
            }
            onClicked: page.access.leavePermissionsPage()
            contentItem: Text {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 34
                color: back.down ? "#80007aff" : Theme.accent
                text: "‹"
            }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.centerIn: parent
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            color: Theme.text
            text: page.appName
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.separator
        }
    }

    Column {
        anchors.top: header.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        spacing: 6

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            leftPadding: 16
            font.pixelSize: Theme.footnoteSize
            color: Theme.footnoteText
            text: qsTr("ALLOW %1 TO ACCESS").arg(page.appName.toUpperCase())
        }
        Rectangle {
            width: parent.width
            height: 48
            radius: Theme.cellRadius
            color: "#ffffff"

            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: Theme.bodySize
                color: page.restricted ? Theme.gray : Theme.text
                text: qsTr("Contacts")
            }
            Switch {
                id: contactsSwitch
                objectName: "contactsSwitch"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                enabled: !page.restricted
                checked: page.status === 3 || page.status === 4
                Accessible.name: qsTr("Contacts")
                Accessible.checkable: true
                Accessible.checked: checked
                function flip() {
                    toggle()
                    toggled()
                }
                Keys.onReturnPressed: flip()
                Keys.onEnterPressed: flip()
                Accessible.onToggleAction: flip()
                Accessible.onPressAction: flip()
                Keys.onTabPressed: page.focusNext(1)
                Keys.onBacktabPressed: page.focusNext(-1)
                width: 51
                height: 31
                padding: 0
                contentItem: Item {}
                indicator: Rectangle {
                    implicitWidth: 51
                    implicitHeight: 31
                    radius: height / 2
                    color: contactsSwitch.checked ? Theme.switchOn : Theme.secondaryFill
                    opacity: contactsSwitch.enabled ? 1 : 0.5
                    Behavior on color { ColorAnimation { duration: 150 } }
                    FocusRing {
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: height / 2
                        control: contactsSwitch
                    }

                    Rectangle {
                        width: 27
                        height: 27
                        radius: height / 2
                        y: 2
                        x: contactsSwitch.checked ? parent.width - width - 2 : 2
                        color: "#ffffff"
                        border.color: "#1f000000"
                        Behavior on x { NumberAnimation { duration: 150 } }
                    }
                }
                onToggled: {
                    page.status = checked ? 3 : 2
                    page.access.chooseStatus(page.status)
                }
            }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "permissionsNote"
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            wrapMode: Text.Wrap
            font.pixelSize: Theme.footnoteSize
            color: Theme.footnoteText
            text: {
                switch (page.status) {
                case 1: return qsTr("Access to contacts is restricted on this device and cannot be changed here.")
                case 3: return qsTr("%1 can read your contacts.").arg(page.appName)
                case 4: return qsTr("%1 can read some of your contacts.").arg(page.appName)
                default: return qsTr("%1 cannot read your contacts.").arg(page.appName)
                }
            }
        }
    }
}
