// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The platform's rating sheet: five stars and "Not now" over a dimmed screen. Picking a rating opens
// the application's page in the software centre; either answer closes the sheet.
Item {
    id: prompt

    // The StoreReview that presented this sheet; receives the answer.
    required property QtObject review
    required property string appName
    property int rating: 0

    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Rate %1").arg(prompt.appName)
    // It takes the keyboard focus when shown: "Not now", which a stray Enter cannot turn into a rating.
    Component.onCompleted: Qt.callLater(() => notNowButton.forceActiveFocus(Qt.OtherFocusReason))

    // From the keyboard: Tab and Shift+Tab go round the stars and "Not now" only; Escape is "Not now".
    Keys.onEscapePressed: prompt.review.notNow()
    Keys.onTabPressed: focusNext(1)
    Keys.onBacktabPressed: focusNext(-1)
    function focusNext(step) {
        const order = []
        for (let i = 0; i < stars.count; ++i)
            order.push(stars.itemAt(i))
        order.push(notNowButton)
        let at = -1
        for (let j = 0; j < order.length; ++j) {
            if (order[j].activeFocus)
                at = j
        }
        const next = at < 0 ? (step > 0 ? 0 : order.length - 1) : (at + step + order.length) % order.length
        order[next].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        // Swallows taps so nothing beneath reacts while the sheet is up.
        MouseArea {
            anchors.fill: parent
        }
    }

    Rectangle {
        id: card
        objectName: "reviewCard"
        width: Math.min(270, prompt.width - 40)
        height: content.implicitHeight
        anchors.centerIn: parent
        radius: Theme.alertRadius
        color: Theme.alertBackground
        clip: true

        Column {
            id: content
            width: parent.width

            Item {
                width: 1
                height: 20
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
                color: Theme.text
                text: qsTr("Rate %1").arg(prompt.appName)
            }
            Item {
                width: 1
                height: 4
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.footnoteSize
                color: Theme.text
                text: qsTr("Tap a star to rate it in the software centre.")
            }
            Item {
                width: 1
                height: 12
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Repeater {
                    id: stars
                    model: 5
                    delegate: AbstractButton {
                        id: star
                        required property int index
                        objectName: "reviewStar" + (index + 1)
                        width: 36
                        height: 36
                        Accessible.role: Accessible.Button
                        Accessible.name: index === 0 ? qsTr("1 star") : qsTr("%1 stars").arg(index + 1)
                        Accessible.onPressAction: clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        Keys.onTabPressed: prompt.focusNext(1)
                        Keys.onBacktabPressed: prompt.focusNext(-1)
                        background: FocusRing {
                            control: star
                        }
                        contentItem: Image {
                            source: star.index < prompt.rating ? "ReviewStarFilled.svg" : "ReviewStar.svg"
                            sourceSize: Qt.size(30, 30)
                            fillMode: Image.PreserveAspectFit
                        }
                        onClicked: {
                            prompt.rating = index + 1
                            prompt.review.rate(prompt.rating)
                        }
                    }
                }
            }
            Item {
                width: 1
                height: 16
            }
            Rectangle {
                width: parent.width
                height: 1
                color: "#3c3c4349"
            }
            AbstractButton {
                id: notNowButton
                objectName: "reviewNotNow"
                width: parent.width
                height: 44
                Accessible.role: Accessible.Button
                Accessible.name: notNowText.text
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onTabPressed: prompt.focusNext(1)
                Keys.onBacktabPressed: prompt.focusNext(-1)
                background: Rectangle {
                    color: notNowButton.pressed || notNowButton.visualFocus ? Theme.alertButtonPressed : "transparent"
                }
                contentItem: Text {
                    id: notNowText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.bodySize
                    color: Theme.accent
                    text: qsTr("Not now")
                }
                onClicked: prompt.review.notNow()
            }
        }
    }
}
