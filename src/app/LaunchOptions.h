// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The options of the `pellumo` command when it starts the application or one of its tools.
#pragma once

#include "linux/device/Device.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace pellumo {

struct LaunchOptions
{
    bool help = false;
    bool version = false;
    // Tools: run in their own process with scratch storage, never through a running instance.
    bool selfTest = false;
    QString screenshotFile;
    QString screenshotState;
    bool listStates = false;

    std::optional<Device::Idiom> idiom;
    QString addressBook;
    // pellumo: URLs to open.
    QList<QUrl> urls;

    // Set when the arguments are wrong; says what is wrong.
    QString error;

    [[nodiscard]] bool isTool() const { return selfTest || listStates || !screenshotFile.isEmpty(); }

    // `arguments` includes the program name first.
    [[nodiscard]] static LaunchOptions parse(const QStringList &arguments);
    [[nodiscard]] static QString helpText();
};

} // namespace pellumo
