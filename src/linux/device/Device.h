// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What kind of device Pellumo runs on, its "idiom": phone, tablet (Pad) or desktop. Screens and
// the feedback rule adapt to it; `--idiom` overrides it.
#pragma once

#include <optional>

#include <QString>

namespace pellumo {

class Device
{
public:
    enum class Idiom { Phone = 0, Pad = 1, Desktop = 2 };

    // The override when one is set; else from the primary screen: a shorter side under 600
    // logical pixels is a phone; a larger screen with a touch screen attached is a tablet
    // (Pad); anything else, and no screen at all, is a desktop.
    [[nodiscard]] static Idiom idiom();
    static void setIdiomOverride(std::optional<Idiom> idiom);

    // "phone", "tablet" or "desktop" (the values of the --idiom flag); nullopt for anything else.
    [[nodiscard]] static std::optional<Idiom> idiomFromString(const QString &name);
};

} // namespace pellumo
