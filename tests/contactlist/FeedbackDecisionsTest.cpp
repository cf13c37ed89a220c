// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The feedback rule's decisions on their own, linked against the core alone. What the window does
// with them (the form, the review prompt) is FeedbackRuleTest's.
#include "core/feedback/FeedbackRule.h"
#include "core/feedback/LaunchActionCounter.h"
#include "core/settings/UserDefaults.h"
#include "core/settings/UserSettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pellumo;
using Decision = FeedbackRule::Decision;

class FeedbackDecisionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Launch by launch: the second launch with a relevant action asks once; a share-sheet close
    // asks until the question is put; after a positive answer every relevant action asks for a
    // review.
    void launches()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        UserSettings settings(defaults);
        FeedbackRule rule(settings, defaults);

        resetLaunchActionFlagsForTesting();
        QCOMPARE(rule.relevantAction(), Decision::Nothing); // first launch
        QCOMPARE(rule.relevantAction(), Decision::Nothing); // counted once a launch

        resetLaunchActionFlagsForTesting();
        QCOMPARE(rule.relevantAction(), Decision::AskForFeedback); // second launch
        QCOMPARE(rule.feedbackMoment(), Decision::AskForFeedback); // not put yet: asked again
        rule.questionPut();
        QVERIFY(settings.didRequest());
        QCOMPARE(rule.feedbackMoment(), Decision::Nothing);

        resetLaunchActionFlagsForTesting();
        QCOMPARE(rule.relevantAction(), Decision::Nothing);
        settings.setAchievedSuccess(true);
        QCOMPARE(rule.relevantAction(), Decision::AskForStoreReview);
        QCOMPARE(rule.relevantAction(), Decision::AskForStoreReview);
    }

    void firstShareSheetCloseAsks()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        UserSettings settings(defaults);
        FeedbackRule rule(settings, defaults);
        QCOMPARE(rule.feedbackMoment(), Decision::AskForFeedback);
    }
};

QTEST_GUILESS_MAIN(FeedbackDecisionsTest)
#include "FeedbackDecisionsTest.moc"
