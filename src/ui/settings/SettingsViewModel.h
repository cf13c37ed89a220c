// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

namespace pellumo {

class UrlOpener;
class UserSettings;

// The model behind the settings screen: the usage-data consent switch and the two outbound links.
// A new one is made for every visit of the screen (PellumoApp::makeSettingsViewModel()), with the
// settings it writes and the URL opener the links go to.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    // The switch's state; the switch writes it directly. Set from the stored consent flag at creation
    // and again each time the screen is shown.
    Q_PROPERTY(bool isUsageDataEnabled READ isUsageDataEnabled WRITE setIsUsageDataEnabled NOTIFY
                   isUsageDataEnabledChanged)
public:
    SettingsViewModel(UserSettings &settings, UrlOpener &opener, QObject *parent = nullptr);

    [[nodiscard]] bool isUsageDataEnabled() const { return m_isUsageDataEnabled; }
    void setIsUsageDataEnabled(bool enabled);

    // Called with the switch's new value: prints "Toggled: <value>" and stores the consent flag.
    Q_INVOKABLE void setUsageDataEnabled(bool enabled);
    // Opens the privacy-policy web page. Logs nothing.
    Q_INVOKABLE void openPrivacyPolicy();
    // Logs "developer_tapped", then opens the maker's page that lists its apps (not Pellumo's own
    // page in the software centre, which the review prompt opens).
    Q_INVOKABLE void openDeveloperPage();

    // The two addresses (build settings).
    [[nodiscard]] static QString privacyPolicyAddress();
    [[nodiscard]] static QString developerPageAddress();
    // A URL from an address, or nothing when the address does not form an absolute URL. A
    // software-centre page keeps its component id's case in either form ("appstream:<id>",
    // "appstream://<id>").
    [[nodiscard]] static std::optional<QUrl> urlFromAddress(const QString &address);

signals:
    void isUsageDataEnabledChanged();

private:
    UserSettings &m_settings;
    UrlOpener &m_opener;
    bool m_isUsageDataEnabled;
};

} // namespace pellumo
