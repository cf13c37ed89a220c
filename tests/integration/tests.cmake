# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Linux integration: desktop entry, AppStream metainfo, icons, install layout, translations.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)

pellumo_add_test(tst_desktop_integration integration/tst_desktop_integration.cpp LIBS Qt6::Svg
                 LABELS integration)
target_compile_definitions(tst_desktop_integration PRIVATE
    PELLUMO_BUILD_DIR="${PROJECT_BINARY_DIR}"
    PELLUMO_CMAKE_COMMAND="${CMAKE_COMMAND}"
    PELLUMO_DESKTOP_FILE_VALIDATE="${DESKTOP_FILE_VALIDATE}"
    PELLUMO_APPSTREAMCLI="${APPSTREAMCLI}"
    PELLUMO_WINDOW_PROGRAM="${PELLUMO_WINDOW_DIR}/pellumo-window")
# The install test installs the real executable.
add_dependencies(tst_desktop_integration pellumo)

pellumo_add_test(tst_translations integration/tst_translations.cpp LABELS integration)
target_compile_definitions(tst_translations PRIVATE PELLUMO_LUPDATE="$<TARGET_FILE:Qt6::lupdate>")

# C++ asks for dialogs and sheets by kind and never loads a QML file (only main.cpp and the
# screenshot and self-test tools do); the second run shows the check catching one.
add_test(NAME qml_urls_only_in_main
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -P ${CMAKE_CURRENT_SOURCE_DIR}/integration/no-qml-urls.cmake)
set_tests_properties(qml_urls_only_in_main PROPERTIES LABELS integration)
set(_qml_url_sample ${CMAKE_CURRENT_BINARY_DIR}/qml-url-sample)
file(WRITE ${_qml_url_sample}/app/Launch.cpp "engine.load(QUrl(QStringLiteral(\"qrc:/Pellumo/Main.qml\")));\n")
file(WRITE ${_qml_url_sample}/support/Tools.cpp "const QUrl main(u\"qrc:/Pellumo/Main.qml\"_s);\n")
file(WRITE ${_qml_url_sample}/ui/Comment.h "// The sheet (ShareSheet.qml) is shown by kind.\n")
file(WRITE ${_qml_url_sample}/ui/Sheet.cpp
     "int a;\nconst QUrl sheet(QStringLiteral(\"qrc:/Pellumo/sharesheet/ShareSheet.qml\"));\n")
add_test(NAME qml_urls_only_in_main_catches
         COMMAND ${CMAKE_COMMAND} -DROOT=${_qml_url_sample} -P ${CMAKE_CURRENT_SOURCE_DIR}/integration/no-qml-urls.cmake)
set_tests_properties(qml_urls_only_in_main_catches PROPERTIES LABELS integration
    PASS_REGULAR_EXPRESSION "ui/Sheet.cpp:2: const QUrl sheet"
    FAIL_REGULAR_EXPRESSION "Launch.cpp:|Tools.cpp:|Comment.h:|name no QML file")
