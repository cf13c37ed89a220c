// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One Pellumo per user session: the first process takes the application's name on the session
// bus (org.freedesktop.Application at /org/pellumo/Pellumo); a later launch hands its URLs (or
// just an activation) to it over the bus and exits.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace pellumo {

class ApplicationBus : public QObject
{
    Q_OBJECT
public:
    // `appId` is the bus name; the object path is derived from it ("/org/pellumo/Pellumo").
    explicit ApplicationBus(const QString &appId, QObject *parent = nullptr);
    ~ApplicationBus() override;

    enum class Registration { Registered, AlreadyRunning, NoBus };
    // Publishes the object and then takes the name.
    Registration registerInstance();

    // Asks the running instance to open `urls` (or, with none, to come to the front). False when
    // no instance answered.
    [[nodiscard]] bool forward(const QList<QUrl> &urls) const;

    [[nodiscard]] static QString objectPath(const QString &appId);

    // Takes the instance lock: a lock file in $XDG_RUNTIME_DIR (else in the state directory),
    // held until this object goes. False when another Pellumo holds it. It stands in for the bus
    // name where there is no bus, and keeps a second instance from starting when the first does
    // not answer on the bus in time.
    [[nodiscard]] bool lockInstance();
    [[nodiscard]] QString lockFilePath() const;

signals:
    // A launch asked to bring Pellumo to the front.
    void activationRequested();
    // A launch handed over pellumo: URLs (others are dropped with a warning).
    void urlsOpened(const QList<QUrl> &urls);

private:
    friend class ApplicationAdaptor;
    QString m_appId;
    bool m_registered = false;
    int m_lockFd = -1;
};

} // namespace pellumo
