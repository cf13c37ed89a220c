# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of what the export formats stand on: the per-contact archive and the duplicates.
set(_formats ${CMAKE_CURRENT_LIST_DIR})
pellumo_add_test(tst_cardarchive ${_formats}/tst_cardarchive.cpp LABELS formats)
pellumo_add_test(tst_duplicates ${_formats}/tst_duplicates.cpp LABELS formats)
pellumo_add_test(tst_exportformats ${_formats}/tst_exportformats.cpp LABELS formats)
