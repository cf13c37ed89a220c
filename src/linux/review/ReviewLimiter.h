// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How often the platform lets an application ask for a rating: at most three prompts in 365 days.
// StoreReview asks its limiter before it shows the prompt and tells it when one was shown; the
// application gives it the one that counts in the platform's state file.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace pellumo {

class ReviewLimiter
{
public:
    static constexpr int maxPromptsPerPeriod = 3;
    static constexpr int periodDays = 365;

    virtual ~ReviewLimiter();
    // Whether a prompt may be shown at `now`.
    [[nodiscard]] virtual bool allowsPrompt(const QDateTime &now) const = 0;
    // A prompt was shown at `when`.
    virtual void recordPrompt(const QDateTime &when) = 0;
};

// Counts the prompts in $XDG_STATE_HOME/pellumo/platform.ini, group [StoreReview]: shared by every
// run of Pellumo, and not part of the application's settings.
class StateFileReviewLimiter : public ReviewLimiter
{
public:
    [[nodiscard]] bool allowsPrompt(const QDateTime &now) const override;
    void recordPrompt(const QDateTime &when) override;

    // The platform's state file.
    [[nodiscard]] static QString stateFilePath();
    // When prompts were shown within the period before `now`, oldest first.
    [[nodiscard]] static QList<QDateTime> promptsWithinPeriod(const QDateTime &now);
};

} // namespace pellumo
