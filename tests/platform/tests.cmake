# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/platform (the vCard tests live in their own file).
pellumo_add_test(tst_userdefaults platform/UserDefaultsTest.cpp)
pellumo_add_test(tst_filesystem platform/FileSystemTest.cpp)
pellumo_add_test(tst_impactfeedback platform/ImpactFeedbackGeneratorTest.cpp)
pellumo_add_test(tst_dispatch platform/DispatchTest.cpp)
pellumo_add_test(tst_device platform/DeviceTest.cpp)
# The address book and its permission.
pellumo_add_test(tst_contactstores platform/ContactStoreTest.cpp)
pellumo_add_test(tst_contactsaccess platform/ContactsAccessTest.cpp)
# The file and vdir books on special, changing, broken and large input.
pellumo_add_test(tst_filebooks platform/FileBooksTest.cpp)
add_dependencies(tst_filebooks pellumo)
# Starts its own bus that can activate no service, standing for a system without feedbackd.
pellumo_add_test(tst_haptics_without_feedbackd platform/HapticsWithoutFeedbackdTest.cpp)
# Photos linked from Evolution Data Server cards: only the book's own photos are inlined.
pellumo_add_test(tst_edsphotos platform/EdsPhotoTest.cpp)
