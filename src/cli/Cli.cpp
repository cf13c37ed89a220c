// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Cli.h"

#include "cli/CheckCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ListCommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace pellumo::cli {

namespace {

// One subcommand: the name compared with argv[1] and the function that runs it.
struct Command
{
    const char *name;
    std::function<int(const QStringList &)> run; // arguments after the command name
};

// Every subcommand, by name.
const Command kCommands[] = {
    {"check", runCheck},
    {"list", runList},
    {"export", runExport},
    {"", nullptr},
};

} // namespace

void exitNow(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

std::optional<int> run(int argc, char **argv)
{
    if (argc < 2)
        return std::nullopt;
    for (const Command &command : kCommands) {
        // The closing entry has no function, so this check skips it before its name is compared.
        if (!command.run || std::strcmp(argv[1], command.name) != 0)
            continue;
        // The application object is made only once a subcommand matches, and it lasts while that
        // subcommand runs; QCoreApplication::arguments() reads from it.
        QCoreApplication app(argc, argv);
        QStringList args = QCoreApplication::arguments();
        // Drops the program name and the subcommand name: "pellumo list --search Ann" leaves
        // "--search", "Ann".
        args.remove(0, 2);
        return command.run(args);
    }
    return std::nullopt;
}

} // namespace pellumo::cli
