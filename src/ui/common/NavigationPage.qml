// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo

// A page of a NavigationStack: its title and bar items appear in the stack's navigation bar.
// Content scrolls under the bar; keep `topInset` free at the top when the page is not scrolled.
Item {
    id: page

    property string title
    // Optional items shown at the leading and trailing ends of the bar.
    property Component leadingBarItem
    property Component trailingBarItem
    // The page's scrolling content, if any: the bar uses it to tell the scroll edge from the
    // scrolled state.
    property Flickable flickable
    readonly property bool atScrollEdge: !flickable || flickable.contentY <= flickable.originY - flickable.topMargin + 0.5
    readonly property real topInset: Theme.navigationBarHeight
}
