// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Headless subcommands: `pellumo check`, `pellumo list`, `pellumo export`.
#pragma once

#include <optional>

namespace pellumo::cli {

// Runs the subcommand that argv names and returns its exit code; std::nullopt when argv names none,
// so that the caller starts the application instead. Needs no display.
std::optional<int> run(int argc, char **argv);

// Ends the process with `status` without running destructors or freeing memory (the kernel takes it
// back whole, much faster): for a command that has written and closed everything it writes and
// has no thread at work. Flushes stdout and stderr first.
[[noreturn]] void exitNow(int status);

} // namespace pellumo::cli
