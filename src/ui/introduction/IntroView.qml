// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo

// The first-launch introduction: three pages, one over the other. Each page's button reveals
// the next; the third finishes the introduction. Forward only: no swiping, no skipping.
Item {
    id: intro

    // Set to true (after the flag is stored) when the introduction is finished.
    property bool didShowIntro: false
    // Number of button presses so far.
    property int currentPage: 0
    required property ImpactFeedbackGenerator feedbackGenerator
    property PopupCoordinator popupCoordinator

    // The intro gradient, handed to every page.
    readonly property var colors: ["#18A4FB", "#4A5BF0"]

    function advancePage() {
        currentPage = currentPage + 1
        feedbackGenerator.impactOccurred()
        if (currentPage < 3)
            return
        // The stored flag always comes before the binding.
        UserSettings.didShowIntro = true
        didShowIntro = true
    }

    // A page that fades in when it is inserted: 0.5 s, ease-in.
    component FadingPage: Loader {
        id: layer
        // The page this one is laid over.
        property IntroPage below
        anchors.fill: parent
        opacity: 0
        onLoaded: {
            if (below && below.pressedFromKeyboard)
                item.focusButton()
            fadeIn.start()
        }
        NumberAnimation {
            id: fadeIn
            target: layer
            property: "opacity"
            from: 0
            to: 1
            duration: 500
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
        }
    }

    Component.onCompleted: feedbackGenerator.prepare()

    // System blue beneath everything.
    Rectangle {
        anchors.fill: parent
        color: Theme.accent
    }

    IntroPage1 {
        id: page1
        objectName: "introPage1"
        anchors.fill: parent
        covered: intro.currentPage >= 1
        colors: intro.colors
        onButtonPress: intro.advancePage()
    }

    FadingPage {
        id: page2Layer
        objectName: "introPage2Layer"
        active: intro.currentPage >= 1
        below: page1
        sourceComponent: IntroPage2 {
            objectName: "introPage2"
            covered: intro.currentPage >= 2
            colors: intro.colors
            onButtonPress: intro.advancePage()
        }
    }

    FadingPage {
        objectName: "introPage3Layer"
        active: intro.currentPage >= 2
        below: page2Layer.item
        sourceComponent: IntroPage3 {
            objectName: "introPage3"
            colors: intro.colors
            onButtonPress: intro.advancePage()
        }
    }
}
