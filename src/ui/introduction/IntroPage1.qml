// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

IntroPage {
    image: "intro1.svg"
    imageOpacity: 0.75
    title: qsTr("Welcome to Pellumo")
    description: qsTr("The best way to export and backup your contacts")
    buttonText: qsTr("Continue")
}
