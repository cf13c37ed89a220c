// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Shows the application's popups over the current screen, and dismisses them.
#pragma once

#include "ui/common/Popup.h"
#include "ui/common/Presenter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace pellumo {

class PopupCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application owns the one coordinator")
public:
    using StatusBarStyle = PresentationHost::StatusBarStyle;

    // The coordinator keeps no record of what it has shown: every request looks up the window
    // through `presenter` at that moment.
    explicit PopupCoordinator(Presenter &presenter, QObject *parent = nullptr);

    // `dismiss` dismisses what is presented and runs `completion` once it is gone; any other
    // popup is presented over the whole window, `completion` running when it is fully shown, its
    // content given this coordinator (`popupCoordinator`) beside its own properties.
    // Without a window nothing happens and the completion never runs; a popup requested while
    // another is up is refused (logged) and its completion never runs. Returns whether the popup
    // was presented (or, for `dismiss`, whether there is a window to dismiss it from).
    bool show(const Popup &popup, std::optional<StatusBarStyle> statusBarStyle = std::nullopt,
              std::function<void()> completion = {});

    // For screens: dismisses what is presented.
    Q_INVOKABLE void dismiss() { show(Popup::dismiss()); }

private:
    Presenter &m_presenter;
};

} // namespace pellumo
