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
    PELLUMO_APPSTREAMCLI="${APPSTREAMCLI}")
# The install test installs the real executable.
add_dependencies(tst_desktop_integration pellumo)

pellumo_add_test(tst_translations integration/tst_translations.cpp LABELS integration)
target_compile_definitions(tst_translations PRIVATE PELLUMO_LUPDATE="$<TARGET_FILE:Qt6::lupdate>")
