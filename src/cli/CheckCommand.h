// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo check [--names] FILE...`: reads vCard files and reports what it found.
#pragma once

#include <QStringList>

namespace pellumo::cli {

// Prints "FILE: N contacts, M problems" for each file (and with --names each card's display name,
// one per line, in file order); problems go to stderr as "FILE:LINE: message". Returns 0 without
// problems, 1 with problems, 2 when a file cannot be read or the arguments are wrong.
int runCheck(const QStringList &args);

} // namespace pellumo::cli
