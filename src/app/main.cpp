// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// pellumo: the command line's subcommands (cli/), --help and --version; for anything else it checks
// the window's options and replaces itself (same process, same arguments) with the window program,
// or with the screenshot tool for --screenshot and --list-states. It links Qt Core and the core
// only: a subcommand loads none of the window's libraries (Qt Gui, Qml, Quick, Wayland).
#include "app/LaunchOptions.h"
#include "cli/Cli.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The folder of this program, symbolic links resolved (where the other programs of its
// installation lie); empty when /proc does not tell.
std::string ownFolder()
{
    char path[PATH_MAX];
    if (!::realpath("/proc/self/exe", path))
        return {};
    std::string folder(path);
    return folder.substr(0, folder.rfind('/'));
}

// Replaces this process with `program`; returns only when it cannot, with a message and the exit
// status of a shell that cannot start a command (127 missing, 126 not executable).
int execute(const std::string &program, const char *what, char *argv[])
{
    ::execv(program.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "pellumo: cannot start %s %s: %s\n", what, program.c_str(), std::strerror(error));
    if (error == ENOENT)
        std::fputs("pellumo: this installation of Pellumo is incomplete: install Pellumo again.\n", stderr);
    return error == ENOENT ? 127 : 126;
}

int startWindow(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const pellumo::LaunchOptions options = pellumo::LaunchOptions::parse(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "pellumo: %s\nTry pellumo --help.\n", qPrintable(options.error));
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", qPrintable(pellumo::LaunchOptions::helpText()));
        return 0;
    }
    if (options.version) {
        std::puts("pellumo " PELLUMO_VERSION);
        return 0;
    }

    const std::string folder = ownFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "pellumo: cannot find where this program lies (/proc/self/exe): %s\n",
                     std::strerror(errno));
        return 1;
    }
    // A build has the screenshot tool beside pellumo; the shipped program has no screen states.
    if (options.listStates || !options.screenshotFile.isEmpty()) {
        const std::string tool = folder + "/pellumo-screenshot";
        if (::access(tool.c_str(), F_OK) != 0) {
            std::fputs(
                "pellumo: --screenshot and --list-states are the screenshot tool's; a build of Pellumo "
                "has it beside pellumo as pellumo-screenshot\n",
                stderr);
            return 2;
        }
        return execute(tool, "the screenshot tool", argv);
    }
    const QString window =
        QDir::cleanPath(QFile::decodeName(folder.c_str()) + QStringLiteral("/" PELLUMO_WINDOW_PROGRAM));
    return execute(QFile::encodeName(window).toStdString(), "the window program", argv);
}

} // namespace

int main(int argc, char *argv[])
{
    if (const auto code = pellumo::cli::run(argc, argv))
        return *code;
    return startWindow(argc, argv);
}
