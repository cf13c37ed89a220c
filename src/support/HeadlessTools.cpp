// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/HeadlessTools.h"

#include "app/HeadlessSession.h"
#include "ui/AppQmlTypes.h"
#include "app/LaunchOptions.h"
#include "support/ScreenStates.h"

#include <QImage>
#include <QQuickWindow>

namespace pellumo {

// Listing takes precedence: with --list-states and a screenshot file both given, only the list is
// printed. When neither option is set, the result is nullopt.
std::optional<int> HeadlessTools::run(const LaunchOptions &options)
{
    if (options.listStates)
        return listStates();
    if (!options.screenshotFile.isEmpty())
        return screenshot(options.screenshotFile, options.screenshotState, options.addressBook);
    return std::nullopt;
}

// Prints one line per state, in list order, with the name and description separated by a tab. It
// always reports success.
int HeadlessTools::listStates()
{
    for (const ScreenState &state : screenStates())
        printLine(stdout, QStringLiteral("%1\t%2").arg(state.name, state.description));
    return 0;
}

// Exit codes: 2 for an unknown state name (the known ones are then listed on stderr); 1 when the
// window does not load, a step times out or the PNG cannot be written; 0 otherwise.
int HeadlessTools::screenshot(const QString &file, const QString &stateName, const QString &addressBook)
{
    const QString name = stateName.isEmpty() ? QStringLiteral("intro1") : stateName;
    const ScreenState *state = findScreenState(name);
    if (!state) {
        printLine(stderr, QStringLiteral("pellumo: unknown state \"%1\"; the states are:").arg(name));
        for (const ScreenState &known : screenStates())
            printLine(stderr, QStringLiteral("  %1\t%2").arg(known.name, known.description));
        return 2;
    }
    // The state's prepare hook runs before the session is built, so it can replace the address
    // book given on the command line and set what the application reads when it starts.
    PellumoApp::Parts parts;
    parts.addressBook = addressBook;
    if (state->prepare)
        state->prepare(parts);

    // The result is kept outside the block, so the session is destroyed before the code is
    // returned.
    int result = 0;
    {
        HeadlessSession session(std::move(parts));
        QQuickWindow *window = session.load(true);
        if (!window) {
            for (const QString &warning : std::as_const(session.warnings))
                printLine(stderr, warning);
            printLine(stderr, QStringLiteral("pellumo: the window could not be loaded"));
            return 1;
        }
        // These opening waits are not checked: if one times out, the steps still run.
        waitUntil([&] { return window->isExposed(); }, kHeadlessStepTimeoutMs);
        // Keys reach the focused item only in an active window; an X server without a window
        // manager activates nobody by itself.
        window->requestActivate();
        waitUntil([&] { return window->isActive(); }, kHeadlessStepTimeoutMs);
        waitFor(kHeadlessSettleMs);
        int index = 0;
        for (const auto &step : state->steps) {
            ++index;
            // Each step is polled until it returns true or the per-step timeout runs out. The
            // index counts from 1, so a failing second step reports "step 2 did not complete" and
            // the remaining steps are skipped.
            if (!waitUntil([&] { return step(*window); }, kHeadlessStepTimeoutMs)) {
                printLine(
                    stderr,
                    QStringLiteral("pellumo: state \"%1\": step %2 did not complete").arg(name).arg(index));
                result = 1;
                break;
            }
        }
        if (result == 0) {
            waitFor(kHeadlessSettleMs);
            const QImage image = window->grabWindow();
            if (image.isNull() || !image.save(file, "PNG")) {
                printLine(stderr, QStringLiteral("pellumo: cannot write %1").arg(file));
                result = 1;
            }
        }
        // Warnings are printed after a failed step as well as after a written screenshot.
        for (const QString &warning : std::as_const(session.warnings))
            printLine(stderr, warning);
    }
    return result;
}

} // namespace pellumo
