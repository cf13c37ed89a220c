// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// The settings screen: the usage-data switch in one section, "More apps" in the other, in a grouped
// list without section titles. Every action is a call into the model.
NavigationPage {
    id: view

    required property SettingsViewModel viewModel

    title: qsTr("Settings")
    flickable: list

    // Runs each time the screen comes on screen: the switch shows the stored flag.
    function appear() {
        viewModel.isUsageDataEnabled = UserSettings.sendUsageData
    }
    Component.onCompleted: appear()
    onVisibleChanged: if (visible) appear()

    component Section: Rectangle {
        default property alias content: holder.data
        width: parent ? parent.width : 0
        height: holder.childrenRect.height
        color: "white"
        Column {
            id: holder
            width: parent.width
        }
        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 0.5
            color: Theme.separator
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.5
            color: Theme.separator
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.groupedBackground
    }

    Flickable {
        id: list
        objectName: "settingsList"
        anchors.fill: parent
        topMargin: view.topInset
        contentHeight: sections.height
        contentY: -topMargin
        boundsBehavior: Flickable.DragOverBounds

        Column {
            id: sections
            width: list.width
            topPadding: 35
            bottomPadding: 35
            spacing: 35

            Section {
                PrivacyCell {
                    objectName: "privacyCell"
                    width: parent.width
                    appName: "Pellumo"
                    usageDataEnabled: view.viewModel.isUsageDataEnabled
                    onUsageDataEnabledEdited: value => view.viewModel.isUsageDataEnabled = value
                    onPermissionChange: value => view.viewModel.setUsageDataEnabled(value)
                    onSeeMoreTapped: view.viewModel.openPrivacyPolicy()
                }
            }
            Section {
                SettingsLinkCell {
                    objectName: "moreAppsCell"
                    width: parent.width
                    title: qsTr("More apps")
                    onTap: view.viewModel.openDeveloperPage()
                }
            }
        }
    }
}
