# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The contact list seen through Qt's accessibility interface.
set(_a11y ${CMAKE_CURRENT_LIST_DIR})
pellumo_add_test(tst_accessibility ${_a11y}/AccessibilityTest.cpp)
set_tests_properties(tst_accessibility PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
# The other screens from the keyboard and through QAccessible; names written right to left.
pellumo_add_test(tst_a11y_screens ${_a11y}/ScreensTest.cpp)
set_tests_properties(tst_a11y_screens PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
# The window read over AT-SPI, as screen readers read it: an X server, the accessibility bus of
# at-spi2-core and python3-pyatspi, all started by atspi-session.sh.
pellumo_add_test(tst_atspi ${_a11y}/AtSpiTest.cpp WRAPPER ${_a11y}/atspi-session.sh)
set_tests_properties(tst_atspi PROPERTIES ENVIRONMENT "QT_QUICK_BACKEND=software")
