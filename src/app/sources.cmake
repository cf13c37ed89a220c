# Files of src/app (paths relative to src/).
list(APPEND PELLUMO_QML_FILES
    app/Main.qml
)
