#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pellumo {

namespace {
UrlOpener *installedOpener = nullptr;

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool isValidScheme(const QString &scheme)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return pattern.match(scheme).hasMatch();
}
} // namespace

UrlOpener::~UrlOpener() = default;

UrlOpener &UrlOpener::shared()
{
    static UrlOpener systemOpener;
    return installedOpener ? *installedOpener : systemOpener;
}

void UrlOpener::setShared(UrlOpener *opener)
{
    installedOpener = opener;
}

bool UrlOpener::canOpen(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return !registeredHandler(url.scheme()).isEmpty();
}

void UrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || !isValidScheme(url.scheme()))
        return;
    if (QDesktopServices::openUrl(url))
        return;
    // Platform plugins without URL services (offscreen, eglfs) leave it to xdg-open. The URL starts
    // with its scheme, so it cannot be taken for an option.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        QProcess::startDetached(xdgOpen, {QString::fromUtf8(url.toEncoded())});
}

QString UrlOpener::registeredHandler(const QString &scheme)
{
    if (!isValidScheme(scheme))
        return {};
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};

    // An argument list, never a shell line: the scheme comes from a URL.
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/") + scheme.toLower()});
    if (!query.waitForStarted(5000))
        return {};
    query.closeWriteChannel();
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace pellumo
