// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The usage-data client and the consent gate, against a real HTTP server on 127.0.0.1.
#include "core/analytics/AppAnalytics.h"
#include "app/AppDelegate.h"
#include "core/settings/UserSettings.h"
#include "core/analytics/AnalyticsClient.h"

#include "LocalHttpServer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using pellumo::AnalyticsClient;
using pellumo::AppAnalytics;
using pellumo::UserSettings;

namespace {

// Reads the queue file as JSON Lines and returns each line's "name" in file order. Blank lines are
// skipped. A line that is not valid JSON gives an empty name rather than being dropped. A file
// that is missing or cannot be opened gives an empty list, so "no queue file" and "empty queue"
// compare equal in the checks below.
QStringList queuedNames(const QString &path)
{
    QFile f(path);
    QStringList names;
    if (!f.open(QIODevice::ReadOnly))
        return names;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (!line.isEmpty())
            names.append(QJsonDocument::fromJson(line).object().value(QLatin1String("name")).toString());
    }
    return names;
}

} // namespace

// Each case gets its own queue file and a freshly listening local server from init(). cleanup()
// shuts the client down. The client is configured through static calls, so its state would
// otherwise carry over into the next case.
class AnalyticsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the cases so each one queues under its own subdirectory of the shared temporary
    // directory (case1, case2, ...). A queue left by one case is then never read by the next.
    int m_case = 0;
    QString m_queue;
    std::unique_ptr<LocalHttpServer> m_server;

    // The endpoint is the local server, or an empty URL so that nothing is sent. A send delay of 0
    // makes each event go out at once. Retries start at 50 ms and are capped at 400 ms, so the
    // retry cases fit inside QTRY's default 5 s timeout.
    AnalyticsClient::Config config(bool withEndpoint = true) const
    {
        AnalyticsClient::Config c;
        c.endpoint = withEndpoint ? m_server->url() : QUrl();
        c.queuePath = m_queue;
        c.sendDelayMs = 0;
        c.initialRetryMs = 50;
        c.maxRetryMs = 400;
        return c;
    }

