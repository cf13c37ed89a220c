// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QQuickWindow;

namespace pellumo {

// Asks the user to rate Pellumo in the software centre. The platform alone decides whether the prompt
// really shows: at most three prompts in 365 days, counted in the platform's state file
// ($XDG_STATE_HOME/pellumo/platform.ini, group [StoreReview]). The prompt is a small sheet with five
// stars and "Not now"; picking a rating opens Pellumo's page (appstream:<app id>) in the software
// centre. Nothing is reported back to the caller.
//
// The shared instance is the real one; tests install a recording subclass with setShared().
class StoreReview : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxPromptsPerPeriod = 3;
    static constexpr int periodDays = 365;

    explicit StoreReview(QObject *parent = nullptr);
    ~StoreReview() override;

    static StoreReview &shared();
    // Replaces the shared instance (not owned); nullptr restores the real one.
    static void setShared(StoreReview *review);

    // Requests the prompt in `window`'s content. Returns at once; does nothing when the platform's
    // limit is reached, when `window` is null or when something else is being presented.
    virtual void requestReview(QQuickWindow *window);

    // Answers from the prompt: a rating of 1 to 5 stars opens the store page; both close the prompt.
    Q_INVOKABLE void rate(int stars);
    Q_INVOKABLE void notNow();

    // The page of this application in the software centre.
    [[nodiscard]] static QUrl storePageUrl();
    // The platform's state file.
    [[nodiscard]] static QString stateFilePath();
    // When prompts were shown within the period before `now`, oldest first.
    [[nodiscard]] static QList<QDateTime> promptsWithinPeriod(const QDateTime &now);

private:
    static void recordPrompt(const QDateTime &when);

    bool m_answered = false;
};

} // namespace pellumo
