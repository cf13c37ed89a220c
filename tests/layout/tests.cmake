# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The folders of src/ depend on each other one way: the core includes and links nothing of Qt Gui,
# Qml or Quick and nothing of the adapters, screens or tools; see check_layers.py.
set(_core_links)
foreach(_target pellumo_vcard pellumo_eds pellumo_core)
    get_target_property(_links ${_target} LINK_LIBRARIES)
    if(_links)
        list(APPEND _core_links ${_links})
    endif()
endforeach()
add_test(NAME layout_dependencies
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/check_layers.py ${PROJECT_SOURCE_DIR}/src
                 ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS} "${_core_links}")
set_tests_properties(layout_dependencies PROPERTIES LABELS layout)
