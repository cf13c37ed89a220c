// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/PopupCoordinator.h"

#include "ui/feedback/FeedbackFormActions.h"

#include <QLoggingCategory>

namespace pellumo {

// Messages from show() go to this category; switching off "pellumo.popups" with a logging rule
// hides the refusal notice.
Q_LOGGING_CATEGORY(lcPopups, "pellumo.popups")

PopupCoordinator::PopupCoordinator(Presenter &presenter, QObject *parent)
    : QObject(parent), m_presenter(presenter)
{
}

bool PopupCoordinator::show(const Popup &popup, std::optional<StatusBarStyle> statusBarStyle,
                            std::function<void()> completion)
{
    // A dismiss goes to the presenter even when nothing is up. The result only reports whether a
    // window exists, because the presenter does nothing at all without one.
    if (popup.isDismiss()) {
        m_presenter.dismiss(std::move(completion));
        return Presenter::window() != nullptr;
    }
    if (!Presenter::window())
        return false;
    // Dismiss was handled above and FeedbackForm is the variant's only other alternative, so
    // std::get cannot throw here.
    const auto &form = std::get<Popup::FeedbackForm>(popup.request());
    // The actions object starts with no parent. It is deleted by hand when the presentation is
    // refused and otherwise given to the host.
    auto *actions = new FeedbackFormActions(form.dependencies);
    // The content sees this coordinator as the screens beneath it do.
    const QVariantMap properties{{QStringLiteral("actions"), QVariant::fromValue<QObject *>(actions)},
                                 {QStringLiteral("popupCoordinator"), QVariant::fromValue<QObject *>(this)}};
    const bool shown =
        m_presenter.present(Presentation::FeedbackForm, properties, std::move(completion),
                            statusBarStyle.value_or(StatusBarStyle::Default));
    if (!shown) {
        qCInfo(lcPopups) << "popup refused: another presentation is up";
        delete actions;
        return false;
    }
    // As a child of the host, the actions object is destroyed with it when the host is deleted on
    // dismissal.
    actions->setParent(m_presenter.host());
    return true;
}

} // namespace pellumo
