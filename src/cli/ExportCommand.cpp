// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ExportCommand.h"

#include "cli/ListCommand.h"
#include "core/contactlist/ContactExporter.h"
#include "core/addressbook/Contact.h"
#include "core/system/FileSystem.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace pellumo::cli {

namespace {

constexpr char kUsage[] =
    "usage: pellumo export [--address-book URI] [--search TEXT] [--output FILE]\n"
    "Writes the contacts that `pellumo list` prints into one vCard 3.0 file. The file is replaced\n"
    "atomically: when the export fails, an existing file stays as it was.\n"
    "  --address-book URI  eds:, eds:<source uid>, vdir:<folder>, file:<path.vcf> or sample\n"
    "                      (default: PELLUMO_ADDRESS_BOOK, else the system address book)\n"
    "  --search TEXT       only contacts whose name contains TEXT (case-sensitive)\n"
    "  --output FILE       the file to write (default: Contacts.vcf in the current directory);\n"
    "                      - for standard output. A symlink's target is replaced; a device or\n"
    "                      FIFO is written to; a file with other hard links, or a read-only one,\n"
    "                      is refused. A new file gets mode 0600, an existing one keeps its mode.\n"
    "Selected contacts that cannot be read are left out and listed; when none is left, nothing is\n"
    "written and the exit status is 1.\n";

// A text for the terminal: control characters (which could move the cursor, ring the bell or start
// a new line inside a name) are shown as escapes.
QByteArray terminalText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown.toLocal8Bit();
}

} // namespace

int runExport(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption addressBook(QStringLiteral("address-book"), QString(), QStringLiteral("URI"));
    const QCommandLineOption search(QStringLiteral("search"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("FILE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({addressBook, search, output, help});
    if (!parser.parse(QStringList{QStringLiteral("pellumo export")} + args)) {
        std::fprintf(stderr, "pellumo export: %s\n%s", qPrintable(parser.errorText()), kUsage);
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "pellumo export: unexpected argument %s\n%s",
                     qPrintable(parser.positionalArguments().constFirst()), kUsage);
        return 2;
    }
    const QString file = parser.isSet(output) ? parser.value(output) : ContactExporter::fileName;
    if (file.isEmpty()) {
        std::fprintf(stderr, "pellumo export: --output needs a file name\n%s", kUsage);
        return 2;
    }
    if (file != u"-" && QFileInfo(QDir::current(), file).isDir()) {
        std::fprintf(stderr, "pellumo export: %s is a directory\n", qPrintable(file));
        return 1;
    }

    const std::optional<ListedContacts> listed =
        loadListedContacts("export", parser.value(addressBook), parser.value(search));
    if (!listed)
        return 1;
    const ContactExporter::Export result = ContactExporter::serialize(*listed->store, listed->contacts);
    if (!result.leftOut.isEmpty())
        std::fprintf(stderr, "pellumo export: %s\n", terminalText(ContactExporter::leftOutSummary(result.leftOut)).constData());
    if (!result.ok()) {
        // Nothing is written: an existing file stays as it was.
        std::fprintf(stderr, "pellumo export: %s\n", terminalText(result.error).constData());
        return 1;
    }
    QString error;
    if (!FileSystem::writeUserFile(file, result.data, &error)) {
        std::fprintf(stderr, "pellumo export: could not write %s: %s\n", qPrintable(file), qPrintable(error));
        return 1;
    }
    // When the cards went to standard output, the summary must not end up among them.
    const bool toStdout = file == u"-" || file == u"/dev/stdout" || file == u"/dev/fd/1" || file == u"/proc/self/fd/1";
    std::fprintf(toStdout ? stderr : stdout, "Exported %lld contacts to %s\n", static_cast<long long>(result.count),
                 qPrintable(file));
    return 0;
}

} // namespace pellumo::cli
