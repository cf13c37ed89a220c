// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

IntroPage {
    image: "intro3.svg"
    imageOpacity: 0.7
    title: qsTr("Sync your contacts")
    description: qsTr("Backups are compatible with phones and computers")
    buttonText: qsTr("Start")
}
