// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application: its launch work, its one popup coordinator and the state that chooses between
// the introduction and the contact list.
#pragma once

#include "app/AppDelegate.h"
#include "ui/common/PopupCoordinator.h"
#include "linux/haptics/ImpactFeedbackGenerator.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace pellumo {

class PellumoApp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(pellumo::PopupCoordinator *popupCoordinator READ popupCoordinator CONSTANT)
    Q_PROPERTY(bool didShowIntro READ didShowIntro WRITE setDidShowIntro NOTIFY didShowIntroChanged)
    Q_PROPERTY(int idiom READ idiom CONSTANT)
    Q_PROPERTY(Qt::ScreenOrientation contentOrientation READ contentOrientation CONSTANT)
public:
    // In this order: the delegate, the coordinator, didShowIntro from UserSettings::shared(),
    // the navigation-bar appearance.
    explicit PellumoApp(QObject *parent = nullptr);
    ~PellumoApp() override;

    [[nodiscard]] AppDelegate &delegate() { return *m_delegate; }
    [[nodiscard]] PopupCoordinator *popupCoordinator() const { return m_popupCoordinator.get(); }

    // True while the window shows the contact list. Starts from the stored flag; the
    // introduction sets it once it has stored the flag; nothing sets it back.
    [[nodiscard]] bool didShowIntro() const { return m_didShowIntro; }
    void setDidShowIntro(bool value);

    // Device::Idiom of this run, for the screens.
    [[nodiscard]] int idiom() const;
    // The one orientation the delegate supports, for the window to declare.
    [[nodiscard]] Qt::ScreenOrientation contentOrientation() const
    {
        return Qt::ScreenOrientation(int(AppDelegate::supportedInterfaceOrientations()));
    }

    // A URL opened into the application (command line or a second launch). Emitted as
    // urlOpened; the contact-list branch handles it, the introduction ignores it.
    void openUrl(const QUrl &url);

    // The contact-list branch's open-URL handler: writes "GOT URL! <url>" to stdout.
    Q_INVOKABLE void logOpenedUrl(const QUrl &url) const;

    // A haptic generator of `style` (ImpactFeedbackGenerator::Style) owned by `owner`, for screens.
    Q_INVOKABLE pellumo::ImpactFeedbackGenerator *makeImpactFeedbackGenerator(int style,
                                                                              QObject *owner) const;

signals:
    void didShowIntroChanged();
    void urlOpened(const QUrl &url);

private:
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<PopupCoordinator> m_popupCoordinator;
    bool m_didShowIntro = false;
};

} // namespace pellumo
