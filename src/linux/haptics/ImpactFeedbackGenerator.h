// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Haptic feedback for a physical impact: a short vibration where the device has a vibrator. The
// "feedback" is felt, not asked for: this has nothing to do with the feedback form. A screen holds
// one generator per strength and calls impactOccurred() on a tap; Haptics does the work.
#pragma once

#include <QObject>

namespace pellumo {

class Haptics;

class ImpactFeedbackGenerator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Style style READ style CONSTANT)
public:
    enum class Style { Light = 0, Medium = 1, Heavy = 2 };
    Q_ENUM(Style)

    // Plays through `haptics`: the application's (PellumoApp::haptics()), or a test's recording one.
    explicit ImpactFeedbackGenerator(Style style, Haptics &haptics, QObject *parent = nullptr);

    [[nodiscard]] Style style() const { return m_style; }

    // Tells the backend that an impact is likely to come soon (lets it wake up its service).
    Q_INVOKABLE void prepare();
    // Plays one impact of this generator's style. Never blocks and never fails visibly.
    Q_INVOKABLE void impactOccurred();

    [[nodiscard]] Haptics &haptics() const { return m_haptics; }

private:
    Style m_style;
    Haptics &m_haptics;
};

} // namespace pellumo
