# Tests of src/contacts.
pellumo_add_test(tst_menuviewmodel contacts/MenuViewModelTest.cpp)
