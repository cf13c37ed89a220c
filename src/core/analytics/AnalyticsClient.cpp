// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/analytics/AnalyticsClient.h"

#include "core/system/FileSystem.h"
#include "core/settings/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumo {

namespace {

// Passed to setTransferTimeout in start(): a request with no data moving for this long is aborted
// and ends with no HTTP status, which finished() counts as transient and retries.
constexpr int transferTimeoutMs = 30000;

// The seq numbers grow by one for each event loaded or queued, so finished() can find the end of a
// sent batch by number even after enqueue has dropped older events from the front.
struct QueuedEvent
{
    quint64 seq;
    QByteArray line; // one compact JSON object, no newline
};

// Lives on the client's own thread: every file and network operation happens there, so the
// caller of logEvent never waits for a disk or a server.
class Worker : public QObject
{
public:
    // Clamps the config so every bound is usable: at least one event is kept and sent per batch,
    // the first retry waits at least 1 ms, and the ceiling is never below it. For example,
    // initialRetryMs 5000 with maxRetryMs 1000 gives a ceiling of 5000.
    explicit Worker(const AnalyticsClient::Config &config) : m_config(config)
    {
        m_config.maxQueued = qMax(1, m_config.maxQueued);
        m_config.batchSize = qMax(1, m_config.batchSize);
        m_config.initialRetryMs = qMax(1, m_config.initialRetryMs);
        m_config.maxRetryMs = qMax(m_config.initialRetryMs, m_config.maxRetryMs);
        m_retryMs = m_config.initialRetryMs;
    }

    // Runs on the worker thread.
    void start()
    {
        // Created here, after the worker has moved to its thread, so the timer and the network
        // manager live on that thread; single-shot, so each scheduled send or retry is one
        // timeout.
        m_sendTimer = new QTimer(this);
        m_sendTimer->setSingleShot(true);
        QObject::connect(m_sendTimer, &QTimer::timeout, this, [this] { send(); });
        // With no endpoint, m_network stays null and both scheduleSend and send return at once, so
        // events are only kept in the file.
        if (!m_config.endpoint.isEmpty()) {
            m_network = new QNetworkAccessManager(this);
            // Redirects are not followed: the reply keeps its 3xx status, which finished() counts
            // as neither delivered nor transient, so the batch is dropped.
            m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
            m_network->setTransferTimeout(transferTimeoutMs);
        }
        // Loading comes before the consent check so that discard also removes a file left by an
        // earlier run.
        load();
        if (!consented())
            discard();
        // Sends what was loaded after the usual delay; an empty queue schedules nothing.
        scheduleSend(m_config.sendDelayMs);
    }

    // Forgets the queue and removes its file.
    void discard()
    {
        // m_fileLines returns to zero along with the file, so the next append starts counting a
        // new file.
        m_queue.clear();
        m_fileLines = 0;
        // ENOENT is not reported, since a missing file already means an empty queue.
        if (::unlink(QFile::encodeName(m_config.queuePath).constData()) != 0 && errno != ENOENT)
            qWarning().noquote() << "Could not remove the usage-data queue" << m_config.queuePath << ":"
                                 << std::strerror(errno);
    }

    // Run on the worker thread by stopLocked, which blocks until it returns.
    void stop()
    {
        // Rewritten only when the file's line count differs from the queue, so the file left for
        // the next run holds exactly the queued events.
        if (m_fileLines != m_queue.size())
            rewrite();
        if (m_reply) {
            // Disconnected before abort so the finished signal that abort emits does not reach
            // finished(), which would retry or drop the batch; its events stay queued and were
            // written just above.
            m_reply->disconnect(this);
            m_reply->abort();
            delete m_reply;
            m_reply = nullptr;
        }
        delete m_sendTimer;
        m_sendTimer = nullptr;
        delete m_network;
        m_network = nullptr;
    }

