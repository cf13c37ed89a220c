// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one way the app reports usage events; passes them on only while the user allows it.
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace pellumo {

class AppAnalytics
{
public:
    AppAnalytics() = delete;

    // Reads UserSettings::shared().sendUsageData() at every call: when false the event is
    // dropped; else it goes to the analytics client with `parameters` unchanged (none = null).
    static void logEvent(const QString &name, const std::optional<QVariantMap> &parameters = std::nullopt);
};

} // namespace pellumo
