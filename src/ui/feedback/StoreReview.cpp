// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/feedback/StoreReview.h"

#include "app/PellumoApp.h"
#include "linux/review/ReviewLimiter.h"
#include "linux/urlopener/UrlOpener.h"
#include "ui/common/Presenter.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace pellumo {

namespace {

// Falls back to the literal name when the application sets no display name, so the prompt has a
// name to show.
QString displayName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Pellumo") : name;
}
} // namespace

StoreReview::StoreReview(Presenter &presenter, ReviewLimiter &limiter, UrlOpener &opener, QObject *parent)
    : QObject(parent), m_presenter(&presenter), m_limiter(&limiter), m_opener(&opener)
{
}

// Without presenter, limiter or opener, requestReview, rate and notNow return early through their
// m_presenter checks.
StoreReview::StoreReview(QObject *parent) : QObject(parent) {}

StoreReview::~StoreReview() = default;

StoreReview &StoreReview::shared()
{
    return PellumoApp::instance().storeReview();
}

QUrl StoreReview::storePageUrl()
{
    return softwareCentreUrl(QStringLiteral(PELLUMO_APP_ID));
}

void StoreReview::requestReview(QQuickWindow *window)
{
    if (!window || !m_presenter)
        return;
    // The same timestamp serves the limit check and the record.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_limiter->allowsPrompt(now))
        return;

    const QVariantMap properties{{QStringLiteral("review"), QVariant::fromValue<QObject *>(this)},
                                 {QStringLiteral("appName"), displayName()}};
    // Only a prompt the presenter really shows resets the answer flag and counts against the
    // limit; a refused presentation changes neither.
    if (!m_presenter->present(Presentation::ReviewPrompt, properties, nullptr))
        return;
    // A new prompt takes one answer.
    m_answered = false;
    m_limiter->recordPrompt(now);
}

void StoreReview::rate(int stars)
{
    // Any rating from 1 to 5 opens the store page the same way; 0 or 6 are ignored, and the prompt
    // stays up.
    if (m_answered || stars < 1 || stars > 5 || !m_presenter)
        return;
    m_answered = true;
    m_opener->open(storePageUrl());
    m_presenter->dismiss(nullptr);
}

void StoreReview::notNow()
{
    if (m_answered || !m_presenter)
        return;
    m_answered = true;
    m_presenter->dismiss(nullptr);
}

} // namespace pellumo
