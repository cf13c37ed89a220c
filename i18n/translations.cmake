# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Translations of the user-visible texts. Included from src/CMakeLists.txt once pellumo_core exists.
# The English text is the key; lrelease compiles each .ts file into a .qm that is embedded in the
# core library's resources under :/i18n, so an installed program needs no files beside the binary.
# `cmake --build <dir> --target update_translations` refreshes the .ts files from the sources.
set(PELLUMO_TS_FILES
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_de.ts
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_es.ts
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_fr.ts
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_pt_BR.ts
)

# lupdate reads the target's SOURCES, which do not include the QML files of qt_add_qml_module:
# list both explicitly.
set(pellumo_lupdate_sources ${PELLUMO_SOURCES} ${PELLUMO_QML_FILES})
list(FILTER pellumo_lupdate_sources INCLUDE REGEX "\\.(cpp|h|qml|js)$")
list(TRANSFORM pellumo_lupdate_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)

qt_add_translations(pellumo_core
    TS_FILES ${PELLUMO_TS_FILES}
    SOURCES ${pellumo_lupdate_sources}
    RESOURCE_PREFIX /i18n
    LUPDATE_OPTIONS -locations none -source-language en
    LRELEASE_OPTIONS -silent
)
