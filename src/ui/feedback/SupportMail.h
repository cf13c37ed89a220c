// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace pellumo {

// The address support mails go to (a build setting).
[[nodiscard]] QString supportEmailAddress();

// "mailto:<address>?subject=Support Request for Pellumo", percent-encoded as a URL query is (spaces
// become %20; the query's own delimiters stay). Nothing when no valid URL results.
[[nodiscard]] std::optional<QUrl> supportMailUrl(const QString &address);

class UrlOpener;

// Opens a prepared support mail in the user's mail client with `opener`. Without a registered mail
// client it prints "Failed to open mail" and the opener tells the user that no mail app is set up.
void openSupportMail(UrlOpener &opener, const QString &address = supportEmailAddress());

} // namespace pellumo
