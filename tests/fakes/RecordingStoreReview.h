// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Records store-review requests instead of letting the platform decide on a prompt. Installed as the
// shared StoreReview for its lifetime.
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

    RecordingStoreReview() { StoreReview::setShared(this); }
    ~RecordingStoreReview() override { StoreReview::setShared(nullptr); }

    void requestReview(QQuickWindow *window) override
    {
        requests.append(window);
        if (onRequest)
            onRequest();
    }
};
