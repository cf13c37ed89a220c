// SPDX-FileCopyrightText: 2026 The Pellumo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every test program makes its QGuiApplication the way main.cpp does as far as Wayland text input
// goes: the choice before the application exists, and the environment put back once it does.
#include "linux/wayland/WaylandTextInput.h"

#include <QCoreApplication>

namespace {

void chooseTextInput()
{
    pellumo::WaylandTextInput::avoidSeatlessTextInput();
}

void forgetTextInputChoice()
{
    pellumo::WaylandTextInput::forgetChoice();
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(chooseTextInput)
Q_COREAPP_STARTUP_FUNCTION(forgetTextInputChoice)
