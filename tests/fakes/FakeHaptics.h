// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A haptics backend that records every call instead of vibrating.
#pragma once

#include "linux/haptics/Haptics.h"

#include <QList>

namespace pellumo::test {

class FakeHaptics : public Haptics
{
public:
    void prepare(Style style) override { prepared.append(style); }
    void impact(Style style) override { impacts.append(style); }

    void clear()
    {
        prepared.clear();
        impacts.clear();
    }

    QList<Style> prepared;
    QList<Style> impacts;
};

} // namespace pellumo::test
