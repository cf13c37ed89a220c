// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window without a user, for `--self-test` and the screenshot tool: the application as a
// launch builds it, on scratch storage (temporary XDG config, cache, state and data directories), so that
// nothing reads or changes the user's settings or files, and no usage data is sent.
#pragma once

#include "app/PellumoApp.h"

#include <QQmlApplicationEngine>
#include <QStringList>

#include <cstdio>
#include <functional>

class QQuickItem;
class QQuickWindow;

namespace pellumo {

// Before the QGuiApplication exists: the offscreen platform when there is no display, and the
// scratch directories. Returns false (with a message on stderr) when they cannot be made.
bool prepareHeadlessProcess();

// The application object, its launch work, the engine and the window. Warnings of the QML engine
// are collected instead of printed.
struct HeadlessSession
{
    PellumoApp app;
    QQmlApplicationEngine engine;
    QStringList warnings;

    explicit HeadlessSession(PellumoApp::Parts parts = {});
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession &) = delete;
    HeadlessSession &operator=(const HeadlessSession &) = delete;

    // keepNaturalSize: a phone's (or tablet's) full window, whatever the size of the screen.
    QQuickWindow *load(bool keepNaturalSize = false);
};

// Runs the event loop for `ms` milliseconds.
void waitFor(int ms);
// Runs the event loop until `predicate` holds (true) or `timeoutMs` has passed (false).
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs);
// One line on `stream`, in the locale's encoding.
void printLine(FILE *stream, const QString &text);

// The item at `path`, a chain of objectNames separated by '/', each found among the descendants of
// the one before, starting at the window's content item; nullptr when there is none.
QQuickItem *findItem(QQuickWindow &window, const QString &path);

// Longer than any transition of the screens (the introduction's fade is 0.5 s).
inline constexpr int kHeadlessSettleMs = 700;
inline constexpr int kHeadlessStepTimeoutMs = 10000;

} // namespace pellumo
