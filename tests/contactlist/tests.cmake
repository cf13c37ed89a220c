# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of the core that link it alone, which shows that it needs no Gui: the contact list
# (src/core/contactlist) and the feedback rule (src/core/feedback).
add_executable(tst_contactlist contactlist/ContactListTest.cpp)
target_link_libraries(tst_contactlist PRIVATE pellumo_core Qt6::Test)
target_include_directories(tst_contactlist PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_contactlist COMMAND ${PELLUMO_TEST_RUNNER} $<TARGET_FILE:tst_contactlist>)
set_tests_properties(tst_contactlist PROPERTIES TIMEOUT 600)
# The feedback rule's decisions, likewise against the core alone.
add_executable(tst_feedbackdecisions contactlist/FeedbackDecisionsTest.cpp)
target_link_libraries(tst_feedbackdecisions PRIVATE pellumo_core Qt6::Test)
add_test(NAME tst_feedbackdecisions COMMAND ${PELLUMO_TEST_RUNNER} $<TARGET_FILE:tst_feedbackdecisions>)
set_tests_properties(tst_feedbackdecisions PROPERTIES TIMEOUT 600)
