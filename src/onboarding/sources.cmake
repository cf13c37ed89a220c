# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/onboarding (paths relative to src/).
list(APPEND PELLUMO_QML_FILES
    onboarding/IntroView.qml
    onboarding/IntroPage.qml onboarding/IntroPage1.qml onboarding/IntroPage2.qml onboarding/IntroPage3.qml
    onboarding/DiagonalGradient.qml
)
list(APPEND PELLUMO_RESOURCES
    onboarding/intro1.svg onboarding/intro2.svg onboarding/intro3.svg
)
