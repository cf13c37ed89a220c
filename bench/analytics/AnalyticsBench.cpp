// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How long logging one usage event holds up the calling thread: Pellumo's client (queued to its
// own thread) and the full consent-gated facade, next to a synchronous client that appends and
// fsyncs each event on the calling thread, and the 16.7 ms frame budget of a 60 Hz screen.
#include "core/analytics/AppAnalytics.h"
#include "core/analytics/AnalyticsClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace pellumo;

namespace {

// Per-call figures in microseconds, plus the wall time of the whole burst in milliseconds.
struct Figures
{
    double medianUs, p99Us, maxUs, totalMs;
};

// Each call is timed on its own. For 20000 calls the median is index 10000 and p99 is index 20000
// × 99 / 100 = 19800 of the sorted times. totalMs also includes the per-call timer overhead.
Figures measure(int count, const std::function<void(int)> &call)
{
    std::vector<qint64> ns(size_t(count), 0);
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        call(i);
        ns[size_t(i)] = t.nsecsElapsed();
    }
    const double totalMs = double(total.nsecsElapsed()) / 1e6;
    std::sort(ns.begin(), ns.end());
    return {double(ns[ns.size() / 2]) / 1e3, double(ns[ns.size() * 99 / 100]) / 1e3, double(ns.back()) / 1e3,
            totalMs};
}

void print(const char *what, int count, const Figures &f)
{
    std::printf("%-44s %7d events  median %9.2f us  p99 %9.2f us  max %9.2f us  total %9.1f ms\n", what,
                count, f.medianUs, f.p99Us, f.maxUs, f.totalMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least 100 events; a non-numeric argument makes atoi return 0, which becomes 100. The
    // synchronous peer runs a tenth as many, also at least 100: 2000 for the default 20000.
    const int count = argc > 1 ? std::max(100, atoi(argv[1])) : 20000;
    const int syncCount = std::max(100, count / 10);
    QTemporaryDir dir;

    AnalyticsClient::Config config;
    config.queuePath = dir.filePath(QStringLiteral("queue.jsonl"));
    AnalyticsClient::configure(config);
    const Figures client = measure(count, [](int i) {
        AnalyticsClient::logEvent(
            i % 2 ? QStringLiteral("developer_tapped") : QStringLiteral("positive_review"), std::nullopt);
    });
    // shutdown is timed apart from the burst, and this figure is printed as the time the client
    // thread took to stop after the last logEvent returned.
    QElapsedTimer drain;
    drain.start();
    AnalyticsClient::shutdown();
    const double drainMs = double(drain.nsecsElapsed()) / 1e6;

    // Configured again with the same queue path, since the first client was shut down.
    AnalyticsClient::configure(config);
    const Figures facade =
        measure(count, [](int) { AppAnalytics::logEvent(QStringLiteral("developer_tapped")); });
    AnalyticsClient::shutdown();

    const QByteArray syncPath = QFile::encodeName(dir.filePath(QStringLiteral("sync.jsonl")));
    // Each call opens, appends, fsyncs and closes the file, all on the calling thread. fsync runs
    // only after a full write, and a failed open returns early but is still timed.
    const Figures sync = measure(syncCount, [&syncPath](int) {
        const QByteArray line =
            QJsonDocument(QJsonObject{{QLatin1String("name"), QLatin1String("developer_tapped")},
                                      {QLatin1String("parameters"), QJsonValue()}})
                .toJson(QJsonDocument::Compact) +
            '\n';
        const int fd = ::open(syncPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        if (::write(fd, line.constData(), size_t(line.size())) == line.size())
            ::fsync(fd);
        ::close(fd);
    });

    print("AnalyticsClient::logEvent (queued)", count, client);
    print("AppAnalytics::logEvent (consent read + queue)", count, facade);
    print("peer: synchronous append + fsync", syncCount, sync);
    std::printf("limit: one frame at 60 Hz = 16667 us\n");
    // The divisor is at least 0.001 us, so a median of zero gives no division by zero.
    std::printf("client worst case / frame budget: %.4f; synchronous median / client median: %.1fx\n",
                client.maxUs / 16667.0, sync.medianUs / std::max(0.001, client.medianUs));
    std::printf("client thread: wrote %d events through the bounded queue and stopped in %.1f ms\n", count,
                drainMs);
    return 0;
}
