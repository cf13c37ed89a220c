// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Window
import Pellumo

// The application window. Its content is the introduction until the user has finished it, then
// the contact list for good.
Window {
    id: window

    // Portrait, like a phone (a taller tablet-sized portrait window on tablets), and never larger
    // than the screen's free area. On a portrait screen too small for it (a 360x720 phone output
    // under a compositor that does not maximise windows by itself) the window asks to be
    // maximised: only the compositor knows how much room its panels and the window's title bar
    // leave, and the export button at the bottom must show. Sized once, before it is shown: a
    // maximised window must not change its own size when the screen turns.
    readonly property size naturalSize: PellumoApp.idiom === 1 ? Qt.size(820, 1180) : Qt.size(390, 844)
    // The screenshot tool's: the natural size whatever the screen.
    property bool keepNaturalSize: false
    minimumWidth: 320
    minimumHeight: 480
    title: "Pellumo"
    color: "white"
    contentOrientation: PellumoApp.contentOrientation
    Component.onCompleted: {
        const free = keepNaturalSize ? naturalSize
                                     : Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
        width = Math.max(minimumWidth, Math.min(naturalSize.width, free.width))
        height = Math.max(minimumHeight, Math.min(naturalSize.height, free.height))
        const fits = naturalSize.width <= free.width && naturalSize.height <= free.height
        if (!fits && Screen.height > Screen.width)
            showMaximized()
        else
            show()
    }

    // The dialogs, sheets and notice that the code shows over this window.
    Presentations {}

    Loader {
        id: rootContent
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: PellumoApp.didShowIntro ? contactListBranch : introBranch
    }

    Component {
        id: introBranch

        IntroView {
            objectName: "introView"
            didShowIntro: PellumoApp.didShowIntro
            currentPage: 0
            popupCoordinator: PellumoApp.popupCoordinator
            feedbackGenerator: PellumoApp.makeImpactFeedbackGenerator(ImpactFeedbackGenerator.Heavy, this)
            // The other half of the two-way binding: the introduction ends the introduction.
            onDidShowIntroChanged: PellumoApp.didShowIntro = didShowIntro
        }
    }

    Component {
        id: contactListBranch

        NavigationStack {
            objectName: "contactListBranch"
            popupCoordinator: PellumoApp.popupCoordinator
            initialItem: MenuView {
                viewModel: PellumoApp.makeMenuViewModel(this)
            }

            // URLs opened into Pellumo are only noted, and only while the contact list is shown.
            Connections {
                target: PellumoApp
                function onUrlOpened(url) { PellumoApp.logOpenedUrl(url) }
            }
        }
    }
}
