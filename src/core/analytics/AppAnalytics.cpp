// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/analytics/AppAnalytics.h"

#include "core/settings/UserSettings.h"
#include "core/analytics/AnalyticsClient.h"

namespace pellumo {

void AppAnalytics::logEvent(const QString &name, const std::optional<QVariantMap> &parameters)
{
    // The consent flag is read anew for every event: a change applies from the next one on.
    if (!UserSettings::shared().sendUsageData())
        return;
    AnalyticsClient::logEvent(name, parameters);
}

} // namespace pellumo
