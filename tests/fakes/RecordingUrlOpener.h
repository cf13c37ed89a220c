// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Records the URLs the app asks to open, instead of opening them. Given to the application object
// (PellumoApp::Parts::urlOpener) or to what opens links. Schemes listed in `openableSchemes` count
// as having a registered handler. A link no program opens is recorded and, as the application's
// opener does, said in the window's notice.
#pragma once

#include "linux/urlopener/UrlOpener.h"
#include "ui/common/Notice.h"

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
    QList<QUrl> reported; // reportCannotOpen() calls
    std::function<void(const QUrl &)> onOpen;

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
    void reportCannotOpen(const QUrl &url) override
    {
        reported.append(url);
        pellumo::Notice::show(cannotOpenText(url));
    }
    // Forgets what was recorded and what it was told.
    void clear()
    {
        openableSchemes.clear();
        asked.clear();
        opened.clear();
        reported.clear();
        onOpen = {};
    }
};
