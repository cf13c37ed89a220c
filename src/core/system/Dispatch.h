// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Posting work between threads, in the terms of task queues: the main queue (the Qt event loop of
// the main thread) and the background queue (a QThreadPool). Free functions, no class.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace pellumo {

// Posts `fn` to the main thread's event loop. Blocks posted from one thread run in the order
// they were posted.
void dispatchMain(std::function<void()> fn);

// Runs `fn` on the background queue: a thread pool of its own which, like a platform's global
// queue, never holds up the end of the process (Qt's global pool is waited for when the
// application object goes, and a task blocked in the kernel would keep Pellumo from quitting).
void dispatchBackground(std::function<void()> fn);

// At the end of the process: gives background tasks up to `msecs` to finish; when one is still
// running (blocked on a FIFO nobody writes, say), ends the process at once with `exitCode`, so
// that nothing is torn down under it. Returns when everything has finished.
void finishBackgroundWorkOrExit(int exitCode, int msecs = 2000);

// Runs `beside` on a thread of its own while `here` runs on the calling thread when `split`; else,
// or with no thread to be had, `here` and then `beside` on the calling thread. Returns when both
// have run. For work that splits in two parts with nothing shared between them.
template <class Here, class Beside> void runAlongside(bool split, const Here &here, const Beside &beside)
{
    std::thread other;
    if (split) {
        try {
            other = std::thread([&beside] { beside(); });
        } catch (const std::system_error &) {
            // No thread to be had: both here.
        }
    }
    here();
    if (other.joinable())
        other.join();
    else
        beside();
}

// Posts `fn(model)` to the main thread; holds the model weakly and does nothing once it is gone.
// Create the QPointer on the thread that owns the model and hand it to background work.
template <class T, class F> void dispatchMain(const QPointer<T> &model, F &&fn)
{
    static_assert(std::is_base_of_v<QObject, T>, "the model must be a QObject");
    dispatchMain([model, fn = std::forward<F>(fn)]() mutable {
        if (T *m = model.data())
            fn(m);
    });
}

template <class T, class F> void dispatchMain(T *model, F &&fn)
{
    dispatchMain(QPointer<T>(model), std::forward<F>(fn));
}

} // namespace pellumo
