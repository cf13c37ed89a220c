# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/app.
pellumo_add_test(tst_usersettings app/UserSettingsTest.cpp)
pellumo_add_test(tst_presenter app/PresenterTest.cpp)
pellumo_add_test(tst_popupcoordinator app/PopupCoordinatorTest.cpp LIBS Qt6::QuickTest)
pellumo_add_test(tst_rootflow app/RootFlowTest.cpp LIBS Qt6::QuickTest)
pellumo_add_test(tst_singleinstance app/SingleInstanceTest.cpp)
pellumo_add_test(tst_screenshot app/ScreenshotTest.cpp)
# Loads every QML file and builds the real window.
add_test(NAME pellumo_self_test COMMAND ${PELLUMO_TEST_RUNNER} $<TARGET_FILE:pellumo> --self-test)
set_tests_properties(pellumo_self_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
pellumo_add_test(tst_navigationbar app/NavigationBarTest.cpp LIBS Qt6::QuickTest)
# pellumo without the window's libraries, and the window program it starts.
pellumo_add_test(tst_windowprogram app/WindowProgramTest.cpp)
target_compile_definitions(tst_windowprogram PRIVATE PELLUMO_WINDOW_PROGRAM="${PELLUMO_WINDOW_DIR}/pellumo-window")
add_dependencies(tst_windowprogram pellumo)
