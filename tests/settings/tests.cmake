# Tests of src/settings: the model and the real screen.
pellumo_add_test(tst_settings settings/SettingsTest.cpp)
