// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Pellumo

// Where the settings link leads: the settings screen with a new model, built only when pushed.
// Pushed by URL, so that the page's context belongs to the navigation stack and not to the bar item
// that pushed it (which goes away with the contact list's bar).
LazyNavigationView {
    objectName: "settingsPage"
    build: Component {
        SettingsView {
            viewModel: PellumoApp.makeSettingsViewModel(this)
        }
    }
}
