# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/settings (paths relative to src/).
list(APPEND PELLUMO_SOURCES
    settings/SettingsViewModel.h settings/SettingsViewModel.cpp
    settings/SettingsQmlTypes.h
)
list(APPEND PELLUMO_QML_FILES
    settings/SettingsView.qml
    settings/PrivacyCell.qml
    settings/SettingsLinkCell.qml
    settings/LazyNavigationView.qml
    settings/SettingsLink.qml
    settings/SettingsPage.qml
)
list(APPEND PELLUMO_RESOURCES
    settings/settingsBtn.svg
    settings/chevron.right.svg
)
