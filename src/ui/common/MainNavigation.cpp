// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/MainNavigation.h"

#include "ui/common/NavigationBarAppearance.h"
#include "ui/common/NavigationBarProxy.h"

namespace pellumo {

namespace {
// The regular blur: a strong blur under a mostly opaque light tint.
constexpr qreal kRegularBlurRadius = 32;
const QColor kRegularBlurTint(0xf8, 0xf8, 0xf8, 204);
} // namespace

void MainNavigation::configureAppearance(NavigationBarProxy &proxy)
{
    auto *appearance = new NavigationBarAppearance;
    QColor lightGray(0xaa, 0xaa, 0xaa);
    lightGray.setAlphaF(0.5);
    appearance->setShadowColor(lightGray);
    appearance->setBackgroundBlur(true);
    appearance->setBlurRadius(kRegularBlurRadius);
    appearance->setBackgroundColor(kRegularBlurTint);

    proxy.setStandardAppearance(appearance);
    proxy.setScrollEdgeAppearance(appearance);
}

} // namespace pellumo
