// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/feedback/FeedbackFormActions.h"

namespace pellumo {

FeedbackFormActions::FeedbackFormActions(FeedbackFormDependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
}

void FeedbackFormActions::answerPositive()
{
    answer(m_dependencies.onPositiveFeedback);
}

void FeedbackFormActions::answerNegative()
{
    answer(m_dependencies.onNegativeFeedback);
}

// The first press sets m_answered and signals it before running the callback, so any later press,
// even one made from inside the callback, returns at once.
void FeedbackFormActions::answer(const std::function<void()> &action)
{
    if (m_answered)
        return;
    m_answered = true;
    emit answeredChanged();
    // An empty callback still leaves the form answered.
    if (action)
        action();
}

} // namespace pellumo
