// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on the session bus): the
// save dialog of the desktop the user runs (GNOME's, KDE's, or the one a sandbox allows), where an
// xdg-desktop-portal with a file chooser runs or can be started.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QWindow;

namespace pellumo {

class FileChooserPortal : public QObject
{
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.FileChooser");

    explicit FileChooserPortal(QObject *parent = nullptr);

    // Whether a portal runs on the session bus or can be started there.
    [[nodiscard]] static bool isAvailable();

    // Asks for a place to save a vCard file, suggesting `suggestedName` in `folder`. Answers once,
    // later: chosen(), cancelled(), or unavailable() when the portal has no file chooser after all.
    void saveFile(QWindow *parent, const QString &title, const QString &folder, const QString &suggestedName);

signals:
    void chosen(const QUrl &file);
    void cancelled();
    void unavailable();

private slots:
    void handleResponse(uint response, const QVariantMap &results);

private:
    void stopListening();

    QString m_requestPath;
    bool m_answered = false;
};

} // namespace pellumo
