// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/haptics/ImpactFeedbackGenerator.h"

#include "linux/haptics/Haptics.h"

namespace pellumo {

// Holds a reference, not a copy: `haptics` must outlive this generator, which the never-destroyed
// instance of Haptics::system() does.
ImpactFeedbackGenerator::ImpactFeedbackGenerator(Style style, Haptics &haptics, QObject *parent)
    : QObject(parent), m_style(style), m_haptics(haptics)
{
}

void ImpactFeedbackGenerator::prepare()
{
    haptics().prepare(m_style);
}

void ImpactFeedbackGenerator::impactOccurred()
{
    // Each call plays this generator's fixed style; the backend does not make the caller wait for
    // the device.
    haptics().impact(m_style);
}

} // namespace pellumo
