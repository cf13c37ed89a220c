# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of the export, the share sheet, the contact list screen and `pellumo list` / `pellumo export`.
set(_export ${CMAKE_CURRENT_LIST_DIR})
pellumo_add_test(tst_contactexporter ${_export}/ContactExporterTest.cpp ${_export}/ExportTestSupport.h)
pellumo_add_test(tst_exportjob ${_export}/ExportJobTest.cpp ${_export}/ExportTestStore.h ${_export}/ExportTestSupport.h)
pellumo_add_test(tst_sharesheet ${_export}/ShareSheetTest.cpp)
pellumo_add_test(tst_menuview ${_export}/MenuViewTest.cpp)
set_tests_properties(tst_menuview PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
pellumo_add_test(tst_listexportcommands ${_export}/CommandsTest.cpp)
add_dependencies(tst_listexportcommands pellumo)
