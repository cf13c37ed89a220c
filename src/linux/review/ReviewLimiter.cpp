// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/review/ReviewLimiter.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace pellumo {

namespace {
const QString promptsKey = QStringLiteral("StoreReview/prompts");
} // namespace

ReviewLimiter::~ReviewLimiter() = default;

QString StateFileReviewLimiter::stateFilePath()
{
    // XDG base directories: a relative $XDG_STATE_HOME is invalid and ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/pellumo/platform.ini");
}

QList<QDateTime> StateFileReviewLimiter::promptsWithinPeriod(const QDateTime &now)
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

bool StateFileReviewLimiter::allowsPrompt(const QDateTime &now) const
{
    return promptsWithinPeriod(now).size() < maxPromptsPerPeriod;
}

void StateFileReviewLimiter::recordPrompt(const QDateTime &when)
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

} // namespace pellumo
