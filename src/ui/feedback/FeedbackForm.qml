// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import Pellumo

// Asks the user whether they like the app. Takes one answer and calls the matching action; it
// never closes itself (whoever presented it dismisses it).
Item {
    id: form

    required property FeedbackFormActions actions
    // The coordinator that presented the form: the shared one, which the screens beneath it have too.
    required property PopupCoordinator popupCoordinator

    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Enjoying %1?").arg(form.actions.appName)
    // It takes the keyboard focus when shown: the first answer.
    Component.onCompleted: Qt.callLater(() => positive.forceActiveFocus(Qt.OtherFocusReason))

    // From the keyboard: Tab and Shift+Tab go between the two answers only. Escape does nothing:
    // the form has no "cancel", and neither answer is what a user who presses Escape means.
    Keys.onTabPressed: positive.forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: negative.forceActiveFocus(Qt.BacktabFocusReason)
    function otherAnswer(from, reason) {
        (from === positive ? negative : positive).forceActiveFocus(reason)
    }

    // The screen beneath stays visible through a light dimming.
    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
    }

    component AnswerButton: Rectangle {
        id: answerButton
        property string text
        property bool primary: false
        signal activated()

        Layout.fillWidth: true
        implicitHeight: 48
        radius: 12
        color: primary ? Theme.accent : Theme.secondaryFill
        opacity: !enabled ? 0.5 : area.pressed ? 0.7 : 1
        border.width: activeFocus ? 2 : 0
        border.color: primary ? Theme.accentBorder : Theme.gray
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: if (enabled) activated()
        // Tab and Shift+Tab: to the other answer.
        Keys.onTabPressed: form.otherAnswer(answerButton, Qt.TabFocusReason)
        Keys.onBacktabPressed: form.otherAnswer(answerButton, Qt.BacktabFocusReason)
        Keys.onReturnPressed: if (enabled) activated()
        Keys.onEnterPressed: if (enabled) activated()
        Keys.onSpacePressed: if (enabled) activated()

        Text {
            anchors.centerIn: parent
            text: answerButton.text
            color: answerButton.primary ? "white" : Theme.accent
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: answerButton.activated()
        }
    }

    Rectangle {
        objectName: "feedbackCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 340)
        height: column.implicitHeight + 48
        radius: 20
        color: "white"

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 24
            spacing: 12

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "feedbackTitle"
                Layout.fillWidth: true
                text: qsTr("Enjoying %1?").arg(form.actions.appName)
                font.pixelSize: Theme.titleSize
                font.weight: Font.Bold
                color: "black"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                text: qsTr("Your answer helps us make %1 better.").arg(form.actions.appName)
                font.pixelSize: Theme.subheadlineSize
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            AnswerButton {
                id: positive
                objectName: "positiveAnswer"
                primary: true
                text: qsTr("Yes, I like it")
                enabled: !form.actions.answered
                onActivated: form.actions.answerPositive()
            }
            AnswerButton {
                id: negative
                objectName: "negativeAnswer"
                text: qsTr("Not really")
                enabled: !form.actions.answered
                onActivated: form.actions.answerNegative()
            }
        }
    }
}
