# The contact list seen through Qt's accessibility interface.
set(_a11y ${CMAKE_CURRENT_LIST_DIR})
pellumo_add_test(tst_accessibility ${_a11y}/AccessibilityTest.cpp)
set_tests_properties(tst_accessibility PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
# The other screens from the keyboard and through QAccessible; names written right to left.
pellumo_add_test(tst_a11y_screens ${_a11y}/ScreensTest.cpp)
set_tests_properties(tst_a11y_screens PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
