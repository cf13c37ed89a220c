// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CheckCommand.h"

#include "core/addressbook/DisplayName.h"
#include "core/export/Duplicates.h"
#include "core/vcard/VCardSerialization.h"

#include <QFile>

#include <cstdio>
#include <memory>
#include <string>

namespace pellumo::cli {

namespace {

// Printed on stdout for --help, and on stderr after a usage error.
constexpr char kUsage[] =
    "usage: pellumo check [--names] [--duplicates] FILE...\n"
    "Reads vCard files and prints the number of contacts and problems of each.\n"
    "  --names       also print each contact's display name, one per line\n"
    "  --duplicates  also list the duplicates among the contacts of each file, one per line:\n"
    "                \"exact: 5 Ann Lee = 2 Ann Lee\" (the same card but for UID, REV and PRODID),\n"
    "                \"possible: 3 Bo Ng ~ 7 Bo Ng (same phone number)\" (the same name and phone\n"
    "                number, numbers compared for the region of the locale, or the same e-mail\n"
    "                address); contacts are numbered from 1 in the file's order\n";

// Writes the string's bytes by length, then a newline.
void print(FILE *stream, const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

} // namespace

// Exit status: 0 when every file was read without problems, 1 when some file had problems, 2 for a
// usage error or a file that could not be read.
int runCheck(const QStringList &args)
{
    bool names = false;
    bool duplicates = false;
    // After "--", every argument is a file name, even "--names".
    bool optionsEnded = false;
    QStringList files;
    for (const QString &arg : args) {
        if (!optionsEnded && arg == QLatin1String("--names")) {
            names = true;
        } else if (!optionsEnded && arg == QLatin1String("--duplicates")) {
            duplicates = true;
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
        std::vector<std::string> cardNames; // for the duplicates' lines
        std::unique_ptr<DuplicateFinder> finder;
        if (duplicates)
            finder = std::make_unique<DuplicateFinder>();
        std::vector<vcard::Problem> problems;
        vcard::CardStream stream(
            label,
            [&](vcard::Card &&card, std::size_t) {
                ++contacts;
                if (names || duplicates) {
                    // The name is computed once and shared by both lists.
                    std::string name = visibleControls(displayName(card.givenName(), card.familyName()));
                    if (names) // one contact, one line
                        shown.push_back(name);
                    if (duplicates)
                        cardNames.push_back(std::move(name));
                }
                if (finder)
                    finder->add(card);
            },
            &problems);
        std::string error;
        const std::filesystem::path path(QFile::encodeName(file).toStdString());
        // An unreadable file sets status 2 and skips its summary; the remaining files are still
        // checked.
        if (!vcard::readFile(path, vcard::FileKinds::RegularOrStream, stream, &error)) {
            print(stderr, label + ": cannot read the file: " + error);
            status = 2;
            continue;
        }
        // Includes the problems the stream left out of the list: 20 listed and 5 left out prints
        // "25 problems".
        const std::size_t problemCount = problems.size() + stream.problemsLeftOut();
        print(stdout, label + ": " + std::to_string(contacts) + " contacts, " + std::to_string(problemCount) +
                          " problems");
        for (const std::string &name : shown)
            print(stdout, name);
        if (finder) {
            // Indices start at 0 but are shown from 1: index 4 with the name Ann Lee prints "5 Ann
            // Lee".
            const auto card = [&](std::size_t index) { return std::to_string(index + 1) + " " + cardNames[index]; };
            // Fetched once, so the count and the loop below use the same list.
            const std::vector<DuplicateFinder::Likely> likely = finder->likely();
            print(stdout, label + ": " + std::to_string(finder->exact().size()) + " exact duplicates, " +
                              std::to_string(likely.size()) + " possible duplicates");
            for (const DuplicateFinder::Exact &exact : finder->exact())
                print(stdout, "exact: " + card(exact.duplicate) + " = " + card(exact.original));
            for (const DuplicateFinder::Likely &pair : likely) {
                // Both bits give the combined wording; the phone bit alone gives "same phone
                // number"; any other case prints the e-mail wording.
                const bool phone = pair.reasons & DuplicateFinder::SamePhone;
                const bool email = pair.reasons & DuplicateFinder::SameEmail;
                print(stdout, "possible: " + card(pair.first) + " ~ " + card(pair.second) + " (" +
                                  (phone && email ? "same phone number and e-mail address"
                                   : phone        ? "same phone number"
                                                  : "same e-mail address") +
                                  ")");
            }
        }
        // Problems go to stderr after the summary, in the form "label:line: message".
        for (const vcard::Problem &problem : problems)
            print(stderr, label + ":" + std::to_string(problem.line) + ": " + problem.message);
        if (stream.problemsLeftOut() > 0)
            print(stderr, label + ": " + std::to_string(stream.problemsLeftOut()) + " more problems not shown");
        // Only raises 0 to 1; a 2 from an earlier unreadable file is kept.
        if (problemCount > 0 && status == 0)
            status = 1;
    }
    // Flushes the summaries on stdout before returning the status.
    std::fflush(stdout);
    return status;
}

} // namespace pellumo::cli
