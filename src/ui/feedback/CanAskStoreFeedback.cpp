// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/feedback/CanAskStoreFeedback.h"

#include "ui/common/Presenter.h"
#include "ui/feedback/StoreReview.h"

#include <QGuiApplication>

namespace pellumo {

void CanAskStoreFeedback::requestStoreReview()
{
    // Without a top-level window there is no scene to hold the prompt, so the request ends quietly
    // and nothing is reported back.
    if (QGuiApplication::topLevelWindows().isEmpty())
        return;
    QQuickWindow *scene = Presenter::window();
    if (!scene)
        return;
    // Whether a prompt really shows is left to StoreReview, which may still refuse it.
    StoreReview::shared().requestReview(scene);
}

} // namespace pellumo
