// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/haptics/ImpactFeedbackGenerator.h"

#include "linux/haptics/Haptics.h"

#include <atomic>

namespace pellumo {

namespace {
std::atomic<Haptics *> installedHaptics{nullptr};
}

ImpactFeedbackGenerator::ImpactFeedbackGenerator(Style style, QObject *parent)
    : QObject(parent), m_style(style)
{
}

void ImpactFeedbackGenerator::prepare()
{
    haptics().prepare(m_style);
}

void ImpactFeedbackGenerator::impactOccurred()
{
    haptics().impact(m_style);
}

void ImpactFeedbackGenerator::setHaptics(Haptics *haptics)
{
    installedHaptics = haptics;
}

Haptics &ImpactFeedbackGenerator::haptics()
{
    Haptics *installed = installedHaptics.load();
    return installed ? *installed : Haptics::system();
}

} // namespace pellumo
