// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The share sheet's screen: a bottom sheet on a phone, a popover pointing at `sourceRect` on a
// tablet. A tap outside it cancels. An error shows above the sheet, so that no row moves under a
// finger; it says what happened in plain words, with the technical detail on request.
Item {
    id: root

    required property ShareSheet sheet
    property bool popover: false
    property rect sourceRect: Qt.rect(width / 2, height / 2, 0, 0)

    objectName: "shareSheet"
    anchors.fill: parent

    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Share %1").arg(fileName)

    readonly property string fileName: sheet.items.length > 0
        ? decodeURIComponent(sheet.items[0].toString().replace(/^.*\//, "")) : ""
    readonly property bool busy: sheet.runningActivity !== ""

    // From the keyboard: Tab and Shift+Tab go round the targets and Cancel only.
    function focusNext(step) {
        const order = []
        for (let i = 0; i < targets.count; ++i) {
            if (targets.itemAt(i).enabled)
                order.push(targets.itemAt(i))
        }
        if (cancelButton.visible)
            order.push(cancelButton)
        if (order.length === 0)
            return
        let at = -1
        for (let j = 0; j < order.length; ++j) {
            if (order[j].activeFocus)
                at = j
        }
        const next = at < 0 ? (step > 0 ? 0 : order.length - 1) : (at + step + order.length) % order.length
        order[next].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    Keys.onTabPressed: focusNext(1)
    Keys.onBacktabPressed: focusNext(-1)

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: "black"
        opacity: root.popover ? 0.1 : 0.25
        MouseArea {
            objectName: "shareSheetBackdrop"
            anchors.fill: parent
            onClicked: root.sheet.cancel()
        }
    }

    // The popover's arrow: its tip sits on the source rectangle's centre.
    Rectangle {
        visible: root.popover
        width: 18
        height: 18
        rotation: 45
        color: Theme.groupedBackground
        x: root.sourceRect.x + root.sourceRect.width / 2 - width / 2
        y: root.sourceRect.y + root.sourceRect.height / 2 + 4
    }

    // On a phone the sheet stands on a tray of its own: nothing of the screen beneath shows
    // between its card and Cancel.
    Rectangle {
        objectName: "shareSheetTray"
        visible: !root.popover
        x: 0
        y: panel.y - 8
        width: root.width
        height: root.height - y + radius
        radius: Theme.cardRadius
        color: Theme.lightFill
        MouseArea { anchors.fill: parent }
    }

    // The last error, above the sheet.
    Rectangle {
        id: errorCard
        objectName: "shareSheetErrorCard"
        visible: root.sheet.errorText !== ""
        property bool detailShown: false
        x: panel.x
        y: panel.y - height - (root.popover ? 8 : 16)
        width: panel.width
        height: errorColumn.implicitHeight
        radius: Theme.sheetGroupRadius
        color: "#fff2f1"
        border.color: "#f5c6c3"
        onVisibleChanged: detailShown = false
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.sheet.errorText
        Accessible.description: detailShown ? root.sheet.errorDetail : ""

        Column {
            id: errorColumn
            width: parent.width
            topPadding: 10
            bottomPadding: 6
            Text {
                objectName: "shareSheetError"
                width: parent.width
                leftPadding: 16
                rightPadding: 16
                text: root.sheet.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.Medium
                color: Theme.error
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "shareSheetErrorDetail"
                visible: errorCard.detailShown
                width: parent.width
                leftPadding: 16
                rightPadding: 16
                topPadding: 4
                text: root.sheet.errorDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.captionSize
                font.family: "monospace"
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: detailButton
                objectName: "shareSheetErrorDetailButton"
                visible: root.sheet.errorDetail !== ""
                leftPadding: 16
                rightPadding: 16
                topPadding: 6
                bottomPadding: 6
                activeFocusOnTab: true
                text: errorCard.detailShown ? qsTr("Hide details") : qsTr("Details")
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onSpacePressed: clicked()
                Keys.onTabPressed: root.focusNext(1)
                Keys.onBacktabPressed: root.focusNext(-1)
                onClicked: errorCard.detailShown = !errorCard.detailShown
                background: FocusRing {
                    implicitWidth: 0
                    implicitHeight: 0
                    radius: 6
                    control: detailButton
                }
                contentItem: Text {
                    text: detailButton.text
                    font.pixelSize: Theme.footnoteSize
                    color: Theme.accent
                }
            }
        }
    }

    Item {
        id: panel
        objectName: "shareSheetPanel"

        width: root.popover ? 340 : Math.min(root.width - 16, 500)
        height: column.implicitHeight
        x: root.popover
            ? Math.max(8, Math.min(root.width - width - 8, root.sourceRect.x + root.sourceRect.width / 2 - width / 2))
            : (root.width - width) / 2
        y: root.popover
            ? Math.min(root.height - height - 8, root.sourceRect.y + root.sourceRect.height / 2 + 12)
            : root.height - height - 8

        // Taps on the panel stay on the panel.
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            width: parent.width
            spacing: 8

            Rectangle {
                width: parent.width
                height: actions.implicitHeight
                radius: Theme.sheetGroupRadius
                color: Theme.groupedBackground
                clip: true

                Column {
                    id: actions
                    width: parent.width

                    // What is being shared.
                    Item {
                        width: parent.width
                        height: Math.max(64, titleColumn.implicitHeight + 24)
                        Rectangle {
                            id: fileIcon
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 34
                            height: 40
                            radius: 4
                            color: "white"
                            border.color: Theme.outline
                            Text {
                                anchors.centerIn: parent
                                text: "VCF"
                                font.pixelSize: 10
                                font.weight: Font.Bold
                                color: Theme.gray
                            }
                        }
                        Column {
                            id: titleColumn
                            anchors.left: fileIcon.right
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "shareSheetFileName"
                                width: parent.width
                                text: root.fileName
                                font.pixelSize: Theme.subheadlineSize
                                font.weight: Font.DemiBold
                                elide: Text.ElideMiddle
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width
                                text: qsTr("vCard file")
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.gray
                            }
                            // What the file holds: "100,000 contacts · 51.5 MB · checked".
                            Text {
                                objectName: "shareSheetSummary"
                                visible: text !== ""
                                width: parent.width
                                text: root.sheet.summary
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.gray
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            // What the file lacks, say contacts left out of it; a tap shows who.
                            Text {
                                id: noteText
                                objectName: "shareSheetNote"
                                property bool expandable: root.sheet.noteDetail !== ""
                                property bool expanded: false
                                visible: text !== ""
                                width: parent.width
                                text: root.sheet.note
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                font.pixelSize: Theme.footnoteSize
                                font.underline: expandable && !expanded
                                color: "#c93400"
                                Accessible.role: expandable ? Accessible.Button : Accessible.StaticText
                                Accessible.name: text
                                Accessible.description: expandable ? qsTr("Shows who was left out") : ""
                                Accessible.onPressAction: expanded = !expanded
                                TapHandler {
                                    enabled: noteText.expandable
                                    onTapped: noteText.expanded = !noteText.expanded
                                }
                            }
                            Text {
                                objectName: "shareSheetNoteDetail"
                                visible: noteText.expanded && text !== ""
                                width: parent.width
                                text: root.sheet.noteDetail
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 8
                                elide: Text.ElideRight
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.gray
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.mediumFill
                        }
                    }

                    Repeater {
                        id: targets
                        model: root.sheet.activities
                        delegate: Item {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: "shareActivity:" + modelData.type
                            width: actions.width
                            height: 50
                            enabled: !root.busy
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.title
                            Accessible.onPressAction: if (enabled) root.sheet.perform(modelData.type)
                            Accessible.focusable: true
                            activeFocusOnTab: true
                            Keys.onSpacePressed: root.sheet.perform(modelData.type)
                            Keys.onReturnPressed: root.sheet.perform(modelData.type)
                            Keys.onEnterPressed: root.sheet.perform(modelData.type)
                            Keys.onTabPressed: root.focusNext(1)
                            Keys.onBacktabPressed: root.focusNext(-1)

                            Rectangle {
                                anchors.fill: parent
                                color: rowArea.pressed || row.activeFocus ? Theme.mediumFill : "transparent"
                            }
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.title
                                font.pixelSize: Theme.bodySize
                                color: row.enabled ? "black" : Theme.gray
                            }
                            BusyIndicatorDots {
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                running: root.sheet.runningActivity === row.modelData.type
                            }
                            Rectangle {
                                visible: row.index < root.sheet.activities.length - 1
                                anchors.bottom: parent.bottom
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                anchors.right: parent.right
                                height: 1
                                color: Theme.mediumFill
                            }
                            MouseArea {
                                id: rowArea
                                anchors.fill: parent
                                onClicked: root.sheet.perform(row.modelData.type)
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: cancelButton
                objectName: "shareCancelButton"
                visible: !root.popover
                width: parent.width
                height: 56
                radius: Theme.sheetGroupRadius
                color: cancelArea.pressed ? Theme.lightFill : "white"
                Accessible.role: Accessible.Button
                Accessible.name: cancelText.text
                Accessible.onPressAction: root.sheet.cancel()
                Accessible.focusable: true
                activeFocusOnTab: true
                Keys.onSpacePressed: root.sheet.cancel()
                Keys.onReturnPressed: root.sheet.cancel()
                Keys.onEnterPressed: root.sheet.cancel()
                Keys.onTabPressed: root.focusNext(1)
                Keys.onBacktabPressed: root.focusNext(-1)
                FocusRing {
                    anchors.fill: parent
                    radius: parent.radius
                    item: cancelButton
                }
                Text {
                    id: cancelText
                    anchors.centerIn: parent
                    text: qsTr("Cancel")
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
                MouseArea {
                    id: cancelArea
                    anchors.fill: parent
                    onClicked: root.sheet.cancel()
                }
            }
        }
    }

    Keys.onEscapePressed: sheet.cancel()
    // The sheet takes the keyboard focus when it opens: its first target, unless something of the
    // sheet (the save dialog) has it by then.
    function takeFocus() {
        const focused = root.Window.activeFocusItem
        for (let item = focused; item; item = item.parent) {
            if (item === root && focused !== root)
                return
        }
        focusNext(1)
    }
    Component.onCompleted: Qt.callLater(root.takeFocus)

    SaveDialog {
        id: saveDialog
        sheet: root.sheet
        onAccepted: file => root.sheet.saveTo(file)
        onRejected: {
            root.sheet.cancelSave()
            root.focusNext(1)
        }
    }

    Connections {
        target: root.sheet
        function onSaveLocationRequested(suggestedFile) {
            saveDialog.open(suggestedFile)
        }
    }
}
