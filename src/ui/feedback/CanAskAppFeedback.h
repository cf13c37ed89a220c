// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/analytics/AppAnalytics.h"
#include "ui/feedback/FeedbackFormDependencies.h"
#include "ui/common/Popup.h"
#include "ui/common/PopupCoordinator.h"
#include "core/settings/UserSettings.h"
#include "ui/feedback/CanAskStoreFeedback.h"
#include "linux/device/Device.h"

#include <QObject>
#include <QPointer>

#include <type_traits>

namespace pellumo {

// For models that ask the user for feedback: a store review on a tablet, the feedback form elsewhere.
// Implemented once for every adopter. The adopter `Self` is a QObject that derives from this class and
// provides
//   PopupCoordinator *popupCoordinator() const  (the coordinator the form is shown through), and
//   void openSupportMail()                       (what a negative answer leads to).
// The form's answer handlers hold the adopter through weak references and never keep it alive.
template <class Self> class CanAskAppFeedback : public CanAskStoreFeedback
{
public:
    static inline const QString appName = QStringLiteral("Pellumo");

    // Asks: a store review on a tablet, the form elsewhere. True when the question was put (the
    // form is on screen, or the review was requested), false when the form could not be shown (no
    // coordinator, or another presentation is up).
    bool askForAppFeedback()
    {
        if (Device::idiom() == Device::Idiom::Pad) {
            requestStoreReview();
            return true;
        }
        Self *model = self();
        PopupCoordinator *coordinator = model->popupCoordinator();
        if (!coordinator)
            return false;
        const QPointer<Self> weakModel(model);
        FeedbackFormDependencies dependencies{
            appName,
            [weakModel] { answer(weakModel, &CanAskAppFeedback::positiveOutcome); },
            [weakModel] { answer(weakModel, &CanAskAppFeedback::negativeOutcome); },
        };
        return coordinator->show(Popup::feedbackForm(std::move(dependencies)),
                                 PopupCoordinator::StatusBarStyle::LightContent, {});
    }

protected:
    // Whether a screen shows the adopter: the screen hands it the coordinator each time it is shown.
    bool isOnScreen() { return self()->popupCoordinator() != nullptr; }

private:
    Self *self()
    {
        static_assert(std::is_base_of_v<QObject, Self>, "the adopter must be a QObject");
        static_assert(std::is_base_of_v<CanAskAppFeedback, Self>,
                      "the adopter must derive from CanAskAppFeedback");
        return static_cast<Self *>(this);
    }

    // Dismisses the form, then runs the outcome once it is gone. Nothing happens when the model or its
    // coordinator is gone by the time the answer arrives.
    static void answer(const QPointer<Self> &weakModel, void (*outcome)(const QPointer<Self> &))
    {
        Self *model = weakModel.data();
        if (!model)
            return;
        PopupCoordinator *coordinator = model->popupCoordinator();
        if (!coordinator)
            return;
        coordinator->show(Popup::dismiss(), std::nullopt, [weakModel, outcome] { outcome(weakModel); });
    }

    static void positiveOutcome(const QPointer<Self> &weakModel)
    {
        AppAnalytics::logEvent(QStringLiteral("positive_review"));
        if (Self *model = weakModel.data())
            static_cast<CanAskStoreFeedback *>(model)->requestStoreReview();
        UserSettings::shared().setAchievedSuccess(true);
    }

    static void negativeOutcome(const QPointer<Self> &weakModel)
    {
        AppAnalytics::logEvent(QStringLiteral("negative_review"));
        UserSettings::shared().setAchievedSuccess(false);
        if (Self *model = weakModel.data())
            model->openSupportMail();
    }
};

} // namespace pellumo
