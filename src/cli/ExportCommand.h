// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// `pellumo export [--address-book URI] [--search TEXT] [--output FILE]`: writes the contacts that
// `pellumo list` prints into one vCard file, atomically.
#pragma once

#include <QStringList>

namespace pellumo::cli {

int runExport(const QStringList &args);

} // namespace pellumo::cli
