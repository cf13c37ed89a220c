// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The named screen states that `pellumo-screenshot --screenshot FILE --state NAME` renders. Each state
// starts from fresh scratch storage, may prepare it, and then drives the real window step by step.
#pragma once

#include "app/HeadlessSession.h"

#include <QList>
#include <QString>

#include <functional>

class QQuickItem;
class QQuickWindow;

namespace pellumo {

struct ScreenState
{
    QString name;
    QString description;
    // Runs before the application is built (stored flags, files, environment); says what the
    // application is built from.
    std::function<void(PellumoApp::Parts &)> prepare;
    // Run one after another once the window is up. A step that returns false is tried again
    // every 50 ms (for at most 10 s), so a step can also wait for something to appear.
    QList<std::function<bool(QQuickWindow &)>> steps;
};

// Every state, in the order --list-states prints them. The table lives in ScreenStates.cpp:
// add a state there.
const QList<ScreenState> &screenStates();
const ScreenState *findScreenState(const QString &name);

// Step helpers. `path` is a chain of objectNames as findItem() takes it.
// A left click in the middle of the visible item at `path`; false when there is none.
bool clickItem(QQuickWindow &window, const QString &path);
// True once the item at `path` exists, is visible and fully opaque (a fade-in has finished).
bool isShown(QQuickWindow &window, const QString &path);

} // namespace pellumo
