# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tests of src/onboarding.
pellumo_add_test(tst_intropages onboarding/IntroPagesTest.cpp LIBS Qt6::QuickTest)
# The fades, on a clock the test moves; no window, so no Wayland variant.
pellumo_add_test(tst_introfade onboarding/IntroFadeTest.cpp)
