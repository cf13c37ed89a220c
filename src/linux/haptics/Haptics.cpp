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

// feedbackd plays the events of its theme; the "quiet" profile hint asks for their haptic form only
// (no sound). The three styles are three events whose rumbles grow in that order in feedbackd's
// default theme (12, 15 and 100 ms) and in the device themes that tune them, so that a row tap
// (medium) and an introduction press (heavy) feel different: the touch events "button-released"
// and "button-pressed", and "bell-terminal", the theme's short attention buzz.
QString eventFor(Haptics::Style style)
{
    switch (style) {
    case Haptics::Style::Light:
        return QStringLiteral("button-released");
    case Haptics::Style::Medium:
        return QStringLiteral("button-pressed");
    case Haptics::Style::Heavy:
        break;
    }
    return QStringLiteral("bell-terminal");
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
