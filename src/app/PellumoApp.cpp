// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PellumoApp.h"

#include "ui/common/MainNavigation.h"
#include "core/settings/UserSettings.h"
#include "linux/device/Device.h"

#include <QJSEngine>

#include <algorithm>
#include <cstdio>

namespace pellumo {

PellumoApp::PellumoApp(QObject *parent)
    : QObject(parent), m_delegate(std::make_unique<AppDelegate>()),
      m_popupCoordinator(std::make_unique<PopupCoordinator>())
{
    m_didShowIntro = UserSettings::shared().didShowIntro();
    MainNavigation::configureAppearance();
}

PellumoApp::~PellumoApp() = default;

void PellumoApp::setDidShowIntro(bool value)
{
    if (m_didShowIntro == value)
        return;
    m_didShowIntro = value;
    emit didShowIntroChanged();
}

int PellumoApp::idiom() const
{
    return static_cast<int>(Device::idiom());
}

void PellumoApp::openUrl(const QUrl &url)
{
    emit urlOpened(url);
}

void PellumoApp::logOpenedUrl(const QUrl &url) const
{
    // Fully encoded: a URL from another process cannot put control characters on the console.
    const QByteArray line = "GOT URL! " + url.toEncoded() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

ImpactFeedbackGenerator *PellumoApp::makeImpactFeedbackGenerator(int style, QObject *owner) const
{
    const auto clamped = std::clamp(style, int(ImpactFeedbackGenerator::Style::Light),
                                    int(ImpactFeedbackGenerator::Style::Heavy));
    auto *generator = new ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style(clamped), owner);
    QJSEngine::setObjectOwnership(generator, QJSEngine::CppOwnership);
    return generator;
}

} // namespace pellumo
