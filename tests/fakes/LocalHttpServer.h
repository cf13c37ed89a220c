// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A small HTTP/1.1 server on 127.0.0.1 for tests of the usage-data client: records every request and
// answers 200 (or the next status of `statuses`), then closes the connection.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Serves one request per connection. Bytes are gathered per socket until the header block and the
// declared body have arrived; then the request is stored and answered, and the socket is closed.
// Tests read `requests` and the event helpers directly.
class LocalHttpServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    QList<Request> requests;
    // Status codes used in order, one per request; once the list is empty, each request gets 200.
    // For example, {500} answers the first request with 500 and the rest with 200.
    QList<int> statuses;

    LocalHttpServer()
    {
        // The loop drains every pending connection, because several may queue before the signal is
        // handled. Each socket deletes itself once the peer disconnects, which the answer in
        // read() leads to.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Port 0 lets the system pick a free port. port() then reports the chosen one, and url() is
    // built from it, so url() only means something after a successful listen().
    bool listen(quint16 port = 0) { return m_server.listen(QHostAddress::LocalHost, port); }
    void close() { m_server.close(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/events").arg(port())); }

    // The events of one request (one batch).
    QJsonArray events(qsizetype request) const
    {
        // Expects a JSON object body with an "events" array. A body that is not such an object
        // gives an empty array. `request` must be a valid index into `requests`.
        return QJsonDocument::fromJson(requests.at(request).body).object().value(QLatin1String("events")).toArray();
    }
    // Every event received so far, in arrival order.
    QList<QJsonObject> events() const
    {
        QList<QJsonObject> all;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            for (const QJsonValue &event : events(i))
                all.append(event.toObject());
        }
        return all;
    }
    QStringList eventNames() const
    {
        QStringList names;
        for (const QJsonObject &event : events())
            names.append(event.value(QLatin1String("name")).toString());
        return names;
    }

private:
    void read(QTcpSocket *socket)
    {
        // A request may arrive in pieces over several readyRead signals, so the data accumulates
        // per socket until it is complete.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        // Splitting on '\n' leaves a trailing '\r' on each line; the trimmed() calls remove it.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length reads as 0, so such a request is complete with an empty body.
        // Example: headerEnd 120 and length 30 means the request is complete once the buffer holds
        // 154 bytes (120, plus 4 for the blank line, plus 30).
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // The buffer is dropped here because the connection is closed after this single request.
        m_buffers.remove(socket);
        requests.append(request);
        const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
        // The reason phrase is the same for every status; only the number varies. The answer has
        // an empty body and asks the client to close.
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