    void enqueue(const QByteArray &line)
    {
        if (!consented()) {
            discard();
            return;
        }
        // For example, with maxQueued 1000 and 1000 events queued, the 1001st drops the oldest
        // one.
        m_queue.append({m_nextSeq++, line});
        if (m_queue.size() > m_config.maxQueued)
            m_queue.remove(0, m_queue.size() - m_config.maxQueued);
        // The file may hold up to twice the bound (the oldest lines no longer count) so that a
        // burst of events costs one small append each, not a rewrite each.
        if (m_fileLines + 1 > 2 * qsizetype(m_config.maxQueued))
            rewrite();
        else
            append(line);
        // A burst is sent sendDelayMs after its first event, because scheduleSend leaves a running
        // timer alone instead of restarting it.
        scheduleSend(m_config.sendDelayMs);
    }

private:
    // With no consent callback, consent is assumed.
    [[nodiscard]] bool consented() const { return !m_config.consent || m_config.consent(); }

    // Blank lines are skipped and not counted. A malformed line is counted in m_fileLines but not
    // queued. A malformed line or too many lines triggers a rewrite that keeps only the valid
    // events.
    void load()
    {
        QFile file(m_config.queuePath);
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "Could not read the usage-data queue" << m_config.queuePath << ":"
                                 << file.errorString();
            return;
        }
        bool dirty = false;
        while (!file.atEnd()) {
            const QByteArray raw = file.readLine().trimmed();
            if (raw.isEmpty())
                continue;
            ++m_fileLines;
            const QJsonDocument doc = QJsonDocument::fromJson(raw);
            // Only a JSON object with a string "name" is kept. It is re-serialized compactly so
            // send() can splice it into a request body byte for byte.
            if (!doc.isObject() || !doc.object().value(QLatin1String("name")).isString()) {
                dirty = true; // e.g. a line cut short by a crash
                continue;
            }
            m_queue.append({m_nextSeq++, doc.toJson(QJsonDocument::Compact)});
        }
        // For example, 1500 valid lines with maxQueued 1000 drop the first 500 and rewrite the
        // file with the last 1000.
        if (m_queue.size() > m_config.maxQueued) {
            m_queue.remove(0, m_queue.size() - m_config.maxQueued);
            dirty = true;
        }
        if (dirty)
            rewrite();
    }

    bool ensureDirectory()
    {
        const QString dir = QFileInfo(m_config.queuePath).absolutePath();
        if (!QDir().mkpath(dir)) {
            qWarning().noquote() << "Could not create" << dir;
            return false;
        }
        return true;
    }

    void append(const QByteArray &line)
    {
        if (!ensureDirectory())
            return;
        // The 0600 mode applies only when the file is created by this call.
        const int fd = ::open(QFile::encodeName(m_config.queuePath).constData(),
                              O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            qWarning().noquote() << "Could not write the usage-data queue" << m_config.queuePath << ":"
                                 << std::strerror(errno);
            return;
        }
        QByteArray data = line + '\n';
        // One write call with O_APPEND: the line lands whole or, on a crash, is cut and skipped
        // at the next load.
        const ssize_t written = ::write(fd, data.constData(), size_t(data.size()));
        ++m_fileLines;
        if (written != data.size())
            qWarning().noquote() << "Could not write the usage-data queue" << m_config.queuePath;
        ::close(fd);
    }

    // Writes the whole queue, one line per event. m_fileLines is set to the queue size before the
    // write.
    void rewrite()
    {
        if (!ensureDirectory())
            return;
        QByteArray data;
        // An empty queue writes an empty file rather than removing it.
        for (const QueuedEvent &event : std::as_const(m_queue))
            data += event.line + '\n';
        m_fileLines = m_queue.size();
        QString error;
        if (!FileSystem::writeAtomically(QUrl::fromLocalFile(m_config.queuePath), data, &error))
            qWarning().noquote() << "Could not write the usage-data queue:" << error;
    }

    // Does nothing while a request is out or a retry is waiting, because finished() restarts the
    // cycle itself. An active timer is left running, so a later call never postpones a send
    // already due.
    void scheduleSend(int delayMs)
    {
        if (!m_network || m_reply || m_waitingForRetry || m_queue.isEmpty())
            return;
        if (!m_sendTimer->isActive())
            m_sendTimer->start(qMax(0, delayMs));
    }

