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
    readonly property bool busy: sheet.runningActivity !== "" || sheet.updating
    readonly property bool isArchive: /\.zip$/i.test(fileName)
    // The formats' list shows in place of the targets while the Format row is open.
    property bool choosingFormat: false
    readonly property var currentFormat: {
        for (let i = 0; i < sheet.formats.length; ++i) {
            if (sheet.formats[i].id === sheet.formatId)
                return sheet.formats[i]
        }
        return null
    }

    // From the keyboard: Tab and Shift+Tab go round the targets and Cancel only.
    function focusNext(step) {
        const order = []
        if (formatRow.visible && formatRow.enabled)
            order.push(formatRow)
        for (let f = 0; f < formatChoices.count; ++f)
            order.push(formatChoices.itemAt(f))
        for (const row of [photosRow, duplicatesRow]) {
            if (row.visible && row.control.enabled)
                order.push(row.control)
        }
        if (updateRow.visible)
            order.push(updateCancel)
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
                                text: root.isArchive ? "ZIP" : "VCF"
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
                                text: root.isArchive ? qsTr("vCard files, one per contact") : qsTr("vCard file")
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
                            // What the format did: duplicates left out, properties kept as X-.
                            Text {
                                objectName: "shareSheetFormatNote"
                                visible: text !== ""
                                width: parent.width
                                text: root.sheet.formatNote
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.footnoteSize
                                color: Theme.gray
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            // "2 possible duplicates"; a tap shows the pairs.
                            Text {
                                id: duplicatesText
                                objectName: "shareSheetDuplicates"
                                property bool expanded: false
                                visible: text !== ""
                                width: parent.width
                                text: root.sheet.duplicatesNote
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.footnoteSize
                                font.underline: !expanded
                                color: Theme.accent
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                Accessible.description: qsTr("Shows the contacts that may be the same person")
                                Accessible.onPressAction: expanded = !expanded
                                TapHandler {
                                    onTapped: duplicatesText.expanded = !duplicatesText.expanded
                                }
                            }
                            Text {
                                objectName: "shareSheetDuplicatesDetail"
                                visible: duplicatesText.expanded && text !== ""
                                width: parent.width
                                text: root.sheet.duplicatesDetail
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


                    // The export's choices: the format (its list opens in place of the targets)
                    // and the photos, with the file's size each way.
                    Item {
                        id: formatRow
                        objectName: "shareSheetFormatRow"
                        visible: root.sheet.formats.length > 0
                        width: actions.width
                        height: visible ? 50 : 0
                        enabled: !root.busy
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Format: %1").arg(formatValue.text)
                        Accessible.onPressAction: root.choosingFormat = !root.choosingFormat
                        Keys.onSpacePressed: root.choosingFormat = !root.choosingFormat
                        Keys.onReturnPressed: root.choosingFormat = !root.choosingFormat
                        Keys.onTabPressed: root.focusNext(1)
                        Keys.onBacktabPressed: root.focusNext(-1)
                        Rectangle {
                            anchors.fill: parent
                            color: formatArea.pressed || formatRow.activeFocus ? Theme.mediumFill : "transparent"
                        }
                        Text {
                            id: formatTitle
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Format")
                            font.pixelSize: Theme.bodySize
                            color: formatRow.enabled ? "black" : Theme.gray
                        }
                        Text {
                            id: formatValue
                            objectName: "shareSheetFormatValue"
                            anchors.left: formatTitle.right
                            anchors.leftMargin: 12
                            anchors.right: chevron.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideRight
                            text: root.currentFormat ? root.currentFormat.label : ""
                            font.pixelSize: Theme.bodySize
                            color: Theme.gray
                        }
                        Text {
                            id: chevron
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.choosingFormat ? "\u2304" : "\u203a"
                            font.pixelSize: Theme.bodySize + 4
                            color: Theme.gray
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.right: parent.right
                            height: 1
                            color: Theme.mediumFill
                        }
                        MouseArea {
                            id: formatArea
                            anchors.fill: parent
                            onClicked: root.choosingFormat = !root.choosingFormat
                        }
                    }

                    Repeater {
                        id: formatChoices
                        model: root.choosingFormat ? root.sheet.formats : []
                        delegate: Item {
                            id: choice
                            required property var modelData
                            required property int index
                            readonly property bool current: modelData.id === root.sheet.formatId
                            objectName: "shareSheetFormat:" + modelData.id
                            width: actions.width
                            height: Math.max(50, choiceColumn.implicitHeight + 16)
                            activeFocusOnTab: true
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.label
                            Accessible.description: modelData.subtitle
                            Accessible.checkable: true
                            Accessible.checked: current
                            Accessible.onPressAction: choice.pick()
                            Keys.onSpacePressed: choice.pick()
                            Keys.onReturnPressed: choice.pick()
                            Keys.onTabPressed: root.focusNext(1)
                            Keys.onBacktabPressed: root.focusNext(-1)
                            // The list closes last: closing it destroys this row.
                            function pick() {
                                const sheet = root.sheet
                                const sheetRoot = root
                                sheet.chooseExport(modelData.id, sheet.photos, sheet.keepDuplicates)
                                if (activeFocus)
                                    formatRow.forceActiveFocus(Qt.OtherFocusReason)
                                sheetRoot.choosingFormat = false
                            }
                            Rectangle {
                                anchors.fill: parent
                                color: choiceArea.pressed || choice.activeFocus ? Theme.mediumFill : "transparent"
                            }
                            Column {
                                id: choiceColumn
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                anchors.right: check.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    width: parent.width
                                    text: choice.modelData.label
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.bodySize
                                }
                                Text {
                                    visible: text !== ""
                                    width: parent.width
                                    text: choice.modelData.subtitle
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.footnoteSize
                                    color: Theme.gray
                                }
                            }
                            Text {
                                id: check
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: choice.current ? "\u2713" : ""
                                font.pixelSize: Theme.bodySize
                                font.weight: Font.DemiBold
                                color: Theme.accent
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                anchors.right: parent.right
                                height: 1
                                color: Theme.mediumFill
                            }
                            MouseArea {
                                id: choiceArea
                                anchors.fill: parent
                                onClicked: choice.pick()
                            }
                        }
                    }

                    ChoiceSwitchRow {
                        id: photosRow
                        objectName: "shareSheetPhotosRow"
                        sheet: root.sheet
                        visible: root.sheet.formats.length > 0 && !root.choosingFormat
                        enabled: !root.busy
                        width: actions.width
                        value: root.sheet.photos
                        title: qsTr("Photos")
                        detail: root.sheet.sizeWithPhotos === "" ? ""
                                : qsTr("%1 with photos · %2 without").arg(root.sheet.sizeWithPhotos)
                                                                    .arg(root.sheet.sizeWithoutPhotos)
                        switchName: "shareSheetPhotosSwitch"
                        detailName: "shareSheetPhotoSizes"
                        onSwitched: checked => root.sheet.chooseExport(root.sheet.formatId, checked,
                                                                       root.sheet.keepDuplicates)
                        onFocusStep: step => root.focusNext(step)
                    }

                    // Exact duplicates are left out unless kept; the switch shows once the
                    // export has found some, and stays while they are kept.
                    ChoiceSwitchRow {
                        id: duplicatesRow
                        objectName: "shareSheetKeepDuplicatesRow"
                        sheet: root.sheet
                        visible: root.sheet.formats.length > 0 && !root.choosingFormat
                                 && (root.sheet.exactDuplicates > 0 || root.sheet.keepDuplicates)
                        enabled: !root.busy
                        width: actions.width
                        value: root.sheet.keepDuplicates
                        title: qsTr("Keep exact duplicates")
                        detail: qsTr("Copies that differ only in ID, revision or source app")
                        switchName: "shareSheetKeepDuplicatesSwitch"
                        detailName: "shareSheetKeepDuplicatesDetail"
                        onSwitched: checked => root.sheet.chooseExport(root.sheet.formatId, root.sheet.photos,
                                                                       checked)
                        onFocusStep: step => root.focusNext(step)
                    }

                    // A new export for the choices, once it takes a while: its progress, Cancel.
                    Item {
                        id: updateRow
                        objectName: "shareSheetUpdate"
                        visible: root.sheet.updating && root.sheet.updateProgressVisible
                        width: actions.width
                        height: visible ? 64 : 0
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: root.sheet.updateProgressText
                        Text {
                            objectName: "shareSheetUpdateText"
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.right: updateCancel.left
                            anchors.rightMargin: 8
                            y: 12
                            text: root.sheet.updateProgressText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.subheadlineSize
                        }
                        Rectangle {
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.right: updateCancel.left
                            anchors.rightMargin: 8
                            y: 40
                            height: 6
                            radius: 3
                            color: Theme.lightFill
                            Rectangle {
                                objectName: "shareSheetUpdateFill"
                                height: parent.height
                                radius: parent.radius
                                color: Theme.accent
                                width: parent.width * Math.min(1, root.sheet.updateProgress)
                            }
                        }
                        AbstractButton {
                            id: updateCancel
                            objectName: "shareSheetUpdateCancel"
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            height: 44
                            width: updateCancelText.implicitWidth + 16
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: updateCancelText.text
                            Accessible.onPressAction: clicked()
                            Keys.onReturnPressed: clicked()
                            Keys.onSpacePressed: clicked()
                            onClicked: root.sheet.cancelUpdate()
                            Keys.onTabPressed: root.focusNext(1)
                            Keys.onBacktabPressed: root.focusNext(-1)
                            contentItem: Text {
                                id: updateCancelText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: qsTr("Cancel")
                                font.pixelSize: Theme.bodySize
                                color: Theme.accent
                            }
                            background: FocusRing {
                                implicitWidth: 0
                                implicitHeight: 0
                                radius: 6
                                control: updateCancel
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
                        model: root.choosingFormat ? [] : root.sheet.activities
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
        // The first target, where a share starts; the export's choices are a Shift+Tab away.
        for (let i = 0; i < targets.count; ++i) {
            if (targets.itemAt(i).enabled) {
                targets.itemAt(i).forceActiveFocus(Qt.TabFocusReason)
                return
            }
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
