# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when C++ code names a QML file in a string (a qrc: URL, a path): screens are declared in
# QML and shown by kind. The application shell (app/) loads the window itself and, for the
# self-test, every screen; the support tools render screens. They may.
#   cmake -DROOT=<source folder> -P no-qml-urls.cmake
if(NOT IS_DIRECTORY "${ROOT}")
    message(FATAL_ERROR "no such folder: ${ROOT}")
endif()
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.cc" "${ROOT}/*.h" "${ROOT}/*.hpp")
list(SORT sources)
set(offences "")
set(checked 0)
foreach(source IN LISTS sources)
    if(source MATCHES "^(app|support)/")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${ROOT}/${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "\"[^\"]*\\.qml[^\"]*\"")
            string(STRIP "${line}" line)
            string(APPEND offences "\n  ${source}:${number}: ${line}")
        endif()
    endforeach()
endforeach()
if(checked EQUAL 0)
    message(FATAL_ERROR "no C++ files under ${ROOT}")
endif()
if(offences)
    message(FATAL_ERROR "C++ names QML files (declare the screen in QML and present it by kind):${offences}")
endif()
message(STATUS "${checked} C++ files name no QML file")