    void send()
    {
        // Cleared first: any timeout, whether from a retry or a normal schedule, ends the wait.
        m_waitingForRetry = false;
        if (!m_network || m_reply || m_queue.isEmpty())
            return;
        // The user may have turned usage data off since the events were queued.
        if (!consented()) {
            discard();
            return;
        }
        // For example, batchSize 50 with 120 queued sends events 0 to 49 now; the rest follow when
        // finished() calls scheduleSend(0).
        const qsizetype count = qMin<qsizetype>(m_config.batchSize, m_queue.size());
        // {"app":…,"version":…,"events":[<queued lines>]}
        QByteArray body =
            QJsonDocument(QJsonObject{{QLatin1String("app"), QStringLiteral(PELLUMO_APP_ID)},
                                      {QLatin1String("version"), QStringLiteral(PELLUMO_VERSION)}})
                .toJson(QJsonDocument::Compact);
        // Removes the closing brace of the compact object so the events array can be added inside
        // it.
        body.chop(1);
        body += ",\"events\":[";
        for (qsizetype i = 0; i < count; ++i) {
            if (i)
                body += ',';
            body += m_queue.at(i).line;
        }
        body += "]}";
        // The last seq is kept rather than the count, because enqueue may drop events from the
        // front while the request is out.
        m_batchLastSeq = m_queue.at(count - 1).seq;

        QNetworkRequest request(m_config.endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Pellumo/" PELLUMO_VERSION));
        // A non-null m_reply blocks further sends until finished() clears it.
        m_reply = m_network->post(request, body);
        QObject::connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
    }

    void finished()
    {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        // deleteLater rather than delete: the reply is still read below, and this runs inside its
        // own finished signal.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Delivery needs both no network error and a 2xx status. For example, a 404 is neither
        // delivered nor transient, so its batch is dropped.
        const bool delivered = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // No answer, a server error, "timeout" or "too many requests": the batch is worth sending again.
        const bool transient = status == 0 || status >= 500 || status == 408 || status == 429;

        if (delivered || !transient) {
            if (!delivered)
                qWarning().noquote() << "The usage-data service refused a batch (HTTP" << status
                                     << "); dropped";
            const quint64 last = m_batchLastSeq;
            qsizetype done = 0;
            // Removes every front event numbered up to the batch's last. For example, if the last
            // seq is 49 and the queue now starts at seq 30, 20 events go.
            while (done < m_queue.size() && m_queue.at(done).seq <= last)
                ++done;
            m_queue.remove(0, done);
            rewrite();
            m_retryMs = m_config.initialRetryMs;
            // Starts the next batch at once if events remain.
            scheduleSend(0);
            return;
        }
        // Exponential back-off while the service cannot be reached.
        m_waitingForRetry = true;
        // Retries after m_retryMs, then doubles it up to maxRetryMs: 5000, 10000, 20000 and so on.
        // The doubling is done in 64 bits so it cannot overflow int. m_waitingForRetry keeps
        // enqueue from sending earlier.
        m_sendTimer->start(m_retryMs);
        m_retryMs = int(qMin<qint64>(qint64(m_retryMs) * 2, m_config.maxRetryMs));
    }

    AnalyticsClient::Config m_config;
    QList<QueuedEvent> m_queue;
    qsizetype m_fileLines = 0; // lines in the queue file, counting those already dropped from m_queue
    quint64 m_nextSeq = 0;
    // Seq of the last event in the request in flight.
    quint64 m_batchLastSeq = 0;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_sendTimer = nullptr;
    bool m_waitingForRetry = false;
    int m_retryMs = 0;
};

// Process-wide state; the mutex guards thread and worker across configure, logEvent, discardQueue
// and shutdown.
struct Client
{
    QMutex mutex;
    QThread *thread = nullptr;
    Worker *worker = nullptr;
    bool postRoutineAdded = false;
};

Client &client()
{
    // Allocated and never deleted, so the post routine can still lock it during application
    // teardown.
    static Client *const instance = new Client;
    return *instance;
}

// The caller holds the mutex. stop() must run before quit(), since a thread that has quit runs no
// queued calls. The blocking call ensures the queue file is written before the thread ends.
void stopLocked(Client &c)
{
    if (!c.thread)
        return;
    Worker *worker = c.worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->stop(); }, Qt::BlockingQueuedConnection);
    c.thread->quit();
    c.thread->wait();
    // Deleted on the calling thread only after wait() has returned, once the worker's thread is
    // gone.
    delete worker;
    delete c.thread;
    c.worker = nullptr;
    c.thread = nullptr;
}

