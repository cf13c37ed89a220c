# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/settings: the model and the real screen.
pellumo_add_test(tst_settings settings/SettingsTest.cpp)
