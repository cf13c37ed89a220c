# Tests of src/app.
pellumo_add_test(tst_presenter app/PresenterTest.cpp)
pellumo_add_test(tst_popupcoordinator app/PopupCoordinatorTest.cpp)
pellumo_add_test(tst_rootflow app/RootFlowTest.cpp)
