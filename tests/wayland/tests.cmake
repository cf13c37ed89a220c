# SPDX-FileCopyrightText: 2026 The Pellumo developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Wayland: weston's headless backend with and without a seat (the seat comes from a small weston
# module of ours), and Pellumo's text input on each.
set(_wayland ${CMAKE_CURRENT_LIST_DIR})
enable_language(C)
pkg_check_modules(LIBWESTON REQUIRED IMPORTED_TARGET libweston-10)
add_library(weston-test-seat MODULE ${_wayland}/weston-test-seat.c)
target_link_libraries(weston-test-seat PRIVATE PkgConfig::LIBWESTON)
set_target_properties(weston-test-seat PROPERTIES PREFIX "")

pellumo_add_test(tst_wayland ${_wayland}/WaylandTest.cpp LABELS wayland)
target_compile_definitions(tst_wayland PRIVATE
    PELLUMO_RUN_WAYLAND="${PROJECT_SOURCE_DIR}/tests/run-wayland.sh"
    PELLUMO_TEST_SEAT_MODULE="$<TARGET_FILE:weston-test-seat>")
add_dependencies(tst_wayland pellumo weston-test-seat)