private slots:
    void init()
    {
        // Pre-increment makes the first case use case1. The path is fresh, so no file exists yet
        // when the client is configured.
        m_queue = m_dir.filePath(QStringLiteral("case%1/pellumo/analytics-queue.jsonl").arg(++m_case));
        m_server = std::make_unique<LocalHttpServer>();
        // Without a listening server, every case that expects requests would only time out.
        // Failing here stops the case early instead.
        QVERIFY(m_server->listen());
        // Removing the stored choice returns consent to its fresh-install state, which
        // consentGateIsReadAtEveryEvent expects to read as true.
        UserSettings::shared().userDefaults().removeObjectForKey(UserSettings::sendUsageDataKey);
    }
    void cleanup()
    {
        // The client is shut down before the server is destroyed. This stops the client's sending
        // and retrying before the next case configures it again.
        AnalyticsClient::shutdown();
        m_server.reset();
    }

    void sendsEventsAsJson()
    {
        AnalyticsClient::configure(config());
        // One second of slack below the logging moment lets the check pass even if the reported
        // time is rounded down.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        AnalyticsClient::logEvent(QStringLiteral("developer_tapped"), std::nullopt);
        AnalyticsClient::logEvent(
            QStringLiteral("with_parameters"),
            QVariantMap{{QStringLiteral("count"), 3}, {QStringLiteral("kind"), QStringLiteral("x")}});
        AnalyticsClient::logEvent(QStringLiteral("empty_parameters"), QVariantMap());
        // The three events may arrive in one request or in several. The names are therefore
        // awaited as a total count and compared across all requests.
        QTRY_COMPARE(m_server->eventNames().size(), 3);
        QCOMPARE(m_server->eventNames(),
                 (QStringList{QStringLiteral("developer_tapped"), QStringLiteral("with_parameters"),
                              QStringLiteral("empty_parameters")}));

        const LocalHttpServer::Request &first = m_server->requests.first();
        QCOMPARE(first.method, QByteArray("POST"));
        QCOMPARE(first.path, QByteArray("/v1/events"));
        QCOMPARE(first.headers.value("content-type"), QByteArray("application/json"));
        QJsonArray all;
        // Every request body is an envelope carrying the app id and version. The events from each
        // request are appended in request order, so all[0] is the first one logged.
        for (qsizetype i = 0; i < m_server->requests.size(); ++i) {
            const QJsonObject envelope = QJsonDocument::fromJson(m_server->requests.at(i).body).object();
            QCOMPARE(envelope.value(QLatin1String("app")).toString(), QStringLiteral(PELLUMO_APP_ID));
            QCOMPARE(envelope.value(QLatin1String("version")).toString(), QStringLiteral(PELLUMO_VERSION));
            for (const QJsonValue &e : m_server->events(i))
                all.append(e);
        }
        // No parameters: a null object, never an empty one.
        QVERIFY(all[0].toObject().contains(QLatin1String("parameters")));
        // Passing std::nullopt for the parameters gives "parameters": null, not a missing key. The
        // line above checks that the key is present.
        QVERIFY(all[0].toObject().value(QLatin1String("parameters")).isNull());
        QCOMPARE(all[1].toObject().value(QLatin1String("parameters")).toObject(),
                 (QJsonObject{{QLatin1String("count"), 3}, {QLatin1String("kind"), QLatin1String("x")}}));
        // An empty dictionary passed by a caller stays an empty object.
        QVERIFY(all[2].toObject().value(QLatin1String("parameters")).isObject());
        // The time is an ISO 8601 string with milliseconds. It must fall between one second before
        // logging and one second after the check.
        const QDateTime time = QDateTime::fromString(
            all[0].toObject().value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
        QVERIFY(time.isValid());
        QVERIFY(time >= before && time <= QDateTime::currentDateTimeUtc().addSecs(1));

        // QTRY is needed here: the queue can still hold the events for a moment after the server
        // has received them.
        QTRY_COMPARE(queuedNames(m_queue), QStringList()); // delivered events leave the queue
    }

    // AppAnalytics reads the usage-data setting each time an event is logged. The two events
    // logged while it is off are never sent, even after it is turned back on.
    void consentGateIsReadAtEveryEvent()
    {
        AnalyticsClient::configure(config());
        QCOMPARE(UserSettings::shared().sendUsageData(), true); // fresh install: on
        AppAnalytics::logEvent(QStringLiteral("positive_review"));
        UserSettings::shared().setSendUsageData(false);
        AppAnalytics::logEvent(QStringLiteral("negative_review"));
        AppAnalytics::logEvent(QStringLiteral("developer_tapped"));
        UserSettings::shared().setSendUsageData(true);
        AppAnalytics::logEvent(QStringLiteral("developer_tapped"), QVariantMap{{QStringLiteral("k"), 1}});
        // Two events are expected: positive_review, and the developer_tapped logged after consent
        // returned.
        QTRY_COMPARE(m_server->eventNames().size(), 2);
        // The extra wait is what lets the exact comparison below show that the events logged while
        // off are never delivered late.
        QTest::qWait(200); // nothing else trickles in
        QCOMPARE(m_server->eventNames(),
                 (QStringList{QStringLiteral("positive_review"), QStringLiteral("developer_tapped")}));
        QJsonArray all;
        for (qsizetype i = 0; i < m_server->requests.size(); ++i)
            for (const QJsonValue &e : m_server->events(i))
                all.append(e);
        // AppAnalytics::logEvent without parameters sends null. The later call with {k: 1} sends
        // that map as an object.
        QVERIFY(all[0].toObject().value(QLatin1String("parameters")).isNull());
        QCOMPARE(all[1].toObject().value(QLatin1String("parameters")).toObject(),
                 (QJsonObject{{QLatin1String("k"), 1}}));
    }

    // With an empty endpoint, events are still written to the queue on disk, but no request is
    // made.
    void nothingLeavesTheMachineWithoutAnEndpoint()
    {
        QCOMPARE(AnalyticsClient::defaultConfig().endpoint, QUrl()); // the default: no endpoint
        AnalyticsClient::configure(config(false));
        AppAnalytics::logEvent(QStringLiteral("developer_tapped"));
        AppAnalytics::logEvent(QStringLiteral("positive_review"));
        // Waiting until both events are queued shows that they are handled, not ignored.
        QTRY_COMPARE(queuedNames(m_queue).size(), 2);
        QTest::qWait(300);
        QCOMPARE(m_server->requests.size(), 0);
        // The queue file must carry no group or other read/write permission bits.
        QFile::Permissions perms = QFile::permissions(m_queue);
        QCOMPARE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    // 23 events with maxQueued 5: 23 - 5 = 18, so e18 to e22 are the ones kept. While the client
    // is running, the file may hold more lines, up to twice the limit. After shutdown it holds
    // exactly the kept five.
    void queueKeepsTheNewestEventsAndSurvivesARestart()
    {
        AnalyticsClient::Config c = config(false);
        c.maxQueued = 5;
        AnalyticsClient::configure(c);
        for (int i = 0; i < 23; ++i)
            AnalyticsClient::logEvent(QStringLiteral("e%1").arg(i), std::nullopt);
        // Waits until the last queued name is e22, that is, until every write has landed. On an
        // empty list, value() returns an empty string, so the wait simply keeps polling.
        QTRY_COMPARE(queuedNames(m_queue).value(queuedNames(m_queue).size() - 1), QStringLiteral("e22"));
        QVERIFY(queuedNames(m_queue).size() <= 2 * c.maxQueued); // the file stays bounded while running
        AnalyticsClient::shutdown();                             // leaves exactly the queue in the file
        const QStringList newest{QStringLiteral("e18"), QStringLiteral("e19"), QStringLiteral("e20"),
                                 QStringLiteral("e21"), QStringLiteral("e22")};
        QCOMPARE(queuedNames(m_queue), newest);

        // A line cut short by a crash is skipped; the rest is sent by the next run.
        QFile f(m_queue);
        // Appends an unterminated half line, as a crash during a write would leave. The next run
        // must skip it and still send the five complete events.
        QVERIFY(f.open(QIODevice::Append));
        f.write("{\"name\":\"cut");
        f.close();
        // Configuring again with the same queue path and an endpoint acts as the next launch. It
        // must send what the earlier run left.
        c.endpoint = m_server->url();
        AnalyticsClient::configure(c);
        QTRY_COMPARE(m_server->eventNames(), newest);
        QTRY_COMPARE(queuedNames(m_queue), QStringList());
    }

    void retriesUntilTheServerAnswers()
    {
        // The port is saved so the server can reopen on the same address the client keeps
        // retrying.
        const quint16 port = m_server->port();
        const AnalyticsClient::Config c = config();
        m_server->close(); // down: connections are refused
        AnalyticsClient::configure(c);
        AnalyticsClient::logEvent(QStringLiteral("while_down"), std::nullopt);
        // With retries starting at 50 ms, half a second covers several failed attempts. The event
        // must still be in the queue after all of them.
        QTest::qWait(500); // several attempts fail meanwhile
        QCOMPARE(queuedNames(m_queue), QStringList{QStringLiteral("while_down")});
        QVERIFY(m_server->listen(port)); // up again
        // The longer timeout allows the backoff to reach its 400 ms cap before the attempt that
        // succeeds.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->eventNames(), QStringList{QStringLiteral("while_down")}, 5000);
        QTRY_COMPARE(queuedNames(m_queue), QStringList());
    }

    // As the rows show, the server answers its first requests with the listed statuses and accepts
    // later ones. 503, 429 and 500 resend "a". A 400 or a 302 drops it. 204 counts as delivered.
    void serverAnswers_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QStringList>("received"); // event names in request order
        const QString a = QStringLiteral("a"), b = QStringLiteral("b");
        QTest::newRow("server error is retried") << QList<int>{503} << QStringList{a, a, b};
        QTest::newRow("too many requests is retried") << QList<int>{429, 500} << QStringList{a, a, a, b};
        QTest::newRow("a refused batch is dropped") << QList<int>{400} << QStringList{a, b};
        QTest::newRow("a redirect is not followed") << QList<int>{302} << QStringList{a, b};
        QTest::newRow("no content is success") << QList<int>{204} << QStringList{a, b};
    }
    void serverAnswers()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(QStringList, received);
        m_server->statuses = statuses;
        AnalyticsClient::configure(config());
        // A rejected batch (400) or an unfollowed redirect (302) makes the client warn "refused a
        // batch". Declaring it here means the warning is not reported as unexpected output.
        if (statuses.first() == 400 || statuses.first() == 302)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a batch")));
        AnalyticsClient::logEvent(QStringLiteral("a"), std::nullopt);
        // Waits for every request carrying "a" before logging "b", so "b" goes in its own request.
        // For example, the 503 row expects three names, so it waits for two requests.
        QTRY_COMPARE(m_server->requests.size(), received.size() - 1);
        AnalyticsClient::logEvent(QStringLiteral("b"), std::nullopt);
        QTRY_COMPARE(m_server->eventNames(), received);
        QTRY_COMPARE(queuedNames(m_queue), QStringList());
    }

    // With batches of 3 and a 300 ms gathering delay, the seven events go out as 3 + 3 + 1
    // requests, in logging order.
    void sendsInBatches()
    {
        AnalyticsClient::Config c = config();
        c.batchSize = 3;
        c.sendDelayMs = 300; // gathers what is logged meanwhile
        AnalyticsClient::configure(c);
        QStringList names;
        for (int i = 0; i < 7; ++i) {
            names.append(QStringLiteral("e%1").arg(i));
            AnalyticsClient::logEvent(names.last(), std::nullopt);
        }
        QTRY_COMPARE(m_server->eventNames(), names);
        QCOMPARE(m_server->requests.size(), 3);
        QCOMPARE(m_server->events(0).size(), 3);
        QCOMPARE(m_server->events(1).size(), 3);
        QCOMPARE(m_server->events(2).size(), 1);
    }

    // Consent is asked before every send, not only when an event is queued: an event waiting for
    // a retry stays home once the user has said no.
    void consentIsAskedBeforeEverySend()
    {
        // The lambda captures the flag by reference, so changing the local value changes what the
        // client sees at its next consent check.
        std::atomic<bool> consent = true;
        AnalyticsClient::Config c = config();
        c.consent = [&consent] { return consent.load(); };
        const quint16 port = m_server->port();
        m_server->close(); // down: the event waits for a retry
        AnalyticsClient::configure(c);
        AnalyticsClient::logEvent(QStringLiteral("queued_while_on"), std::nullopt);
        // The port is closed, so the event stays queued while the client retries.
        QTRY_COMPARE(queuedNames(m_queue), QStringList{QStringLiteral("queued_while_on")});
        consent = false;
        // An attempt may be under way as the user says no (it began with consent): it fails on
        // the closed port, and the retry that follows must find no consent and drop the event.
        // Only then does the service come back, so that no attempt begun before can reach it.
        QTRY_COMPARE_WITH_TIMEOUT(queuedNames(m_queue), QStringList(), 3000);
        // The server comes back only after the queue is empty, so no attempt still in flight can
        // deliver the event.
        QVERIFY(m_server->listen(port));
        QTest::qWait(1000); // several retry periods (at most 400 ms each)
        QCOMPARE(m_server->requests.size(), 0);
        QCOMPARE(queuedNames(m_queue), QStringList());
        // With consent off, a newly logged event is neither queued nor sent.
        AnalyticsClient::logEvent(QStringLiteral("logged_while_off"), std::nullopt);
        QTest::qWait(300);
        QCOMPARE(m_server->requests.size(), 0);
        QCOMPARE(queuedNames(m_queue), QStringList());
    }

    // HTTPS is accepted for any host. Plain HTTP is accepted only for loopback hosts: anywhere in
    // 127/8, ::1 and localhost. Credentials in the URL, file URLs, a missing host and unparsable
    // text are all rejected.
    void endpoints_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << QStringLiteral("https://usage.example.org/v1/events") << true;
        QTest::newRow("http loopback v4") << QStringLiteral("http://127.0.0.1:8080/e") << true;
        QTest::newRow("http loopback 127/8") << QStringLiteral("http://127.1.2.3/e") << true;
        QTest::newRow("http loopback v6") << QStringLiteral("http://[::1]:8080/e") << true;
        QTest::newRow("http localhost") << QStringLiteral("http://localhost:8080/e") << true;
        QTest::newRow("plain http elsewhere") << QStringLiteral("http://usage.example.org/e") << false;
        QTest::newRow("http to a LAN address") << QStringLiteral("http://192.168.1.2/e") << false;
        QTest::newRow("credentials in the URL")
            << QStringLiteral("https://user:pw@usage.example.org/e") << false;
        QTest::newRow("file") << QStringLiteral("file:///tmp/events") << false;
        QTest::newRow("no host") << QStringLiteral("https:///e") << false;
        QTest::newRow("garbage") << QStringLiteral("not a url") << false;
    }
    void endpoints()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(AnalyticsClient::isAcceptableEndpoint(QUrl(url)), accepted);
    }

    // The default queue lives under XDG_STATE_HOME. The endpoint comes from the ANALYTICS_URL
    // setting, and the PELLUMO_ANALYTICS_URL environment variable overrides it.
    void launchConfiguration()
    {
        const QString key = QStringLiteral("ANALYTICS_URL");
        pellumo::UserDefaults &store = pellumo::UserDefaults::standard();
        QCOMPARE(AnalyticsClient::defaultConfig().queuePath,
                 qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/pellumo/analytics-queue.jsonl"));

        store.setValue(QStringLiteral("https://from-setting.example.org/e"), key);
        QCOMPARE(AnalyticsClient::defaultConfig().endpoint,
                 QUrl(QStringLiteral("https://from-setting.example.org/e")));
        qputenv("PELLUMO_ANALYTICS_URL", "http://127.0.0.1:9/e");
        QCOMPARE(AnalyticsClient::defaultConfig().endpoint, QUrl(QStringLiteral("http://127.0.0.1:9/e")));
        // The setting is still present here, yet an unacceptable environment URL gives no endpoint
        // at all, with a warning. The client does not fall back to the setting.
        qputenv("PELLUMO_ANALYTICS_URL", "http://usage.example.org/e");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("usage.example.org/e.*ignored")));
        QCOMPARE(AnalyticsClient::defaultConfig().endpoint, QUrl());
        qunsetenv("PELLUMO_ANALYTICS_URL");
        store.removeObjectForKey(key);
        QCOMPARE(AnalyticsClient::defaultConfig().endpoint, QUrl());
    }

    // Usage data off means nothing is sent: events an earlier run queued stay home at launch
    // (the client would send them 2 s after start), and turning usage data off drops the queue.
    // Last: the launch wiring it goes through stays connected for the rest of the process.
    void usageDataOffAtLaunchSendsNothing()
    {
        // Writes three events into the default queue path, as a previous run would have left them.
        const QString queue = AnalyticsClient::defaultConfig().queuePath;
        QVERIFY(QDir().mkpath(QFileInfo(queue).absolutePath()));
        QFile file(queue);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const char *name : {"positive_review", "negative_review", "developer_tapped"})
            file.write(QByteArray("{\"name\":\"") + name + "\",\"parameters\":null,\"time\":\"2026-01-01T00:00:00.000Z\"}\n");
        file.close();
        UserSettings::shared().setSendUsageData(false);
        // The environment points the default endpoint at the local server, so any send made by the
        // launch would show up as a request.
        qputenv("PELLUMO_ANALYTICS_URL", m_server->url().toEncoded());
        pellumo::AppDelegate().didFinishLaunching();
        qunsetenv("PELLUMO_ANALYTICS_URL");
        QTest::qWait(3000); // past the client's gathering delay
        QCOMPARE(m_server->requests.size(), 0);
        // Launching with usage data off deletes the queue file instead of sending its contents.
        QVERIFY(!QFile::exists(queue));

        // On again: a new event is sent. Queued while the service is down, then off: dropped.
        UserSettings::shared().setSendUsageData(true);
        AppAnalytics::logEvent(QStringLiteral("developer_tapped"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->eventNames(), QStringList{QStringLiteral("developer_tapped")}, 10000);
        // Closing the server keeps the next event queued, so turning usage data off has a queue to
        // drop.
        m_server->close();
        AppAnalytics::logEvent(QStringLiteral("positive_review"));
        QTRY_COMPARE(queuedNames(queue), QStringList{QStringLiteral("positive_review")});
        UserSettings::shared().setSendUsageData(false);
        QTRY_VERIFY(!QFile::exists(queue));
    }
};

QTEST_GUILESS_MAIN(AnalyticsTest)
#include "AnalyticsTest.moc"
