// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/feedback/StoreReview.h"

#include "ui/common/Presenter.h"
#include "linux/urlopener/UrlOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSettings>

namespace pellumo {

namespace {
StoreReview *installedReview = nullptr;

const QString promptsKey = QStringLiteral("StoreReview/prompts");

QString displayName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Pellumo") : name;
}
} // namespace

StoreReview::StoreReview(QObject *parent) : QObject(parent) {}

StoreReview::~StoreReview() = default;

StoreReview &StoreReview::shared()
{
    static StoreReview platformReview;
    return installedReview ? *installedReview : platformReview;
}

void StoreReview::setShared(StoreReview *review)
{
    installedReview = review;
}

QUrl StoreReview::storePageUrl()
{
    return softwareCentreUrl(QStringLiteral(PELLUMO_APP_ID));
}

QString StoreReview::stateFilePath()
{
    // XDG base directories: a relative $XDG_STATE_HOME is invalid and ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/pellumo/platform.ini");
}

QList<QDateTime> StoreReview::promptsWithinPeriod(const QDateTime &now)
{
    const QSettings state(stateFilePath(), QSettings::IniFormat);
    const QDateTime periodStart = now.addDays(-periodDays);
    QList<QDateTime> prompts;
    for (const QString &text : state.value(promptsKey).toStringList()) {
        const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
        // Entries from the future (a clock set back) still count: they cannot be told apart from
        // real ones, and counting them errs on the side of asking less.
        if (when.isValid() && when > periodStart)
            prompts.append(when);
    }
    std::sort(prompts.begin(), prompts.end());
    return prompts;
}

void StoreReview::recordPrompt(const QDateTime &when)
{
    QStringList kept;
    for (const QDateTime &prompt : promptsWithinPeriod(when))
        kept.append(prompt.toUTC().toString(Qt::ISODate));
    kept.append(when.toUTC().toString(Qt::ISODate));

    QDir().mkpath(QFileInfo(stateFilePath()).absolutePath());
    QSettings state(stateFilePath(), QSettings::IniFormat);
    state.setValue(promptsKey, kept);
    state.sync();
}

void StoreReview::requestReview(QQuickWindow *window)
{
    if (!window)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (promptsWithinPeriod(now).size() >= maxPromptsPerPeriod)
        return;

    const QVariantMap properties{{QStringLiteral("review"), QVariant::fromValue<QObject *>(this)},
                                 {QStringLiteral("appName"), displayName()}};
    if (!Presenter::shared().present(Presentation::ReviewPrompt, properties, nullptr))
        return;
    // A new prompt takes one answer.
    m_answered = false;
    recordPrompt(now);
}

void StoreReview::rate(int stars)
{
    if (m_answered || stars < 1 || stars > 5)
        return;
    m_answered = true;
    UrlOpener::shared().open(storePageUrl());
    Presenter::shared().dismiss(nullptr);
}

void StoreReview::notNow()
{
    if (m_answered)
        return;
    m_answered = true;
    Presenter::shared().dismiss(nullptr);
}

} // namespace pellumo
