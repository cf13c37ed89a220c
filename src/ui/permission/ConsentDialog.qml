// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The platform's consent dialog: asks once whether an application may read the address book, with
// the application's own explanation. The answer goes to the ContactsAccess that presented it.
Item {
    id: dialog

    required property QtObject access
    required property string appName
    required property string explanation

    // An alert for screen readers: its question as its name, its explanation as its description.
    Accessible.role: Accessible.Dialog
    Accessible.name: question.text
    Accessible.description: dialog.explanation
    // It takes the keyboard focus when shown: the choice that changes nothing.
    Component.onCompleted: Qt.callLater(() => choices.itemAt(0).forceActiveFocus(Qt.OtherFocusReason))

    // From the keyboard: Tab and Shift+Tab go round the two choices only, Escape is "Don’t Allow".
    Keys.onEscapePressed: dialog.access.answerConsent(false)
    Keys.onTabPressed: choices.focusNext(1)
    Keys.onBacktabPressed: choices.focusNext(-1)

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea {
            anchors.fill: parent
        }
    }

    Rectangle {
        id: card
        objectName: "consentCard"
        width: Math.min(270, dialog.width - 40)
        height: content.implicitHeight
        anchors.centerIn: parent
        radius: Theme.alertRadius
        color: Theme.alertBackground
        clip: true

        Column {
            id: content
            width: parent.width

            Item { width: 1; height: 20 }
            Text {
                id: question
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
                color: Theme.text
                text: qsTr("“%1” would like to access your contacts").arg(dialog.appName)
            }
            Item { width: 1; height: 6 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "consentExplanation"
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.footnoteSize
                color: Theme.text
                text: dialog.explanation
            }
            Item { width: 1; height: 20 }
            Rectangle { width: parent.width; height: 1; color: Theme.separator }
            Row {
                width: parent.width
                height: 44

                Repeater {
                    id: choices
                    function focusNext(step) {
                        let at = -1
                        for (let i = 0; i < count; ++i) {
                            if (itemAt(i).activeFocus)
                                at = i
                        }
                        const next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count
                        itemAt(next).forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    }
                    model: [
                        { name: "consentDeny", label: qsTr("Don’t Allow"), granted: false },
                        { name: "consentAllow", label: qsTr("Allow"), granted: true }
                    ]
                    delegate: AbstractButton {
                        id: choice
                        required property var modelData
                        required property int index
                        objectName: modelData.name
                        width: card.width / 2
                        height: 44
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Accessible.onPressAction: clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        Keys.onTabPressed: choices.focusNext(1)
                        Keys.onBacktabPressed: choices.focusNext(-1)
                        onClicked: dialog.access.answerConsent(modelData.granted)
                        background: Rectangle {
                            color: choice.down || choice.visualFocus ? "#dcdcdc" : "transparent"
                            Rectangle {
                                visible: choice.index === 0
                                anchors.right: parent.right
                                width: 1
                                height: parent.height
                                color: Theme.separator
                            }
                        }
                        contentItem: Text {
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Theme.bodySize
                            font.weight: choice.modelData.granted ? Font.DemiBold : Font.Normal
                            color: Theme.accent
                            text: choice.modelData.label
                        }
                    }
                }
            }
        }
    }
}
