// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace pellumo {

// Opens URLs in the handler the desktop has registered for them (browser, mail client, software
// centre). The application builds one (XdgUrlOpener) and hands it to what opens links; tests pass a
// recording one instead.
class UrlOpener
{
public:
    UrlOpener() = default;
    virtual ~UrlOpener();
    UrlOpener(const UrlOpener &) = delete;
    UrlOpener &operator=(const UrlOpener &) = delete;

    // True only when a handler is registered for the URL's scheme.
    [[nodiscard]] virtual bool canOpen(const QUrl &url) = 0;
    // Hands the URL over without waiting for the program it starts. Nothing happens for an invalid
    // URL or one without a scheme.
    virtual void open(const QUrl &url) = 0;
    // Says to the user that no program on this computer opens `url`.
    virtual void reportCannotOpen(const QUrl &url) = 0;

    // The notice's text: "No mail app is set up on this computer" and the like.
    [[nodiscard]] static QString cannotOpenText(const QUrl &url);
};

// The desktop's opener: xdg-open, which goes through the desktop's own opener or the OpenURI portal.
// open() returns at once; when xdg-open is missing or reports that nothing could open the URL, the
// text of cannotOpenText() goes to the reporter it was built with (the window's notice), else to
// the log.
class XdgUrlOpener : public UrlOpener
{
public:
    using Reporter = std::function<void(const QString &text)>;

    // `reporter` is called on the main thread.
    explicit XdgUrlOpener(Reporter reporter = {});
    ~XdgUrlOpener() override;

    [[nodiscard]] bool canOpen(const QUrl &url) override;
    void open(const QUrl &url) override;
    void reportCannotOpen(const QUrl &url) override;

    // The desktop-file id of the handler registered for `scheme` ("firefox-esr.desktop"), empty when
    // there is none or the scheme is not a valid URL scheme.
    [[nodiscard]] static QString registeredHandler(const QString &scheme);

private:
    Reporter m_reporter;
};

// A page of the software centre: "appstream:<component id>", the form that GNOME Software and KDE
// Discover both read. The id keeps its case; written as "appstream://<id>" it would be a host name,
// which URL parsers lower-case.
[[nodiscard]] QUrl softwareCentreUrl(const QString &componentId);

} // namespace pellumo
