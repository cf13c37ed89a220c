// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/settings/UserSettings.h"
#include "ui/feedback/CanAskAppFeedback.h"
#include "core/feedback/LaunchActionCounter.h"
#include "ui/feedback/SupportMail.h"
#include "core/settings/UserDefaults.h"

namespace pellumo {

// When the app asks for feedback, for a model that adopts CanAskAppFeedback (the contact list's).
// Relevant actions (a finished first load, the contact list coming into view, a share sheet closing)
// lead once in the application's lifetime to the feedback request: at the first share-sheet close or in
// the second launch that has a relevant action. After a positive answer ("ACHIEVED_SUCCESS") every
// relevant action asks for a store review instead.
//
// Only the window's moments count: a model that no screen shows (the command line's `list` and
// `export` load through one) counts nothing and asks nothing. And the request counts as made
// ("DID_REQUEST") only once the question is really put: a form refused because another
// presentation is up is asked again at the next share-sheet close.
template <class Self> class AppFeedbackRule : public CanAskAppFeedback<Self>
{
public:
    // A finished first load or the contact list coming into view.
    void registerRelevantAction()
    {
        if (!this->isOnScreen())
            return;
        UserSettings &settings = UserSettings::shared();
        if (settings.achievedSuccess()) {
            this->requestStoreReview();
            return;
        }
        if (countLaunchAction(UserDefaults::standard(), UserSettings::relevantActionCountKey) &&
            !settings.didRequest())
            requestAppFeedbackIfNeeded();
    }

    // The one-time feedback request; also called when a share sheet closes.
    void requestAppFeedbackIfNeeded()
    {
        UserSettings &settings = UserSettings::shared();
        if (settings.didRequest() || !this->isOnScreen())
            return;
        if (this->askForAppFeedback())
            settings.setDidRequest(true);
    }

    // What a negative answer leads to: a prepared mail to support.
    void openSupportMail() { pellumo::openSupportMail(); }
};

} // namespace pellumo
