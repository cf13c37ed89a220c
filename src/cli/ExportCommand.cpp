#include "cli/ExportCommand.h"

#include "cli/ListCommand.h"
#include "contacts/ContactExporter.h"
#include "platform/Contact.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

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
    "  --output FILE       the file to write (default: Contacts.vcf in the current directory)\n";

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
    const QFileInfo target(QDir::current(), file);
    if (target.isDir()) {
        std::fprintf(stderr, "pellumo export: %s is a directory\n", qPrintable(file));
        return 1;
    }

    const std::optional<ListedContacts> listed =
        loadListedContacts("export", parser.value(addressBook), parser.value(search));
    if (!listed)
        return 1;
    QString error;
    if (!ContactExporter::exportContacts(*listed->store, listed->contacts,
                                         QUrl::fromLocalFile(target.absoluteFilePath()), &error)) {
        std::fprintf(stderr, "pellumo export: could not write %s: %s\n", qPrintable(file), qPrintable(error));
        return 1;
    }
    std::printf("Exported %lld contacts to %s\n", static_cast<long long>(listed->contacts.size()),
                qPrintable(file));
    return 0;
}

} // namespace pellumo::cli
