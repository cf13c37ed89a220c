# Files of src/contacts (paths relative to src/).
list(APPEND PELLUMO_QML_FILES contacts/MenuView.qml)
