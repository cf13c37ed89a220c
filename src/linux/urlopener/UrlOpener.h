// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace pellumo {

// Opens URLs in the handler the desktop has registered for them (browser, mail client, software
// centre). open() returns at once; when no program takes the URL, the window says so in a short
// notice. canOpen() answers whether a handler for the URL's scheme is registered at all.
//
// The shared opener is the system one; tests install a recording subclass with setShared().
class UrlOpener
{
public:
    UrlOpener() = default;
    virtual ~UrlOpener();
    UrlOpener(const UrlOpener &) = delete;
    UrlOpener &operator=(const UrlOpener &) = delete;

    static UrlOpener &shared();
    // Replaces the shared opener (not owned); nullptr restores the system one.
    static void setShared(UrlOpener *opener);

    // True only when a handler is registered for the URL's scheme.
    [[nodiscard]] virtual bool canOpen(const QUrl &url);
    // Hands the URL to xdg-open (which goes through the desktop's own opener or the OpenURI
    // portal) without waiting for the program it starts. When xdg-open is missing or reports that
    // nothing could open the URL, the window shows reportCannotOpen()'s notice. Nothing happens
    // for an invalid URL or one without a scheme.
    virtual void open(const QUrl &url);

    // Says in a short notice in the window that no program on this computer opens `url`
    // ("No mail app is set up on this computer"), through the reporter the screens install.
    static void reportCannotOpen(const QUrl &url);
    // The window's notice (installed by ui/common/Notice.cpp); without one the text only goes to
    // the log. Called on the main thread.
    static void setCannotOpenReporter(std::function<void(const QString &text)> reporter);
    [[nodiscard]] static QString cannotOpenText(const QUrl &url);

    // The desktop-file id of the handler registered for `scheme` ("firefox-esr.desktop"), empty when
    // there is none or the scheme is not a valid URL scheme.
    [[nodiscard]] static QString registeredHandler(const QString &scheme);
};

// A page of the software centre: "appstream:<component id>", the form that GNOME Software and KDE
// Discover both read. The id keeps its case; written as "appstream://<id>" it would be a host name,
// which URL parsers lower-case.
[[nodiscard]] QUrl softwareCentreUrl(const QString &componentId);

} // namespace pellumo
