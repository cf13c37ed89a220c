// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/urlopener/UrlOpener.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pellumo {

Q_LOGGING_CATEGORY(lcUrls, "pellumo.urls")

namespace {

// The texts of this file, translated under the name of its class.
struct UrlOpenerTexts
{
    Q_DECLARE_TR_FUNCTIONS(UrlOpener)
};

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool isValidScheme(const QString &scheme)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return pattern.match(scheme).hasMatch();
}

void report(const XdgUrlOpener::Reporter &reporter, const QUrl &url)
{
    const QString text = UrlOpener::cannotOpenText(url);
    if (reporter)
        reporter(text);
    else
        qCInfo(lcUrls).noquote() << text;
}
} // namespace

UrlOpener::~UrlOpener() = default;

XdgUrlOpener::XdgUrlOpener(Reporter reporter) : m_reporter(std::move(reporter)) {}

XdgUrlOpener::~XdgUrlOpener() = default;

bool XdgUrlOpener::canOpen(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return !registeredHandler(url.scheme()).isEmpty();
}

void XdgUrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || !isValidScheme(url.scheme()))
        return;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        qCWarning(lcUrls) << "xdg-open is not installed; cannot open" << url;
        reportCannotOpen(url);
        return;
    }
    // Watched, not detached: its exit status says whether anything took the URL (3: no program
    // for it, 4: the program failed). Where xdg-open waits for the program it starts (desktops
    // without an opener of their own), it keeps running; the program outlives Pellumo even when
    // xdg-open does not. The URL starts with its scheme, so it cannot be taken for an option.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(xdgOpen);
    process->setArguments({QString::fromUtf8(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::finished, process, [process, url, reporter = m_reporter](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0)
            return;
        qCWarning(lcUrls) << "xdg-open could not open" << url << "exit status" << code;
        report(reporter, url);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url, reporter = m_reporter](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        qCWarning(lcUrls) << "xdg-open could not be started:" << process->errorString();
        report(reporter, url);
    });
    process->start();
}

QString UrlOpener::cannotOpenText(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return UrlOpenerTexts::tr("No mail app is set up on this computer");
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return UrlOpenerTexts::tr("No web browser is set up on this computer");
    if (scheme == QLatin1String("appstream"))
        return UrlOpenerTexts::tr("No software centre is set up on this computer");
    return UrlOpenerTexts::tr("No app on this computer can open this link");
}

void XdgUrlOpener::reportCannotOpen(const QUrl &url)
{
    report(m_reporter, url);
}

QString XdgUrlOpener::registeredHandler(const QString &scheme)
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

QUrl softwareCentreUrl(const QString &componentId)
{
    return QUrl(QStringLiteral("appstream:") + componentId, QUrl::StrictMode);
}

} // namespace pellumo
