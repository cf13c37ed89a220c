// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Counts the launches in which the user did something that matters to the feedback rule (a "launch
// action": the first load finished, the contact list came into view); in the second such launch
// the rule may ask for feedback. Two functions, no class.
#pragma once

#include <QString>

namespace pellumo {

class UserDefaults;

// Counts launches in which something happened, at most one per process, under `key` in `defaults`.
// Answers true once per process: in the launch in which the stored count becomes exactly 2. Two
// process-wide flags, shared by every key, remember that this launch was counted and that it reached
// the threshold; they are never stored. Main thread only.
bool countLaunchAction(UserDefaults &defaults, const QString &key);

// Clears the two process-wide flags, as a new process would start. For tests that simulate launches.
void resetLaunchActionFlagsForTesting();

} // namespace pellumo
