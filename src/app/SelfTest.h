// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo --self-test`: compiles every QML file of the Pellumo module, builds both branches of the
// real window and shows the feedback form, on scratch storage. Prints what failed; 0 when nothing
// did. An installed Pellumo can run it (the package's install test does).
#pragma once

#include <QString>

namespace pellumo {

// `addressBook`: the book the contact list reads (--address-book), empty for the default one.
int runSelfTest(const QString &addressBook = {});

} // namespace pellumo
