// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Records store-review requests instead of letting the platform decide on a prompt. Given to the
// application object as PellumoApp::Parts::storeReview.
#pragma once

#include "ui/feedback/StoreReview.h"

#include <QPointer>
#include <QQuickWindow>

#include <functional>

class RecordingStoreReview : public pellumo::StoreReview
{
public:
    QList<QPointer<QQuickWindow>> requests;
    std::function<void()> onRequest;

    RecordingStoreReview() = default;

    void clear()
    {
        requests.clear();
        onRequest = {};
    }

    void requestReview(QQuickWindow *window) override
    {
        requests.append(window);
        if (onRequest)
            onRequest();
    }
};
