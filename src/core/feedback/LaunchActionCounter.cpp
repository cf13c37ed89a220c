// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feedback/LaunchActionCounter.h"

#include "core/settings/UserDefaults.h"

namespace pellumo {

namespace {
bool countedThisLaunch = false;
bool thresholdReachedThisLaunch = false;
} // namespace

bool countLaunchAction(UserDefaults &defaults, const QString &key)
{
    // Once the threshold is hit, every later call in this process answers false, so one launch
    // asks only once.
    if (thresholdReachedThisLaunch)
        return false;
    if (!countedThisLaunch) {
        // Adds one per process on the first call only, so it counts launches, not actions: three
        // actions in one launch still add 1.
        defaults.setInteger(defaults.integerForKey(key) + 1, key);
        countedThisLaunch = true;
    }
    // Exactly 2, not at least: the third launch stores 3, so that launch and every later one
    // answers false.
    if (defaults.integerForKey(key) == 2) {
        thresholdReachedThisLaunch = true;
        return true;
    }
    return false;
}

void resetLaunchActionFlagsForTesting()
{
    countedThisLaunch = false;
    thresholdReachedThisLaunch = false;
}

} // namespace pellumo
