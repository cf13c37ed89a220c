// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QQuickWindow;

namespace pellumo {

class Presenter;
class ReviewLimiter;
class UrlOpener;

// Asks the user to rate Pellumo in the software centre. The platform alone decides whether the prompt
// really shows: its ReviewLimiter (at most three prompts in 365 days, counted in the platform's state
// file) says no, or the prompt comes up through the Presenter as a small sheet with five stars and
// "Not now"; picking a rating opens Pellumo's page (appstream:<app id>) with the UrlOpener. Nothing
// is reported back to the caller.
//
// The application builds the one instance; shared() reaches it.
class StoreReview : public QObject
{
    Q_OBJECT
public:
    StoreReview(Presenter &presenter, ReviewLimiter &limiter, UrlOpener &opener, QObject *parent = nullptr);
    ~StoreReview() override;

    // The application's instance (PellumoApp::storeReview()).
    static StoreReview &shared();

    // Requests the prompt in `window`'s content. Returns at once; does nothing when the platform's
    // limit is reached, when `window` is null or when something else is being presented.
    virtual void requestReview(QQuickWindow *window);

    // Answers from the prompt: a rating of 1 to 5 stars opens the store page; both close the prompt.
    Q_INVOKABLE void rate(int stars);
    Q_INVOKABLE void notNow();

    // The page of this application in the software centre.
    [[nodiscard]] static QUrl storePageUrl();

protected:
    // For a stand-in that replaces requestReview() and so shows nothing and opens nothing.
    explicit StoreReview(QObject *parent = nullptr);

private:
    Presenter *m_presenter = nullptr;
    ReviewLimiter *m_limiter = nullptr;
    UrlOpener *m_opener = nullptr;
    bool m_answered = false;
};

} // namespace pellumo
