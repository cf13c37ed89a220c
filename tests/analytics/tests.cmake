# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/analytics and the usage-data client behind it.
pellumo_add_test(tst_analytics analytics/AnalyticsTest.cpp)
