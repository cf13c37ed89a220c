// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The feedback form's view of its FeedbackFormDependencies: the name it shows and the two answers.
#pragma once

#include "ui/feedback/FeedbackFormDependencies.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pellumo {

class FeedbackFormActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the popup coordinator")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged)
public:
    explicit FeedbackFormActions(FeedbackFormDependencies dependencies, QObject *parent = nullptr);

    [[nodiscard]] QString appName() const { return m_dependencies.appName; }
    // True once an answer was given: the form takes one answer and ignores later presses.
    [[nodiscard]] bool answered() const { return m_answered; }

    Q_INVOKABLE void answerPositive();
    Q_INVOKABLE void answerNegative();

signals:
    void answeredChanged();

private:
    void answer(const std::function<void()> &action);

    FeedbackFormDependencies m_dependencies;
    bool m_answered = false;
};

} // namespace pellumo
