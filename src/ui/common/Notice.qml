// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo

// A short notice near the bottom of the window. It fades in, stays `shownMs` and fades out, then
// goes away; a new text shown meanwhile replaces the old one and starts the time again.
Item {
    id: notice

    property int shownMs: 3000
    property string text

    function show(newText) {
        text = newText
        hideTimer.restart()
        bubble.opacity = 1
    }

    objectName: "notice"
    anchors.fill: parent
    enabled: false // takes no input: taps go to what lies beneath

    Rectangle {
        id: bubble
        objectName: "noticeBubble"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        width: Math.min(label.implicitWidth + 40, notice.width - 48)
        height: label.implicitHeight + 24
        radius: height / 2 > 22 ? 22 : height / 2
        color: "#e6333333"
        opacity: 0
        // Shown only while it can be seen: its appearing is what screen readers announce.
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
        onOpacityChanged: if (opacity === 0 && !hideTimer.running) notice.destroy()

        Accessible.role: Accessible.Notification
        Accessible.name: notice.text

        Text {
            id: label
            objectName: "noticeText"
            anchors.centerIn: parent
            width: bubble.width - 40
            text: notice.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: Theme.subheadlineSize
            font.weight: Font.Medium
        }
    }

    Timer {
        id: hideTimer
        interval: notice.shownMs
        onTriggered: bubble.opacity = 0
    }
}
