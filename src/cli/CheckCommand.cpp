// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CheckCommand.h"

#include "core/addressbook/DisplayName.h"
#include "core/vcard/VCardSerialization.h"

#include <QFile>

#include <cstdio>
#include <string>

namespace pellumo::cli {

namespace {

constexpr char kUsage[] = "usage: pellumo check [--names] FILE...\n"
                          "Reads vCard files and prints the number of contacts and problems of each.\n"
                          "  --names  also print each contact's display name, one per line\n";

void print(FILE *stream, const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

} // namespace

int runCheck(const QStringList &args)
{
    bool names = false;
    bool optionsEnded = false;
    QStringList files;
    for (const QString &arg : args) {
        if (!optionsEnded && arg == QLatin1String("--names")) {
            names = true;
        } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            std::fprintf(stderr, "pellumo check: unknown option %s\n%s", qPrintable(arg), kUsage);
            return 2;
        } else {
            files.append(arg);
        }
    }
    if (files.isEmpty()) {
        std::fputs("pellumo check: no file given\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }

    int status = 0;
    for (const QString &file : files) {
        // Read a piece at a time: only the names are kept, not the cards.
        const std::string label = visibleControls(file.toStdString());
        std::size_t contacts = 0;
        std::vector<std::string> shown;
        std::vector<vcard::Problem> problems;
        vcard::CardStream stream(
            label,
            [&](vcard::Card &&card, std::size_t) {
                ++contacts;
                if (names) // one contact, one line
                    shown.push_back(visibleControls(displayName(card.givenName(), card.familyName())));
            },
            &problems);
        std::string error;
        const std::filesystem::path path(QFile::encodeName(file).toStdString());
        if (!vcard::readFile(path, vcard::FileKinds::RegularOrStream, stream, &error)) {
            print(stderr, label + ": cannot read the file: " + error);
            status = 2;
            continue;
        }
        const std::size_t problemCount = problems.size() + stream.problemsLeftOut();
        print(stdout, label + ": " + std::to_string(contacts) + " contacts, " + std::to_string(problemCount) +
                          " problems");
        for (const std::string &name : shown)
            print(stdout, name);
        for (const vcard::Problem &problem : problems)
            print(stderr, label + ":" + std::to_string(problem.line) + ": " + problem.message);
        if (stream.problemsLeftOut() > 0)
            print(stderr, label + ": " + std::to_string(stream.problemsLeftOut()) + " more problems not shown");
        if (problemCount > 0 && status == 0)
            status = 1;
    }
    std::fflush(stdout);
    return status;
}

} // namespace pellumo::cli
