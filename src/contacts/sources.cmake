# Files of src/contacts (paths relative to src/).
list(APPEND PELLUMO_QML_FILES contacts/MenuView.qml)
list(APPEND PELLUMO_SOURCES
    contacts/MenuViewModel.h contacts/MenuViewModel.cpp
    contacts/ContactListModel.h contacts/ContactListModel.cpp
    contacts/ContactsQmlTypes.h
)
