// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/AppDelegate.h"

#include "core/settings/UserSettings.h"
#include "core/analytics/AnalyticsClient.h"
#include "core/system/FileSystem.h"

namespace pellumo {

bool AppDelegate::didFinishLaunching()
{
    // The client asks for the user's consent before it sends anything, so that events queued
    // while usage data was on never leave once it is off; turning it off drops the queue.
    AnalyticsClient::Config analytics = AnalyticsClient::defaultConfig();
    analytics.consent = [] { return UserSettings::shared().sendUsageData(); };
    AnalyticsClient::configure(analytics);
    static const QMetaObject::Connection dropOnOptOut =
        QObject::connect(&UserSettings::shared(), &UserSettings::sendUsageDataChanged, [] {
            if (!UserSettings::shared().sendUsageData())
                AnalyticsClient::discardQueue();
        });
    Q_UNUSED(dropOnOptOut)
    FileSystem::shared().createDirectoriesIfNeeded();
    FileSystem::shared().deleteAllFiles();
    return true;
}

} // namespace pellumo
