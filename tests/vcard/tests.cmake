# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of the vCard engine and of `pellumo check`.
set(_vcard ${CMAKE_CURRENT_LIST_DIR})
pellumo_add_test(tst_vcardreader ${_vcard}/tst_vcardreader.cpp)
pellumo_add_test(tst_vcardwriter ${_vcard}/tst_vcardwriter.cpp)
pellumo_add_test(tst_vcardcorpus ${_vcard}/tst_vcardcorpus.cpp)
pellumo_add_test(tst_vcardgnome ${_vcard}/tst_vcardgnome.cpp)
pellumo_add_test(tst_checkcommand ${_vcard}/tst_checkcommand.cpp)
add_dependencies(tst_checkcommand pellumo)
pellumo_add_test(tst_vcardregressions ${_vcard}/tst_vcardregressions.cpp)
# The contact list's summary reader against the full reader.
pellumo_add_test(tst_vcardsummary ${_vcard}/tst_vcardsummary.cpp)
pellumo_add_test(tst_vcardformats ${_vcard}/tst_vcardformats.cpp)
