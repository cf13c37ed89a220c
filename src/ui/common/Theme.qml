// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

pragma Singleton

import QtQuick

// The colours and sizes that more than one screen uses: `Theme.accent`, `Theme.bodySize` and so on
// from any file that imports Pellumo. A value that only one place uses stays in its file.
QtObject {
    // Text and controls.
    readonly property color accent: "#007aff"           // buttons, links, focus rings
    readonly property color accentBorder: "#004eaa"     // the outline of a filled accent button
    readonly property color text: "#000000"
    readonly property color secondaryText: "#3c3c43"    // messages and captions under a title
    readonly property color footnoteText: "#6d6d72"     // the notes above and below a group of cells
    readonly property color gray: "#8e8e93"             // dimmed text, details, small icons
    readonly property color error: "#c4302b"

    // Surfaces and lines.
    readonly property color groupedBackground: "#f2f2f7" // behind groups of white cells
    readonly property color alertBackground: "#f2f2f2"
    readonly property color alertButtonPressed: "#e0e0e0"
    readonly property color scrim: "#66000000"          // dims the window under a dialog
    readonly property color separator: "#c6c6c8"         // between cells and under dialog texts
    readonly property color outline: "#c7c7cc"           // fields, checkboxes, a disabled arrow
    readonly property color lightFill: "#e5e5ea"         // a pressed row, lines inside a white card
    readonly property color mediumFill: "#d1d1d6"        // a pressed row, lines on a grey sheet
    readonly property color secondaryFill: "#e9e9eb"     // a switch that is off, a plain button
    readonly property color switchOn: "#34c759"

    // Font sizes in pixels.
    readonly property int titleSize: 22
    readonly property int bodySize: 17
    readonly property int calloutSize: 16
    readonly property int subheadlineSize: 15
    readonly property int footnoteSize: 13
    readonly property int captionSize: 12

    // Shapes.
    readonly property real rowHeight: 44                // a list row, a cell, a bar button
    readonly property real navigationBarHeight: 44      // the bar, and the square back button in it
    readonly property real alertRadius: 14
    readonly property real cardRadius: 16               // the contact list's card, the share tray
    readonly property real sheetGroupRadius: 13         // the share sheet's groups
    readonly property real cellRadius: 10               // a group of cells, a search field, a button
    readonly property real largeButtonRadius: 18
    readonly property real focusRadius: 8               // a focus ring, a text field
}
