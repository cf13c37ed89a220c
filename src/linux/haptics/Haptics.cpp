// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/haptics/Haptics.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDebug>
#include <QVariantMap>

namespace pellumo {

namespace {

constexpr auto service = "org.sigxcpu.Feedback";
constexpr auto path = "/org/sigxcpu/Feedback";

// feedbackd plays the events of its theme. "button-pressed" and "button-released" are its
// standard touch events; the "quiet" profile hint asks for the haptic form of
// them only (no sound). A heavy impact is a press, a light one the softer release.
QString eventFor(Haptics::Style style)
{
    return style == Haptics::Style::Light ? QStringLiteral("button-released")
                                          : QStringLiteral("button-pressed");
}

class FeedbackdHaptics : public Haptics
{
public:
    void prepare(Style) override
    {
        // Starts feedbackd by D-Bus activation ahead of the first impact.
        if (!usable())
            return;
        QDBusMessage ping = QDBusMessage::createMethodCall(
            QString::fromLatin1(service), QString::fromLatin1(path),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        watch(QDBusConnection::sessionBus().asyncCall(ping));
    }

    void impact(Style style) override
    {
        if (!usable())
            return;
        QDBusMessage call =
            QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                           QString::fromLatin1(service), QStringLiteral("TriggerFeedback"));
        QVariantMap hints;
        hints.insert(QStringLiteral("profile"), QStringLiteral("quiet"));
        call << QStringLiteral(PELLUMO_APP_ID) << eventFor(style) << hints << int(-1);
        watch(QDBusConnection::sessionBus().asyncCall(call));
    }

private:
    bool usable() const { return !m_unavailable && QDBusConnection::sessionBus().isConnected(); }

    // A missing service is remembered so that later impacts stay silent without bus traffic.
    void watch(const QDBusPendingCall &pending)
    {
        auto *watcher = new QDBusPendingCallWatcher(pending);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [this](QDBusPendingCallWatcher *w) {
                             if (w->isError()) {
                                 const QDBusError::ErrorType type = w->error().type();
                                 if (type == QDBusError::ServiceUnknown ||
                                     type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod)
                                     m_unavailable = true;
                             }
                             w->deleteLater();
                         });
    }

    bool m_unavailable = false;
};

} // namespace

Haptics &Haptics::system()
{
    static FeedbackdHaptics *const instance = new FeedbackdHaptics;
    return *instance;
}

} // namespace pellumo
