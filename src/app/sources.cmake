# Files of src/app (paths relative to src/).
list(APPEND PELLUMO_QML_FILES
    app/Main.qml
)
list(APPEND PELLUMO_SOURCES
    app/UserSettings.h app/UserSettings.cpp
)
# Translation loading at start (see i18n/).
list(APPEND PELLUMO_SOURCES app/Translations.h app/Translations.cpp)
