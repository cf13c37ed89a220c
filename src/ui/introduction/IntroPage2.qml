// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

IntroPage {
    image: "intro2.svg"
    imageOpacity: 0.65
    dimmed: true
    title: qsTr("Share contacts with ease")
    description: qsTr("Choose individual contacts or share them all with one touch")
    buttonText: qsTr("Continue")
}
