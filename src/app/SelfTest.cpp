// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SelfTest.h"

#include "app/HeadlessSession.h"
#include "ui/AppQmlTypes.h"
#include "ui/common/Presenter.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQuickWindow>

namespace pellumo {

// Collects every failure instead of stopping at the first, so one run reports them all; returns 1
// if there were any, else 0.
int runSelfTest(const QString &addressBook)
{
    QStringList failures;

    // Every QML file of the module compiles.
    int files = 0;
    {
        // This engine lives only in this scope, so it is destroyed before the window's session
        // starts.
        QQmlEngine engine;
        prepareQmlEngine(engine);
        QDirIterator it(QStringLiteral(":/Pellumo"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The iterator yields paths such as ":/Pellumo/Main.qml"; the "qrc" prefix turns each
            // into "qrc:/Pellumo/Main.qml".
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));
            ++files;
            if (component.isError())
                failures.append(component.errorString().trimmed());
        }
    }
    // Zero files counts as a failure, not as a pass with nothing to check.
    if (files == 0)
        failures.append(QStringLiteral("no QML files found under qrc:/Pellumo"));

    // The real window: introduction, then the contact list, then a popup over it.
    {
        PellumoApp::Parts parts;
        parts.addressBook = addressBook;
        HeadlessSession session(std::move(parts));
        QQuickWindow *window = session.load();
        if (!window) {
            failures.append(QStringLiteral("%1 could not be loaded").arg(QStringLiteral("the window")));
        } else {
            if (!findItem(*window, QStringLiteral("introView")))
                failures.append(QStringLiteral("the introduction was not built on a first launch"));
            // Setting the flag is what switches the window to the contact list; waitUntil polls
            // until menuView exists or the step timeout runs out.
            session.app.setDidShowIntro(true);
            if (!waitUntil([&] { return findItem(*window, QStringLiteral("menuView")) != nullptr; },
                           kHeadlessStepTimeoutMs))
                failures.append(
                    QStringLiteral("the contact list was not built once the introduction was done"));
            // Both callbacks do nothing; this check covers only that the form can be presented.
            FeedbackFormDependencies form{QStringLiteral("Pellumo"), [] {}, [] {}};
            session.app.popupCoordinator()->show(Popup::feedbackForm(form));
            // Checked right after show(), so presenting has to begin synchronously for this to
            // pass.
            if (!session.app.presenter().isPresenting())
                failures.append(QStringLiteral("the feedback form could not be presented"));
            bool dismissed = false;
            // The completion callback sets dismissed, and the wait below polls for it.
            session.app.popupCoordinator()->show(Popup::dismiss(), std::nullopt, [&] { dismissed = true; });
            if (!waitUntil([&] { return dismissed; }, kHeadlessStepTimeoutMs))
                failures.append(QStringLiteral("the feedback form was not dismissed"));
            // Lets pending work run before session.warnings is read below.
            waitFor(kHeadlessSettleMs);
        }
        // Every warning that the session collected counts as a failure.
        failures.append(session.warnings);
    }

    for (const QString &failure : std::as_const(failures))
        printLine(stderr, QStringLiteral("FAIL: ") + failure);
    if (!failures.isEmpty()) {
        printLine(stderr, QStringLiteral("self-test: %1 problem(s)").arg(failures.size()));
        return 1;
    }
    printLine(stdout, QStringLiteral("self-test: %1 QML files compiled; introduction, contact list and "
                                     "feedback form built")
                          .arg(files));
    return 0;
}

} // namespace pellumo
