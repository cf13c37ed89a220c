#pragma once

#include <QString>
#include <QUrl>

namespace pellumo {

// Opens URLs in the handler the desktop has registered for them (browser, mail client, software
// centre). open() returns at once and reports nothing; canOpen() answers whether a handler for the
// URL's scheme is registered at all.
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
    // Hands the URL to the desktop (xdg-open or the OpenURI portal) without waiting for the result.
    // Nothing happens for an invalid URL or one without a scheme.
    virtual void open(const QUrl &url);

    // The desktop-file id of the handler registered for `scheme` ("firefox-esr.desktop"), empty when
    // there is none or the scheme is not a valid URL scheme.
    [[nodiscard]] static QString registeredHandler(const QString &scheme);
};

} // namespace pellumo
