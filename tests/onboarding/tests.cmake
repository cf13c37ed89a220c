# Tests of src/onboarding.
pellumo_add_test(tst_intropages onboarding/IntroPagesTest.cpp LIBS Qt6::QuickTest)
