import QtQuick
import QtQuick.Dialogs
import Pellumo

// The share sheet's screen: a bottom sheet on a phone, a popover pointing at `sourceRect` on a
// tablet. A tap outside it cancels.
Item {
    id: root

    required property ShareSheet sheet
    property bool popover: false
    property rect sourceRect: Qt.rect(width / 2, height / 2, 0, 0)

    objectName: "shareSheet"
    anchors.fill: parent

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
        color: "#f2f2f7"
        x: root.sourceRect.x + root.sourceRect.width / 2 - width / 2
        y: root.sourceRect.y + root.sourceRect.height / 2 + 4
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
                radius: 13
                color: "#f2f2f7"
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
                            border.color: "#c7c7cc"
                            Text {
                                anchors.centerIn: parent
                                text: "VCF"
                                font.pixelSize: 10
                                font.weight: Font.Bold
                                color: "#8e8e93"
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
                                objectName: "shareSheetFileName"
                                width: parent.width
                                text: root.fileName
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                elide: Text.ElideMiddle
                            }
                            Text {
                                width: parent.width
                                text: qsTr("vCard file")
                                font.pixelSize: 13
                                color: "#8e8e93"
                            }
                            // What the file lacks, say contacts left out of it.
                            Text {
                                objectName: "shareSheetNote"
                                visible: text !== ""
                                width: parent.width
                                text: root.sheet.note
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                color: "#c93400"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: "#d1d1d6"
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
                                color: rowArea.pressed || row.activeFocus ? "#d1d1d6" : "transparent"
                            }
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.title
                                font.pixelSize: 17
                                color: row.enabled ? "black" : "#8e8e93"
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
                                color: "#d1d1d6"
                            }
                            MouseArea {
                                id: rowArea
                                anchors.fill: parent
                                onClicked: root.sheet.perform(row.modelData.type)
                            }
                        }
                    }

                    Text {
                        objectName: "shareSheetError"
                        visible: root.sheet.errorText !== ""
                        width: parent.width
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 8
                        bottomPadding: 10
                        text: root.sheet.errorText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: "#ff3b30"
                    }
                }
            }

            Rectangle {
                id: cancelButton
                objectName: "shareCancelButton"
                visible: !root.popover
                width: parent.width
                height: 56
                radius: 13
                color: cancelArea.pressed ? "#e5e5ea" : "white"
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
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: "#007aff"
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
    Component.onCompleted: forceActiveFocus()

    FileDialog {
        id: saveDialog
        objectName: "shareSaveDialog"
        title: qsTr("Save Contacts")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("vCard files (*.vcf)"), qsTr("All files (*)")]
        onAccepted: root.sheet.saveTo(selectedFile)
        onRejected: root.sheet.cancelSave()
    }

    Connections {
        target: root.sheet
        function onSaveLocationRequested(suggestedFile) {
            const folder = suggestedFile.toString().replace(/\/[^\/]*$/, "")
            saveDialog.currentFolder = folder
            saveDialog.selectedFile = suggestedFile
            saveDialog.open()
        }
    }
}
