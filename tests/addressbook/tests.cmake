# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/core/addressbook (the stores' own tests are in tests/platform).
pellumo_add_test(tst_samplephotos addressbook/SamplePhotosTest.cpp)
