# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/platform (paths relative to src/).
list(APPEND PELLUMO_SOURCES
    platform/UserDefaults.h platform/UserDefaults.cpp
    platform/FileSystem.h platform/FileSystem.cpp
    platform/ImpactFeedbackGenerator.h platform/ImpactFeedbackGenerator.cpp
    platform/Haptics.h platform/Haptics.cpp
    platform/Device.h platform/Device.cpp
    platform/Dispatch.h platform/Dispatch.cpp
    platform/AnalyticsClient.h platform/AnalyticsClient.cpp
)
# Store review and URL opening.
list(APPEND PELLUMO_SOURCES
    platform/UrlOpener.h platform/UrlOpener.cpp
    platform/StoreReview.h platform/StoreReview.cpp
)
list(APPEND PELLUMO_QML_FILES
    platform/ReviewPrompt.qml
)
# The keyboard focus outline the screens share.
list(APPEND PELLUMO_QML_FILES platform/FocusRing.qml)
# Short notices at the bottom of the window.
list(APPEND PELLUMO_SOURCES platform/Notice.h platform/Notice.cpp)
list(APPEND PELLUMO_QML_FILES platform/Notice.qml)
list(APPEND PELLUMO_RESOURCES
    platform/ReviewStar.svg platform/ReviewStarFilled.svg
)
# Modal presentation over the window.
list(APPEND PELLUMO_SOURCES platform/Presenter.h platform/Presenter.cpp)
# The address book: contacts, the stores behind them, and the permission to read them.
list(APPEND PELLUMO_SOURCES
    platform/Contact.h
    platform/ContactStore.h platform/ContactStore.cpp
    platform/ContactCardReader.h platform/ContactCardReader.cpp
    platform/EdsContactStore.h platform/EdsContactStore.cpp
    platform/VdirContactStore.h platform/VdirContactStore.cpp
    platform/VcfFileContactStore.h platform/VcfFileContactStore.cpp
    platform/SampleContactStore.h platform/SampleContactStore.cpp
    platform/ContactsAccess.h platform/ContactsAccess.cpp
)
list(APPEND PELLUMO_QML_FILES platform/ConsentDialog.qml platform/AppPermissionsPage.qml)
# The share sheet.
list(APPEND PELLUMO_SOURCES
    platform/ShareSheet.h platform/ShareSheet.cpp
    platform/ShareSheetQmlTypes.h
    platform/FileChooserPortal.h platform/FileChooserPortal.cpp
)
list(APPEND PELLUMO_QML_FILES platform/ShareSheet.qml platform/SaveDialog.qml platform/BusyIndicatorDots.qml)
# Text input on a Wayland compositor without a seat.
list(APPEND PELLUMO_SOURCES platform/WaylandTextInput.h platform/WaylandTextInput.cpp)
