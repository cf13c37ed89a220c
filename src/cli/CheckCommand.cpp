#include "cli/CheckCommand.h"

#include "platform/DisplayName.h"
#include "platform/vcard/VCardSerialization.h"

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
        const std::string label = file.toStdString();
        bool readError = false;
        const std::filesystem::path path(QFile::encodeName(file).toStdString());
        const vcard::ParseResult result = vcard::VCardSerialization::parseFile(path, &readError);
        if (readError) {
            for (const vcard::Problem &problem : result.problems)
                print(stderr, label + ": " + problem.message);
            status = 2;
            continue;
        }
        print(stdout, label + ": " + std::to_string(result.cards.size()) + " contacts, " +
                          std::to_string(result.problems.size()) + " problems");
        if (names)
            for (const vcard::Card &card : result.cards)
                print(stdout, displayName(card.givenName(), card.familyName()));
        for (const vcard::Problem &problem : result.problems)
            print(stderr, label + ":" + std::to_string(problem.line) + ": " + problem.message);
        if (!result.problems.empty() && status == 0)
            status = 1;
    }
    std::fflush(stdout);
    return status;
}

} // namespace pellumo::cli
