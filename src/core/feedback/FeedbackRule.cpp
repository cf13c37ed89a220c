// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feedback/FeedbackRule.h"

#include "core/feedback/LaunchActionCounter.h"
#include "core/settings/UserSettings.h"

namespace pellumo {

FeedbackRule::Decision FeedbackRule::relevantAction()
{
    // Once a positive answer is stored, every relevant action asks for a review, and the launch is
    // no longer counted.
    if (m_settings.achievedSuccess())
        return Decision::AskForStoreReview;
    // True only once, in the launch where the stored count becomes 2; that launch then asks for
    // feedback unless it was already requested.
    if (countLaunchAction(m_defaults, UserSettings::relevantActionCountKey))
        return feedbackMoment();
    return Decision::Nothing;
}

FeedbackRule::Decision FeedbackRule::feedbackMoment() const
{
    return m_settings.didRequest() ? Decision::Nothing : Decision::AskForFeedback;
}

void FeedbackRule::questionPut()
{
    m_settings.setDidRequest(true);
}

} // namespace pellumo
