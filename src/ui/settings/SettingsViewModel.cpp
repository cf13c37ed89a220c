// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/settings/SettingsViewModel.h"

#include "core/analytics/AppAnalytics.h"
#include "core/settings/UserSettings.h"
#include "linux/urlopener/UrlOpener.h"

#include <QTextStream>

namespace pellumo {

// The switch starts from the stored flag. The settings and opener are held by reference and must
// outlive this model.
SettingsViewModel::SettingsViewModel(UserSettings &settings, UrlOpener &opener, QObject *parent)
    : QObject(parent), m_settings(settings), m_opener(opener), m_isUsageDataEnabled(settings.sendUsageData())
{
}

void SettingsViewModel::setIsUsageDataEnabled(bool enabled)
{
    // A write of the value already held emits nothing.
    if (m_isUsageDataEnabled == enabled)
        return;
    m_isUsageDataEnabled = enabled;
    emit isUsageDataEnabledChanged();
}

void SettingsViewModel::setUsageDataEnabled(bool enabled)
{
    QTextStream(stdout) << "Toggled: " << (enabled ? "true" : "false") << Qt::endl;
    // Only this call persists the flag. It leaves m_isUsageDataEnabled alone, which the switch
    // sets through the property setter.
    m_settings.setSendUsageData(enabled);
}

void SettingsViewModel::openPrivacyPolicy()
{
    const auto url = urlFromAddress(privacyPolicyAddress());
    if (!url)
        return;
    m_opener.open(*url);
}

void SettingsViewModel::openDeveloperPage()
{
    AppAnalytics::logEvent(QStringLiteral("developer_tapped"));
    if (const auto url = urlFromAddress(developerPageAddress()))
        m_opener.open(*url);
}

QString SettingsViewModel::privacyPolicyAddress()
{
    return QStringLiteral(PELLUMO_PRIVACY_POLICY_URL);
}

QString SettingsViewModel::developerPageAddress()
{
    return QStringLiteral(PELLUMO_DEVELOPER_PAGE_URL);
}

std::optional<QUrl> SettingsViewModel::urlFromAddress(const QString &address)
{
    // A software-centre page configured as "appstream://<id>" still reaches the component of that
    // id, in its case.
    const QString appStreamHost = QStringLiteral("appstream://");
    const QUrl url = address.startsWith(appStreamHost, Qt::CaseInsensitive)
        ? softwareCentreUrl(address.mid(appStreamHost.size()))
        : QUrl(address, QUrl::StrictMode);
    // A relative address such as "privacy.html" has no scheme and is refused, as is any address
    // that does not parse.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace pellumo