// Runs `work` on the worker's thread; nothing when the client is not configured.
template<typename Work>
void onWorker(Work work)
{
    Client &c = client();
    QMutexLocker lock(&c.mutex);
    if (!c.worker)
        return;
    Worker *worker = c.worker;
    // The work is copied into the queued call. Calls are posted under the mutex, so they run on
    // the worker in the order they were posted.
    QMetaObject::invokeMethod(
        worker, [worker, work] { work(worker); }, Qt::QueuedConnection);
}

} // namespace

// The environment variable takes precedence over the stored key. An endpoint rejected by
// isAcceptableEndpoint leaves config.endpoint empty, so nothing is sent.
AnalyticsClient::Config AnalyticsClient::defaultConfig()
{
    Config config;
    QString endpoint = qEnvironmentVariable("PELLUMO_ANALYTICS_URL").trimmed();
    if (endpoint.isEmpty())
        endpoint =
            UserDefaults::standard().objectForKey(QStringLiteral("ANALYTICS_URL")).toString().trimmed();
    if (!endpoint.isEmpty()) {
        // In strict mode a malformed URL is left invalid rather than corrected, so
        // isAcceptableEndpoint rejects it.
        const QUrl url(endpoint, QUrl::StrictMode);
        if (isAcceptableEndpoint(url))
            config.endpoint = url;
        else
            qWarning().noquote() << "Usage-data endpoint" << endpoint
                                 << "ignored: it must be an https URL, or http on this machine (loopback)";
    }
    // Qt 6.4 has no state location: follow the XDG base directory rules by hand.
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // An empty or relative XDG_STATE_HOME falls back to ~/.local/state.
    if (!QDir::isAbsolutePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    config.queuePath = stateHome + QStringLiteral("/pellumo/analytics-queue.jsonl");
    return config;
}

bool AnalyticsClient::isAcceptableEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // A host name gives a null address, so besides "localhost" only literal loopback addresses
    // pass.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void AnalyticsClient::configure()
{
    configure(defaultConfig());
}

// The old client is stopped and the new one started under one lock, so events logged meanwhile
// wait and then reach the new worker.
void AnalyticsClient::configure(const Config &config)
{
    Client &c = client();
    QMutexLocker lock(&c.mutex);
    stopLocked(c);
    Config effective = config;
    // Checked again because a Config can be built by hand, not only by defaultConfig().
    if (!effective.endpoint.isEmpty() && !isAcceptableEndpoint(effective.endpoint)) {
        qWarning().noquote() << "Usage-data endpoint" << effective.endpoint.toString() << "ignored";
        effective.endpoint = QUrl();
    }
    c.thread = new QThread;
    c.thread->setObjectName(QStringLiteral("analytics"));
    c.worker = new Worker(effective);
    c.worker->moveToThread(c.thread);
    // worker->start() is queued and runs once the new thread's event loop is running.
    c.thread->start(QThread::LowPriority);
    Worker *worker = c.worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->start(); }, Qt::QueuedConnection);
    // Registered only once; qAddPostRoutine runs shutdown() when the application object is
    // destroyed, so the queue file is written at exit.
    if (!c.postRoutineAdded) {
        c.postRoutineAdded = true;
        qAddPostRoutine(&AnalyticsClient::shutdown);
    }
}

void AnalyticsClient::logEvent(const QString &name, const std::optional<QVariantMap> &parameters)
{
    QJsonObject event;
    event.insert(QLatin1String("name"), name);
    // The event is timestamped on the caller's thread, in UTC with milliseconds, when it is logged
    // rather than when it is queued.
    event.insert(QLatin1String("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    event.insert(QLatin1String("parameters"), parameters
                                                  ? QJsonValue(QJsonObject::fromVariantMap(*parameters))
                                                  : QJsonValue(QJsonValue::Null));
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);

    // Before configure() no worker exists, and the event is lost.
    onWorker([line](Worker *worker) { worker->enqueue(line); });
}

void AnalyticsClient::discardQueue()
{
    // Runs after every event posted before it, since both go through the worker's event queue.
    onWorker([](Worker *worker) { worker->discard(); });
}

void AnalyticsClient::shutdown()
{
    Client &c = client();
    QMutexLocker lock(&c.mutex);
    // A second call does nothing: stopLocked returns when there is no thread.
    stopLocked(c);
}

} // namespace pellumo
