# Tests of src/analytics and the usage-data client behind it.
pellumo_add_test(tst_analytics analytics/AnalyticsTest.cpp)
