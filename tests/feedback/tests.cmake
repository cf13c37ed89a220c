# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/feedback and the platform pieces it uses (store review, URL opening).
pellumo_add_test(tst_feedback_rule feedback/FeedbackRuleTest.cpp)
pellumo_add_test(tst_store_review feedback/StoreReviewTest.cpp)
pellumo_add_test(tst_contact_list_feedback feedback/ContactListFeedbackTest.cpp)
