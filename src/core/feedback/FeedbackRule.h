// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// When Pellumo asks the user for feedback, as decisions: what a moment of the contact list leads
// to, given the stored settings. The screens carry a decision out (ui/feedback/AppFeedbackRule.h)
// and report back when the question was really put.
//
// Relevant actions (a finished first load, the contact list coming into view) and a share sheet
// closing lead once in the application's lifetime to the feedback request: at the first share-sheet
// close or in the second launch that has a relevant action. After a positive answer
// ("ACHIEVED_SUCCESS") every relevant action asks for a store review instead.
#pragma once

namespace pellumo {

class UserDefaults;
class UserSettings;

class FeedbackRule
{
public:
    enum class Decision {
        Nothing,
        AskForStoreReview,
        AskForFeedback, // the one-time request; call questionPut() once it is on screen
    };

    FeedbackRule(UserSettings &settings, UserDefaults &defaults) : m_settings(settings), m_defaults(defaults) {}

    // A finished first load or the contact list coming into view (counted as this launch's action).
    [[nodiscard]] Decision relevantAction();
    // A share sheet has closed, or a relevant action calls for the request.
    [[nodiscard]] Decision feedbackMoment() const;
    // The feedback request was put to the user: it is not made again ("DID_REQUEST").
    void questionPut();

private:
    UserSettings &m_settings;
    UserDefaults &m_defaults;
};

} // namespace pellumo
