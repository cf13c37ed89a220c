# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/app (paths relative to src/).
list(APPEND PELLUMO_QML_FILES
    app/Main.qml
    app/NavigationStack.qml app/NavigationPage.qml app/NavigationBar.qml
    app/FeedbackForm.qml
)
list(APPEND PELLUMO_SOURCES
    app/PellumoApp.h app/PellumoApp.cpp
    app/AppDelegate.h app/AppDelegate.cpp
    app/MainNavigation.h app/MainNavigation.cpp
    app/NavigationBarAppearance.h app/NavigationBarAppearance.cpp
    app/NavigationBarProxy.h app/NavigationBarProxy.cpp
    app/PopupCoordinator.h app/PopupCoordinator.cpp
    app/Popup.h app/FeedbackFormDependencies.h
    app/FeedbackFormActions.h app/FeedbackFormActions.cpp
    app/AppQmlTypes.h
    app/LaunchOptions.h app/LaunchOptions.cpp
    app/ApplicationBus.h app/ApplicationBus.cpp
    app/ScreenStates.h app/ScreenStates.cpp
    app/HeadlessTools.h app/HeadlessTools.cpp
    app/Accessibility.h app/Accessibility.cpp
)
list(APPEND PELLUMO_RESOURCES
    app/back-arrow.svg
)
list(APPEND PELLUMO_SOURCES
    app/UserSettings.h app/UserSettings.cpp
)
# Translation loading at start (see i18n/).
list(APPEND PELLUMO_SOURCES app/Translations.h app/Translations.cpp)
