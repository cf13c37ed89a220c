# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Translations of the user-visible texts. Included from src/ui/CMakeLists.txt once the QML module's target exists.
# The English text is the key; lrelease compiles each .ts file into a .qm that is embedded in the
# QML module's resources under :/i18n, so an installed program needs no files beside the binary.
# `cmake --build <dir> --target update_translations` refreshes the .ts files from the sources.
set(PELLUMO_TS_FILES
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_de.ts
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_es.ts
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_fr.ts
    ${PROJECT_SOURCE_DIR}/i18n/pellumo_pt_BR.ts
)

# lupdate reads the texts of every part of the program: the core, the adapters, the screens, the
# command line (QML files are not among a target's SOURCES, so the folders are listed).
file(GLOB_RECURSE pellumo_lupdate_sources ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
     ${PROJECT_SOURCE_DIR}/src/*.qml ${PROJECT_SOURCE_DIR}/src/*.js)

qt_add_translations(pellumo_ui
    TS_FILES ${PELLUMO_TS_FILES}
    SOURCES ${pellumo_lupdate_sources}
    RESOURCE_PREFIX /i18n
    LUPDATE_OPTIONS -locations none -source-language en
    LRELEASE_OPTIONS -silent
)
