// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The names of the idioms, apart from Device.cpp: `pellumo` checks --idiom before it starts the
// window, and needs no screen for that.
#include "linux/device/Device.h"

namespace pellumo {

std::optional<Device::Idiom> Device::idiomFromString(const QString &name)
{
    if (name == u"phone")
        return Idiom::Phone;
    if (name == u"tablet")
        return Idiom::Pad;
    if (name == u"desktop")
        return Idiom::Desktop;
    return std::nullopt;
}

} // namespace pellumo
