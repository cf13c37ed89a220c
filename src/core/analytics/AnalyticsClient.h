// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Client of the usage-analytics service: queues events in a bounded local file and sends them
// as JSON over HTTP when, and only when, an endpoint is configured.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace pellumo {

class AnalyticsClient
{
public:
    struct Config
    {
        QUrl endpoint;          // empty: events stay in the local queue, nothing is sent
        QString queuePath;      // the queue file (one JSON event per line)
        int maxQueued = 1000;   // past this the oldest events are dropped
        int batchSize = 50;     // events per request
        int sendDelayMs = 2000; // gather events this long before sending
        int initialRetryMs = 5000;
        int maxRetryMs = 30 * 60 * 1000;
        // The user's consent, asked on the client's thread at start, for every event and before
        // every send: while it answers false nothing is queued or sent, and what is queued is
        // dropped (the file too). Unset: the client sends whatever it is given.
        std::function<bool()> consent;
    };

    // The launch configuration: endpoint from $PELLUMO_ANALYTICS_URL, else from the key
    // "ANALYTICS_URL" of the standard store; queue in $XDG_STATE_HOME/pellumo/analytics-queue.jsonl.
    [[nodiscard]] static Config defaultConfig();

    // Only https URLs, or plain http to a loopback address, are accepted as endpoints.
    [[nodiscard]] static bool isAcceptableEndpoint(const QUrl &url);

    // Starts the client (once at launch). Calling it again replaces the running client.
    static void configure();
    static void configure(const Config &config);

    // Queues one event; returns at once (the file and network work runs on the client's own
    // thread). `parameters` nullopt is sent as a null parameter object. Ignored before configure().
    static void logEvent(const QString &name, const std::optional<QVariantMap> &parameters);

    // Drops every queued event, in memory and in the file (the user turned usage data off).
    static void discardQueue();

    // Stops the client thread after the queue file has been written. Events still queued stay
    // in the file for the next run.
    static void shutdown();
};

} // namespace pellumo
