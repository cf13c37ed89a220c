// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The haptics service behind ImpactFeedbackGenerator.
#pragma once

#include "linux/haptics/ImpactFeedbackGenerator.h"

namespace pellumo {

class Haptics
{
public:
    using Style = ImpactFeedbackGenerator::Style;

    virtual ~Haptics() = default;
    virtual void prepare(Style style) { (void)style; }
    virtual void impact(Style style) = 0;

    // The system backend: feedbackd (org.sigxcpu.Feedback on the session bus) where the service
    // is running or can be activated, silent otherwise. Calls are asynchronous.
    static Haptics &system();
};

} // namespace pellumo
