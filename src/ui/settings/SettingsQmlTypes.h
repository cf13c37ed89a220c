// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/settings/SettingsViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace pellumo {

// A new SettingsViewModel is made for every visit of the settings screen, by
// PellumoApp.makeSettingsViewModel().
struct SettingsViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(pellumo::SettingsViewModel)
    QML_NAMED_ELEMENT(SettingsViewModel)
    QML_UNCREATABLE("made by PellumoApp.makeSettingsViewModel()")
};

} // namespace pellumo
