# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/feedback (paths relative to src/).
list(APPEND PELLUMO_SOURCES
    feedback/LaunchActionCounter.h feedback/LaunchActionCounter.cpp
    feedback/CanAskStoreFeedback.h feedback/CanAskStoreFeedback.cpp
    feedback/CanAskAppFeedback.h
    feedback/AppFeedbackRule.h
    feedback/SupportMail.h feedback/SupportMail.cpp
)
