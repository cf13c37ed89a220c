// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Records the URLs the app asks to open, instead of opening them. Installed as the shared opener for
// its lifetime. Schemes listed in `openableSchemes` count as having a registered handler.
#pragma once

#include "linux/urlopener/UrlOpener.h"

#include <QList>
#include <QSet>
#include <QUrl>

#include <functional>

class RecordingUrlOpener : public pellumo::UrlOpener
{
public:
    QSet<QString> openableSchemes;
    QList<QUrl> asked;  // canOpen() calls
    QList<QUrl> opened; // open() calls
    std::function<void(const QUrl &)> onOpen;

    RecordingUrlOpener() { UrlOpener::setShared(this); }
    ~RecordingUrlOpener() override { UrlOpener::setShared(nullptr); }

    bool canOpen(const QUrl &url) override
    {
        asked.append(url);
        return openableSchemes.contains(url.scheme());
    }
    void open(const QUrl &url) override
    {
        opened.append(url);
        if (onOpen)
            onOpen(url);
    }
};
