// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/feedback/SupportMail.h"

#include "linux/urlopener/UrlOpener.h"

#include <QTextStream>

namespace pellumo {

QString supportEmailAddress()
{
    return QStringLiteral(PELLUMO_SUPPORT_EMAIL);
}

std::optional<QUrl> supportMailUrl(const QString &address)
{
    const QString text =
        QStringLiteral("mailto:") + address + QStringLiteral("?subject=Support Request for Pellumo");
    // The characters a URL query may hold unencoded: the unreserved ones (never encoded by
    // toPercentEncoding), the sub-delimiters and ":@/?".
    const QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral("!$&'()*+,;=:@/?"));
    if (encoded.isEmpty())
        return std::nullopt;
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("mailto"))
        return std::nullopt;
    return url;
}

void openSupportMail(UrlOpener &opener, const QString &address)
{
    const auto url = supportMailUrl(address);
    if (!url)
        return;
    if (opener.canOpen(*url))
        opener.open(*url);
    else {
        QTextStream(stdout) << "Failed to open mail" << Qt::endl;
        opener.reportCannotOpen(*url);
    }
}

} // namespace pellumo
