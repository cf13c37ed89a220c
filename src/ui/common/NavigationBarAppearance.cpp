// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/NavigationBarAppearance.h"

namespace pellumo {

// Starts from the default look; blur stays off and the radius 0 from the header's initializers
// until MainNavigation (or QML) sets them.
NavigationBarAppearance::NavigationBarAppearance(QObject *parent)
    : QObject(parent), m_backgroundColor(QColor(0xf9, 0xf9, 0xf9)), m_shadowColor(QColor(0, 0, 0, 77))
{
}

void NavigationBarAppearance::setBackgroundBlur(bool blur)
{
    // Each setter returns early on an unchanged value, so `changed` fires only on a real change.
    // All four properties share that one signal, so any change makes QML reread all four.
    if (m_backgroundBlur == blur)
        return;
    m_backgroundBlur = blur;
    emit changed();
}

void NavigationBarAppearance::setBlurRadius(qreal radius)
{
    // A fuzzy compare, so a radius that differs only by floating-point noise emits nothing.
    if (qFuzzyCompare(m_blurRadius, radius))
        return;
    m_blurRadius = radius;
    emit changed();
}

void NavigationBarAppearance::setBackgroundColor(const QColor &color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    emit changed();
}

void NavigationBarAppearance::setShadowColor(const QColor &color)
{
    if (m_shadowColor == color)
        return;
    m_shadowColor = color;
    emit changed();
}

} // namespace pellumo
