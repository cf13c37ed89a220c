# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/contacts.
pellumo_add_test(tst_menuviewmodel contacts/MenuViewModelTest.cpp)
