// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/Dispatch.h"

#include <QDebug>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace pellumo {

void dispatchMain(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("dispatchMain: no application object, block dropped");
        return;
    }
    // Queued invocations on one receiver are delivered in the order they were posted.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

namespace {

QThreadPool &backgroundPool()
{
    // Never destroyed, so never waited for.
    static QThreadPool *const pool = new QThreadPool;
    return *pool;
}

} // namespace

void dispatchBackground(std::function<void()> fn)
{
    backgroundPool().start(std::move(fn));
}

void finishBackgroundWorkOrExit(int exitCode, int msecs)
{
    if (backgroundPool().waitForDone(msecs))
        return;
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace pellumo
