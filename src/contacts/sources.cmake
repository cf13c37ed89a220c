# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/contacts (paths relative to src/).
list(APPEND PELLUMO_QML_FILES contacts/MenuView.qml)
list(APPEND PELLUMO_SOURCES
    contacts/MenuViewModel.h contacts/MenuViewModel.cpp
    contacts/ContactListModel.h contacts/ContactListModel.cpp
    contacts/ContactsQmlTypes.h
)
# Export and the contact list screen's rows.
list(APPEND PELLUMO_SOURCES
    contacts/ContactExporter.h contacts/ContactExporter.cpp
    contacts/CanShareFiles.h
)
list(APPEND PELLUMO_QML_FILES contacts/ContactView.qml contacts/SoftShadow.qml)
list(APPEND PELLUMO_RESOURCES contacts/circle.fill.svg contacts/checkmark.circle.fill.svg contacts/checkmark.circle.svg)
