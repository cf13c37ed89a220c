// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The contact list screen: the searchable list of contacts on a white card, the export button under
// it, the settings link and the select-all button in the navigation bar, and one alert. Every
// decision is the model's; the screen only wires.
NavigationPage {
    id: menu

    required property MenuViewModel viewModel
    // The shared coordinator of the navigation stack this screen is shown in.
    readonly property PopupCoordinator popupCoordinator: StackView.view && StackView.view.popupCoordinator
        ? StackView.view.popupCoordinator : null

    readonly property int defaultPadding: 16

    objectName: "menuView"
    title: qsTr("Pellumo")
    flickable: list

    leadingBarItem: Component {
        SettingsLink {
            stack: menu.StackView.view
        }
    }
    trailingBarItem: Component {
        AbstractButton {
            id: selectAllButton
            objectName: "selectAllButton"
            implicitWidth: 44
            implicitHeight: Theme.rowHeight
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Select all")
            Accessible.onPressAction: menu.selectAll()
            Keys.onReturnPressed: menu.selectAll()
            Keys.onEnterPressed: menu.selectAll()
            background: FocusRing {
                control: selectAllButton
            }
            // The symbol at the size of a 16-point bold glyph.
            contentItem: Item {
                Image {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    source: "checkmark.circle.svg"
                    sourceSize: Qt.size(40, 40)
                    width: 20
                    height: 20
                    opacity: selectAllButton.pressed ? 0.3 : 1
                }
            }
            onClicked: menu.selectAll()
        }
    }

    // Run each time the screen comes into view: hand the coordinator to the model, then settle
    // access or count the return as a relevant action.
    function screenShown() {
        if (!popupCoordinator)
            console.exception("MenuView needs the shared PopupCoordinator of its navigation stack")
        viewModel.popupCoordinator = popupCoordinator
        if (viewModel.state === MenuViewModel.PermissionPending)
            viewModel.checkPermission()
        else
            viewModel.registerRelevantAction()
    }

    // The list is one stop of the Tab chain, as lists are on desktops: Tab enters it at the row
    // drawn at the top of the card (Shift+Tab at the bottom), the arrow keys move between rows,
    // and Tab leaves it again. The rows are recycled, so their item order says nothing about the
    // list order: the rows handle these keys themselves.
    function focusShownRow(fromTop, reason) {
        const y = fromTop ? list.contentY + 1 : list.contentY + list.height - 2
        let index = list.indexAt(list.width / 2, y)
        if (index < 0)
            index = fromTop ? 0 : list.count - 1
        if (index < 0)
            return false
        list.positionViewAtIndex(index, ListView.Contain)
        const row = list.itemAtIndex(index)
        if (!row)
            return false
        row.forceActiveFocus(reason)
        return true
    }
    // Keyboard focus out of the list, after its last row or before its first.
    function focusPastList(forward) {
        if (forward) {
            const next = exportButton.enabled ? exportButton : exportButton.nextItemInFocusChain(true)
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
        } else {
            searchField.forceActiveFocus(Qt.BacktabFocusReason)
        }
    }

    function selectAll() {
        viewModel.feedbackGenerator.impactOccurred()
        viewModel.toggleSelectAll()
    }

    StackView.onActivated: screenShown()

    // Ctrl+F on a desktop: straight into the search field, while this screen is on top.
    Shortcut {
        sequence: StandardKey.Find
        enabled: menu.StackView.status === StackView.Active
        onActivated: searchField.forceActiveFocus(Qt.ShortcutFocusReason)
    }
    Connections {
        target: menu.viewModel
        function onAppSettingsClosed() { menu.screenShown() }
        function onShouldShowAlertChanged() {
            if (menu.viewModel.shouldShowAlert)
                alert.show()
            else
                alert.close()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.groupedBackground
    }

    // The search field, in the navigation bar's area under the title.
    Item {
        id: searchBar
        anchors.left: parent.left
        anchors.right: parent.right
        y: menu.topInset
        height: 52

        TextField {
            id: searchField
            objectName: "searchField"
            anchors.fill: parent
            anchors.leftMargin: menu.defaultPadding
            anchors.rightMargin: menu.defaultPadding
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            leftPadding: 32
            rightPadding: clearButton.visible ? 32 : 10
            font.pixelSize: Theme.bodySize
            placeholderText: qsTr("Search")
            placeholderTextColor: Theme.gray
            inputMethodHints: Qt.ImhNoPredictiveText
            Keys.onTabPressed: event => event.accepted = menu.focusShownRow(true, Qt.TabFocusReason)
            Accessible.role: Accessible.EditableText
            Accessible.name: placeholderText
            text: menu.viewModel.searchText
            onTextEdited: menu.viewModel.searchText = text
            background: Rectangle {
                radius: Theme.cellRadius
                color: Qt.rgba(118 / 255, 118 / 255, 128 / 255, 0.12)
                // A text field shows its focus however it got it: typing goes there.
                FocusRing {
                    objectName: "searchFocusRing"
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: 13
                    item: searchField
                }
            }

            // A magnifying glass drawn from a ring and a handle.
            Item {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                Rectangle {
                    width: 12
                    height: 12
                    radius: 6
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.gray
                }
                Rectangle {
                    x: 9.5
                    y: 11
                    width: 6
                    height: 2.2
                    radius: 1
                    rotation: 45
                    color: Theme.gray
                }
            }
            AbstractButton {
                id: clearButton
                objectName: "searchClearButton"
                visible: searchField.text !== ""
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Clear text")
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    searchField.clear()
                    menu.viewModel.searchText = ""
                }
                contentItem: Rectangle {
                    radius: 8
                    color: Theme.gray
                    opacity: 0.6
                    Text {
                        anchors.centerIn: parent
                        text: "×"
                        color: "white"
                        font.pixelSize: 14
                        font.bold: true
                    }
                }
            }
        }
    }


    // The list on a white card with rounded corners and a soft shadow.
    Item {
        id: card
        anchors.top: searchBar.bottom
        anchors.topMargin: menu.defaultPadding
        anchors.left: parent.left
        anchors.leftMargin: menu.defaultPadding
        anchors.right: parent.right
        anchors.rightMargin: menu.defaultPadding
        anchors.bottom: exportButton.top
        anchors.bottomMargin: 16

        SoftShadow {
            anchors.fill: parent
            radius: Theme.cardRadius
            blur: 8
            shadowOpacity: 0.15
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.cardRadius
            color: "white"
        }

        ListView {
            id: list
            objectName: "contactList"
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            clip: true
            model: menu.viewModel.filteredContacts
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
            reuseItems: true
            // A list for screen readers, every contact a row of it at its position.
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Contacts")

            delegate: ContactView {
                id: rowView
                required property int index
                required property bool selected
                objectName: "contactRow"
                width: ListView.view.width
                isSelected: selected

                Rectangle {
                    visible: rowView.index < list.count - 1
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    height: 1
                    color: Theme.lightFill
                }
                function toggle() {
                    menu.viewModel.feedbackGenerator.impactOccurred()
                    menu.viewModel.filteredContacts.toggleSelection(rowView.index)
                }
                Accessible.onToggleAction: toggle()
                Accessible.onPressAction: toggle()
                // From the keyboard: Space or Enter toggles the row; the list scrolls to keep the
                // focused row in view.
                activeFocusOnTab: true
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(rowView.index, ListView.Contain)
                // The arrow keys go to the next or previous row, even one not drawn yet; Tab and
                // Shift+Tab leave the list.
                function focusRow(step) {
                    const target = rowView.index + step
                    if (target < 0 || target >= list.count)
                        return
                    list.positionViewAtIndex(target, ListView.Contain)
                    const next = list.itemAtIndex(target)
                    if (next)
                        next.forceActiveFocus(Qt.OtherFocusReason)
                }
                Keys.onDownPressed: focusRow(1)
                Keys.onUpPressed: focusRow(-1)
                Keys.onTabPressed: menu.focusPastList(true)
                Keys.onBacktabPressed: menu.focusPastList(false)
                Keys.onSpacePressed: toggle()
                Keys.onReturnPressed: toggle()
                Keys.onEnterPressed: toggle()

                // The keyboard focus, shown behind the row's content.
                Rectangle {
                    objectName: "rowFocusIndicator"
                    anchors.fill: parent
                    z: -1
                    visible: rowView.activeFocus
                    color: Theme.lightFill
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: rowView.toggle()
                }
            }
        }

        // Before access is settled, while nothing has loaded, for an empty book and for a search
        // without a match.
        Column {
            objectName: "emptyPlaceholder"
            visible: list.count === 0
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 8
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("No contacts")
                font.pixelSize: 24
                font.weight: Font.ExtraBold
                color: Theme.gray
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Your contacts will appear here")
                font.pixelSize: Theme.calloutSize
                font.weight: Font.Medium
                color: Theme.gray
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
            }
        }
    }

    AbstractButton {
        id: exportButton
        objectName: "exportButton"
        readonly property bool hasSelection: menu.viewModel.selectedCount > 0
        anchors.left: parent.left
        anchors.leftMargin: menu.defaultPadding
        anchors.right: parent.right
        anchors.rightMargin: menu.defaultPadding
        anchors.bottom: parent.bottom
        anchors.bottomMargin: menu.defaultPadding
        height: 50
        enabled: hasSelection
        Accessible.role: Accessible.Button
        Accessible.name: menu.viewModel.exportButtonTitle
        Accessible.onPressAction: if (enabled) clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Keys.onBacktabPressed: event => event.accepted = menu.focusShownRow(false, Qt.BacktabFocusReason)
        onClicked: menu.viewModel.exportContacts()

        background: Rectangle {
            radius: Theme.largeButtonRadius
            color: exportButton.hasSelection ? Theme.accent : Qt.rgba(0.5, 0.5, 0.5, 0.33)
            opacity: exportButton.pressed ? 0.7 : 1
            // Outside the button, which is as blue as the outline.
            FocusRing {
                anchors.fill: parent
                anchors.margins: -4
                control: exportButton
                radius: 22
            }
        }
        contentItem: Text {
            objectName: "exportButtonTitle"
            text: menu.viewModel.exportButtonTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 18
            font.weight: Font.ExtraBold
            color: "white"
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            leftPadding: 12
            rightPadding: 12
        }
    }

    // The export that runs longer than a moment: how far it is, and a way to stop it. It covers
    // the list until the export ends; then the share sheet or the alert follows.
    Popup {
        id: exportProgress
        objectName: "exportProgress"
        parent: Overlay.overlay
        visible: menu.viewModel.exportProgressVisible
        x: (parent.width - width) / 2
        y: parent.height - height - menu.defaultPadding
        width: Math.min(parent.width - 2 * menu.defaultPadding, 420)
        modal: true
        closePolicy: Popup.NoAutoClose
        focus: true
        padding: 20
        onOpened: exportCancelButton.forceActiveFocus(Qt.OtherFocusReason)
        Overlay.modal: Rectangle { color: Theme.scrim }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 } }
        background: Rectangle {
            radius: Theme.cardRadius
            color: "white"
        }
        contentItem: Column {
            spacing: 14
            Accessible.role: Accessible.ProgressBar
            Accessible.name: exportProgressText.text
            Keys.onEscapePressed: menu.viewModel.cancelExport()
            Text {
                id: exportProgressText
                objectName: "exportProgressText"
                width: parent.width
                text: menu.viewModel.exportProgressText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
            }
            // The bar: the share of the cards done.
            Rectangle {
                objectName: "exportProgressBar"
                width: parent.width
                height: 6
                radius: 3
                color: Theme.lightFill
                Rectangle {
                    objectName: "exportProgressFill"
                    height: parent.height
                    radius: parent.radius
                    color: Theme.accent
                    width: menu.viewModel.exportTotal > 0
                           ? parent.width * Math.min(1, menu.viewModel.exportDone / menu.viewModel.exportTotal) : 0
                }
            }
            AbstractButton {
                id: exportCancelButton
                objectName: "exportCancelButton"
                width: parent.width
                height: 44
                focus: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Cancel")
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: menu.viewModel.cancelExport()
                background: Rectangle {
                    radius: Theme.cellRadius
                    color: exportCancelButton.pressed ? Theme.mediumFill : Theme.secondaryFill
                    FocusRing {
                        anchors.fill: parent
                        anchors.margins: -4
                        control: exportCancelButton
                        radius: Theme.cellRadius + 4
                    }
                }
                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: qsTr("Cancel")
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
            }
        }
    }

    // The one alert: a refused permission or a failed export. Its texts are chosen by the state
    // when it is shown.
    Popup {
        id: alert
        objectName: "alert"
        property string alertTitle
        property string message
        property string buttonTitle

        function show() {
            switch (menu.viewModel.state) {
            case MenuViewModel.PermissionDenied:
                alertTitle = qsTr("Permission required")
                message = qsTr("Pellumo needs access to your contacts in order to work. Please revise your permission settings and try again.")
                buttonTitle = qsTr("Open Settings")
                break
            case MenuViewModel.ExportFailed:
                alertTitle = qsTr("Error")
                message = qsTr("It was not possible to export these contacts. try again.")
                buttonTitle = qsTr("OK")
                break
            default:
                alertTitle = ""
                message = ""
                buttonTitle = ""
            }
            open()
        }

        // Escape answers the "Error" alert as its OK does. The permission alert stays: its only
        // button leaves Pellumo for the permissions page, which Escape must not do, and closing it
        // without that would leave the list empty with no way to the permissions.
        function escapePressed() {
            if (menu.viewModel.state === MenuViewModel.ExportFailed)
                buttonTapped()
        }

        function buttonTapped() {
            if (menu.viewModel.state === MenuViewModel.ExportFailed)
                menu.viewModel.state = MenuViewModel.ShowingContacts
            if (menu.viewModel.state === MenuViewModel.PermissionDenied) {
                menu.viewModel.openAppSettings()
                menu.viewModel.state = MenuViewModel.PermissionPending
            }
            close()
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 270
        modal: true
        closePolicy: Popup.NoAutoClose
        focus: true
        padding: 0
        onClosed: menu.viewModel.shouldShowAlert = false
        // It takes the keyboard focus when shown: its one button.
        onOpened: alertButton.forceActiveFocus(Qt.OtherFocusReason)
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.2) }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 } }

        background: Rectangle {
            radius: Theme.alertRadius
            color: Theme.alertBackground
        }
        contentItem: Column {
            // What a screen reader announces: an alert, its title and message.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: alert.alertTitle
            Accessible.description: alert.message
            Keys.onEscapePressed: alert.escapePressed()
            Column {
                width: parent.width
                topPadding: 19
                bottomPadding: 19
                leftPadding: 16
                rightPadding: 16
                spacing: 4
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "alertTitle"
                    width: parent.width - 32
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: alert.alertTitle
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "alertMessage"
                    width: parent.width - 32
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: alert.message
                    font.pixelSize: Theme.footnoteSize
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.separator
            }
            AbstractButton {
                id: alertButton
                objectName: "alertButton"
                width: parent.width
                height: 44
                // The alert's one button is its default: Space or Enter answer it at once.
                focus: true
                Accessible.role: Accessible.Button
                Accessible.name: alert.buttonTitle
                Accessible.defaultButton: true
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: alert.buttonTapped()
                background: Rectangle {
                    radius: Theme.alertRadius
                    color: alertButton.pressed ? Theme.alertButtonPressed : "transparent"
                }
                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: alert.buttonTitle
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
            }
        }
    }
}
