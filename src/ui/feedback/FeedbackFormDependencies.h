// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the feedback form is built from.
#pragma once

#include <QString>

#include <functional>

namespace pellumo {

struct FeedbackFormDependencies
{
    QString appName;
    std::function<void()> onPositiveFeedback;
    std::function<void()> onNegativeFeedback;
};

} // namespace pellumo
