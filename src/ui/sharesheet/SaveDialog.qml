// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Pellumo

// The share sheet's own save dialog, for desktops without a file-chooser portal: the folders and
// files of one folder to browse, a file name to type, Save and Cancel. A name without an extension
// gets ".vcf" while vCard files are shown; a name that is taken asks once more before replacing.
Item {
    id: dialog

    // The share sheet it saves for: works out the file to write and whether it exists.
    required property ShareSheet sheet
    property url folder
    property alias fileName: nameField.text
    property bool vCardsOnly: true
    // The file name the user confirmed replacing; Save then writes over it.
    property string replacing

    signal accepted(url file)
    signal rejected()

    function open(suggestedFile) {
        const text = suggestedFile.toString()
        folder = text.substring(0, text.lastIndexOf("/"))
        nameField.text = decodeURIComponent(text.substring(text.lastIndexOf("/") + 1))
        replacing = ""
        visible = true
        nameField.forceActiveFocus(Qt.OtherFocusReason)
        // The name without its extension is selected, ready to be typed over.
        const dot = nameField.text.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : nameField.text.length)
    }
    function reject() {
        visible = false
        rejected()
    }
    function accept() {
        const target = sheet.saveTarget(folder, nameField.text, vCardsOnly)
        if (target.toString() === "")
            return
        const name = decodeURIComponent(target.toString().replace(/^.*\//, ""))
        if (sheet.isExistingFile(target) && replacing !== name) {
            replacing = name
            return
        }
        visible = false
        accepted(target)
    }
    function enter(url) {
        folder = url
        replacing = ""
    }

    objectName: "saveDialog"
    anchors.fill: parent
    visible: false

    Accessible.role: Accessible.Dialog
    Accessible.name: titleText.text
    Keys.onEscapePressed: reject()

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        // Nothing beneath reacts while the dialog is up.
        MouseArea {
            anchors.fill: parent
        }
    }

    Rectangle {
        id: card
        objectName: "saveDialogCard"
        anchors.centerIn: parent
        width: Math.min(dialog.width - 24, 560)
        height: Math.min(dialog.height - 48, 680)
        radius: Theme.alertRadius
        color: Theme.groupedBackground
        clip: true

        Text {
            id: titleText
            objectName: "saveDialogTitle"
            anchors.top: parent.top
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Save Contacts")
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The folder shown, with the way up.
        Item {
            id: folderBar
            anchors.top: titleText.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            height: 40

            AbstractButton {
                id: upButton
                objectName: "saveDialogUp"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                enabled: folders.parentFolder.toString() !== ""
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Up to the folder above")
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.enter(folders.parentFolder)
                background: FocusRing {
                    control: upButton
                }
                contentItem: Text {
                    text: "\u2191"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 20
                    color: upButton.enabled ? Theme.accent : Theme.outline
                }
            }
            Text {
                objectName: "saveDialogFolder"
                anchors.left: upButton.right
                anchors.leftMargin: 4
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: decodeURIComponent(dialog.folder.toString().replace(/^file:\/\//, "")) || "/"
                elide: Text.ElideMiddle
                font.pixelSize: Theme.subheadlineSize
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Folder: %1").arg(text)
            }
        }

        Rectangle {
            id: listCard
            anchors.top: folderBar.bottom
            anchors.topMargin: 4
            anchors.bottom: form.top
            anchors.bottomMargin: 12
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 12
            radius: Theme.cellRadius
            color: "white"
            clip: true

            ListView {
                id: entries
                objectName: "saveDialogEntries"
                anchors.fill: parent
                boundsBehavior: Flickable.StopAtBounds
                ScrollIndicator.vertical: ScrollIndicator {}
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Folders and files")
                keyNavigationEnabled: true
                activeFocusOnTab: true

                model: FolderListModel {
                    id: folders
                    folder: dialog.folder
                    showDirsFirst: true
                    showDotAndDotDot: false
                    sortCaseSensitive: false
                    nameFilters: dialog.vCardsOnly ? ["*.vcf", "*.vcard", "*.VCF"] : []
                }
                delegate: AbstractButton {
                    id: entry
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    required property var fileSize
                    required property date fileModified
                    required property int index
                    objectName: "saveDialogEntry:" + fileName
                    width: ListView.view.width
                    height: 52
                    Accessible.role: Accessible.ListItem
                    Accessible.name: fileIsDir ? qsTr("%1, folder").arg(fileName) : fileName
                    Accessible.description: details.text
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    // A folder opens (the typed name stays); a file lends its name.
                    onClicked: {
                        if (fileIsDir)
                            dialog.enter(fileUrl)
                        else
                            nameField.text = fileName
                    }
                    background: Rectangle {
                        color: entry.pressed || entry.activeFocus ? Theme.lightFill : "transparent"
                    }
                    contentItem: Item {
                        // A folder or a sheet of paper.
                        Rectangle {
                            id: icon
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: entry.fileIsDir ? 26 : 20
                            height: entry.fileIsDir ? 20 : 26
                            radius: 3
                            color: entry.fileIsDir ? "#7bb3f5" : "white"
                            border.width: entry.fileIsDir ? 0 : 1
                            border.color: Theme.outline
                        }
                        // Name above, details under it: the two never share a line.
                        Column {
                            anchors.left: icon.right
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                width: parent.width
                                text: entry.fileName
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                font.pixelSize: Theme.calloutSize
                            }
                            Text {
                                id: details
                                width: parent.width
                                text: entry.fileIsDir ? qsTr("Folder")
                                    : sheet.sizeText(entry.fileSize) + " · "
                                      + entry.fileModified.toLocaleString(Qt.locale(), Locale.ShortFormat)
                                elide: Text.ElideRight
                                font.pixelSize: Theme.captionSize
                                color: Theme.gray
                            }
                        }
                        Rectangle {
                            visible: entry.index < entries.count - 1
                            anchors.bottom: parent.bottom
                            anchors.left: parent.left
                            anchors.leftMargin: 46
                            anchors.right: parent.right
                            height: 1
                            color: Theme.lightFill
                        }
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                visible: entries.count === 0
                text: dialog.vCardsOnly ? qsTr("No folders or vCard files here") : qsTr("This folder is empty")
                font.pixelSize: Theme.subheadlineSize
                color: Theme.gray
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Column {
            id: form
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 10

            Text {
                id: nameLabel
                text: qsTr("File name")
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextField {
                id: nameField
                objectName: "saveDialogName"
                width: parent.width
                font.pixelSize: Theme.bodySize
                selectByMouse: true
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.role: Accessible.EditableText
                Accessible.name: nameLabel.text
                onTextEdited: dialog.replacing = ""
                onAccepted: dialog.accept()
                background: Rectangle {
                    implicitHeight: 40
                    radius: Theme.focusRadius
                    color: "white"
                    border.width: nameField.activeFocus ? 2 : 1
                    border.color: nameField.activeFocus ? Theme.accent : Theme.outline
                }
            }
            // Which files the list shows, and what a name without an extension becomes.
            Row {
                id: filters
                width: parent.width
                spacing: 8
                Repeater {
                    model: [
                        { vCards: true, label: qsTr("vCard files (*.vcf)") },
                        { vCards: false, label: qsTr("All files") }
                    ]
                    delegate: AbstractButton {
                        id: filter
                        required property var modelData
                        objectName: modelData.vCards ? "saveDialogVCards" : "saveDialogAllFiles"
                        width: (filters.width - filters.spacing) / 2
                        height: 34
                        checkable: true
                        checked: dialog.vCardsOnly === modelData.vCards
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label
                        Accessible.checkable: true
                        Accessible.checked: checked
                        Accessible.onPressAction: clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: {
                            dialog.vCardsOnly = modelData.vCards
                            dialog.replacing = ""
                        }
                        background: Rectangle {
                            radius: Theme.focusRadius
                            color: filter.checked ? Theme.accent : "white"
                            border.width: filter.visualFocus ? 2 : 1
                            border.color: filter.visualFocus ? Theme.accentBorder : Theme.outline
                        }
                        contentItem: Text {
                            text: filter.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            font.pixelSize: 14
                            color: filter.checked ? "white" : Theme.accent
                        }
                    }
                }
            }
            Text {
                objectName: "saveDialogReplaceWarning"
                visible: dialog.replacing !== ""
                width: parent.width
                text: qsTr("“%1” already exists here. Save again to replace it.").arg(dialog.replacing)
                wrapMode: Text.Wrap
                font.pixelSize: Theme.footnoteSize
                color: Theme.error
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Row {
                id: buttons
                width: parent.width
                spacing: 8
                Repeater {
                    model: [
                        { name: "saveDialogCancel", primary: false },
                        { name: "saveDialogSave", primary: true }
                    ]
                    delegate: AbstractButton {
                        id: button
                        required property var modelData
                        objectName: modelData.name
                        width: (buttons.width - buttons.spacing) / 2
                        height: 44
                        enabled: !modelData.primary || nameField.text.trim() !== ""
                        text: modelData.primary ? (dialog.replacing !== "" ? qsTr("Replace") : qsTr("Save"))
                                                : qsTr("Cancel")
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.defaultButton: modelData.primary
                        Accessible.onPressAction: if (enabled) clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: modelData.primary ? dialog.accept() : dialog.reject()
                        background: Rectangle {
                            radius: Theme.cellRadius
                            color: button.modelData.primary ? (button.enabled ? Theme.accent : "#a0c4f0") : "white"
                            opacity: button.pressed ? 0.7 : 1
                            FocusRing {
                                anchors.fill: parent
                                anchors.margins: -3
                                radius: 12
                                control: button
                            }
                        }
                        contentItem: Text {
                            text: button.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Theme.bodySize
                            font.weight: button.modelData.primary ? Font.DemiBold : Font.Normal
                            color: button.modelData.primary ? "white" : Theme.accent
                        }
                    }
                }
            }
        }
    }
}
