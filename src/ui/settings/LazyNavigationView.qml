// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Pellumo

// A navigation page whose content is built only when the page is pushed, from `build`, and shows the
// content's title and bar items.
NavigationPage {
    id: lazy

    required property Component build
    readonly property Item content: loader.item

    title: content && content.title !== undefined ? content.title : ""
    flickable: content ? content.flickable : null
    leadingBarItem: content ? content.leadingBarItem : null
    trailingBarItem: content ? content.trailingBarItem : null

    // Set once the stack shows this page; never unset, so the content lives as long as the page.
    property bool built: false
    StackView.onActivating: built = true
    StackView.onActivated: built = true

    Loader {
        id: loader
        anchors.fill: parent
        active: lazy.built
        sourceComponent: lazy.build
    }
}
