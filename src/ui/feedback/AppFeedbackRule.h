// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/PellumoApp.h"
#include "core/settings/UserSettings.h"
#include "ui/feedback/CanAskAppFeedback.h"
#include "core/feedback/FeedbackRule.h"
#include "ui/feedback/SupportMail.h"
#include "core/settings/UserDefaults.h"

namespace pellumo {

// Carries out the feedback rule (core/feedback/FeedbackRule.h) for a model that adopts
// CanAskAppFeedback (the contact list's): the rule decides, the model asks.
//
// Only the window's moments count: a model that no screen shows counts nothing and asks nothing.
// And the request counts as made ("DID_REQUEST") only once the question is really put: a form
// refused because another presentation is up is asked again at the next share-sheet close.
template <class Self> class AppFeedbackRule : public CanAskAppFeedback<Self>
{
public:
    // A finished first load or the contact list coming into view.
    void registerRelevantAction()
    {
        if (!this->isOnScreen())
            return;
        carryOut(rule().relevantAction());
    }

    // The one-time feedback request; also called when a share sheet closes.
    void requestAppFeedbackIfNeeded()
    {
        if (!this->isOnScreen())
            return;
        carryOut(rule().feedbackMoment());
    }

    // What a negative answer leads to: a prepared mail to support, with the application's opener.
    void openSupportMail() { pellumo::openSupportMail(PellumoApp::instance().urlOpener()); }

private:
    static FeedbackRule rule() { return FeedbackRule(UserSettings::shared(), UserDefaults::standard()); }

    void carryOut(FeedbackRule::Decision decision)
    {
        switch (decision) {
        case FeedbackRule::Decision::Nothing:
            return;
        case FeedbackRule::Decision::AskForStoreReview:
            this->requestStoreReview();
            return;
        case FeedbackRule::Decision::AskForFeedback:
            if (this->askForAppFeedback())
                rule().questionPut();
            return;
        }
    }
};

} // namespace pellumo
