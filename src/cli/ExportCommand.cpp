// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ExportCommand.h"

#include "cli/ListCommand.h"
#include "core/contactlist/ContactExporter.h"
#include "core/contactlist/ExportJob.h"
#include "core/addressbook/Contact.h"
#include "core/addressbook/ContactStore.h"
#include "core/addressbook/eds/EdsContactStore.h"
#include "core/export/ExportFormats.h"
#include "core/system/FileSystem.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace pellumo::cli {

namespace {

constexpr char kUsage[] =
    "usage: pellumo export [--address-book URI] [--search TEXT] [--output FILE] [--format FORMAT]\n"
    "                      [--no-photos] [--keep-duplicates]\n"
    "Writes the contacts that `pellumo list` prints into one file. The file is replaced\n"
    "atomically: when the export fails, an existing file stays as it was.\n"
    "  --address-book URI  eds:, eds:<source uid>, vdir:<folder>, file:<path.vcf> or sample\n"
    "                      (default: PELLUMO_ADDRESS_BOOK, else the system address book)\n"
    "  --search TEXT       only contacts whose name contains TEXT (case-sensitive)\n"
    "  --output FILE       the file to write (default: Contacts.vcf, or Contacts.zip for\n"
    "                      per-contact, in the current directory);\n"
    "                      - for standard output. A symlink's target is replaced; a device or\n"
    "                      FIFO is written to; a file with other hard links, or a read-only one,\n"
    "                      is refused. A new file gets mode 0600, an existing one keeps its mode.\n"
    "  --format FORMAT     3.0 (the default), 4.0, 2.1 (older phones and car kits), or\n"
    "                      per-contact (a zip with one vCard 3.0 file per contact). A file name\n"
    "                      whose ending does not fit (a zip not named .zip, vCard text named\n"
    "                      .zip) gets a warning; the file is written where asked all the same.\n"
    "  --no-photos         leave the photos out (a smaller file, for a mail attachment limit)\n"
    "  --keep-duplicates   keep exact duplicates (the same card but for UID, REV and PRODID);\n"
    "                      by default the later copies are left out. Likely duplicates (the same\n"
    "                      name and phone number, or the same e-mail address) are always kept\n"
    "                      and listed.\n"
    "Selected contacts that cannot be read are left out and listed; when none is left, nothing is\n"
    "written and the exit status is 1. A file that is replaced is read back and compared with what\n"
    "was meant before it takes the old one's place (\"checked\"); what goes to standard output, a\n"
    "device or a FIFO cannot be read back (\"not checked\"). Properties a format has no place for\n"
    "are written as X- properties and counted. While standard error is a terminal it shows the\n"
    "progress. Ctrl+C stops the export: an existing file stays as it was, exit status 130.\n";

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

// A warning when the name of the file says another kind of file than the format writes: other
// programs go by the ending, and a zip named .vcf (or cards named .zip) will not open there. Only
// for a file of a name: standard output, a device or a FIFO is no file that is opened by its name.
QString endingWarning(const QString &file, const ExportFormat &format)
{
    if (file == u"-")
        return {};
    const QFileInfo info(QDir::current(), file);
    if (info.exists() && !info.isFile())
        return {};
    const bool zipName = info.fileName().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
    if (format.onePerContact && !zipName)
        return QStringLiteral("%1 will be a zip archive (one vCard file per contact), but its name does not end "
                              "in .zip: other programs may not open it. Use a name ending in .zip.")
            .arg(file);
    if (!format.onePerContact && zipName)
        return QStringLiteral("%1 will be a vCard file, not a zip archive, but its name ends in .zip: other "
                              "programs may not open it. Use a name ending in .vcf, or --format per-contact.")
            .arg(file);
    return {};
}

// The export that Ctrl+C cancels, and whether it came.
std::atomic<ExportJob *> interruptible{nullptr};
volatile std::sig_atomic_t interrupted = 0;
static_assert(std::atomic<ExportJob *>::is_always_lock_free);

extern "C" void onInterrupt(int signalNumber)
{
    interrupted = signalNumber;
    if (ExportJob *job = interruptible.load())
        job->cancel(); // an atomic store: safe in a signal handler
}

// Catches SIGINT (and SIGTERM) for its lifetime; the old handlers come back after.
class InterruptGuard
{
public:
    InterruptGuard()
    {
        struct sigaction action = {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &m_oldInt);
        ::sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~InterruptGuard()
    {
        interruptible.store(nullptr);
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    InterruptGuard(const InterruptGuard &) = delete;
    InterruptGuard &operator=(const InterruptGuard &) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

// A progress line on a terminal: "[#########           ]  41,200 / 100,000  41%  52,310/s",
// redrawn in place and cleared at the end.
class ProgressBar
{
public:
    ProgressBar() : m_start(std::chrono::steady_clock::now()) {}
    void show(qsizetype done, qsizetype total)
    {
        constexpr int width = 24;
        const double fraction = total > 0 ? double(done) / double(total) : 1.0;
        const int filled = int(fraction * width);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const QLocale locale;
        const QString line = QStringLiteral("\r[%1%2] %3 / %4  %5%  %6/s\x1b[K")
                                 .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char(' ')),
                                      locale.toString(qlonglong(done)), locale.toString(qlonglong(total)))
                                 .arg(int(fraction * 100))
                                 .arg(locale.toString(qlonglong(seconds > 0 ? double(done) / seconds : 0)));
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        m_shown = true;
    }
    void clear()
    {
        if (m_shown)
            std::fputs("\r\x1b[K", stderr);
        m_shown = false;
    }

private:
    std::chrono::steady_clock::time_point m_start;
    bool m_shown = false;
};

} // namespace

int runExport(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption addressBook(QStringLiteral("address-book"), QString(), QStringLiteral("URI"));
    const QCommandLineOption search(QStringLiteral("search"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("FILE"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption noPhotos(QStringLiteral("no-photos"));
    const QCommandLineOption keepDuplicates(QStringLiteral("keep-duplicates"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({addressBook, search, output, formatOption, noPhotos, keepDuplicates, help});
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
    const ExportFormat *format = &ExportFormats::defaultFormat();
    if (parser.isSet(formatOption)) {
        format = ExportFormats::find(parser.value(formatOption));
        if (!format) {
            std::fprintf(stderr, "pellumo export: unknown format %s (one of %s)\n%s",
                         terminalText(parser.value(formatOption)).constData(), qPrintable(ExportFormats::idList()),
                         kUsage);
            return 2;
        }
    }
    const QString file = parser.isSet(output) ? parser.value(output) : QString::fromLatin1(format->fileName);
    if (file.isEmpty()) {
        std::fprintf(stderr, "pellumo export: --output needs a file name\n%s", kUsage);
        return 2;
    }
    if (file != u"-" && QFileInfo(QDir::current(), file).isDir()) {
        std::fprintf(stderr, "pellumo export: %s is a directory\n", qPrintable(file));
        return 1;
    }

    if (const QString warning = endingWarning(file, *format); !warning.isEmpty())
        std::fprintf(stderr, "pellumo export: warning: %s\n", terminalText(warning).constData());

    const QString uri =
        parser.value(addressBook).isEmpty() ? ContactStore::addressBookUri() : parser.value(addressBook);
    // A book of the service is asked for its cards now, where access to the contacts is on: the
    // service answers while the rest is set up, and the listing takes the answer.
    std::shared_ptr<EdsContactStore::ReadAhead> readAhead;
    if (uri.startsWith(QLatin1String("eds:")) && contactsAccessIsOn())
        readAhead = EdsContactStore::readAhead(uri.mid(4));

    const InterruptGuard interruptGuard;
    std::optional<ListedContacts> loaded = loadListedContacts("export", uri, parser.value(search));
    if (!loaded)
        return 1;
#if !defined(__SANITIZE_ADDRESS__)
    // libebook's cards, which the reading ahead keeps, go with the process too (see LetGo).
    if (readAhead)
        (void)new std::shared_ptr<EdsContactStore::ReadAhead>(std::move(readAhead));
#endif
    // The contacts and the cards kept of the book go with the process, not one by one: freeing
    // them costs a tenth of the export of a large book, after its work is done. They hold nothing
    // that needs closing (the store keeps no connection or file between readings). Freed as usual
    // where a leak checker watches.
    struct LetGo
    {
        std::unique_ptr<ListedContacts> contacts;
        ~LetGo()
        {
#if !defined(__SANITIZE_ADDRESS__)
            (void)contacts.release();
#endif
        }
    };
    const LetGo kept{std::make_unique<ListedContacts>(std::move(*loaded))};
    loaded.reset();
    const ListedContacts *const listed = kept.contacts.get();

    ExportJob job(listed->store, listed->contacts, file, ExportJob::TargetKind::UserFile);
    ExportJob::Options options;
    options.format = format;
    options.photos = !parser.isSet(noPhotos);
    options.keepDuplicates = parser.isSet(keepDuplicates);
    job.setOptions(options);
    interruptible.store(&job);
    if (interrupted)
        job.cancel();
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    ProgressBar bar;
    const ExportJob::Summary result = job.run([&](qsizetype done, qsizetype total, qint64) {
        if (terminal)
            bar.show(done, total);
    });
    interruptible.store(nullptr);
    bar.clear();
    if (result.cancelled) {
        std::fprintf(stderr, "pellumo export: cancelled; %s was not changed\n", qPrintable(file));
        return 128 + (interrupted ? int(interrupted) : SIGINT);
    }
    if (!result.leftOut.isEmpty())
        std::fprintf(stderr, "pellumo export: %s\n", terminalText(ContactExporter::leftOutSummary(result.leftOut)).constData());
    if (!result.ok()) {
        // Nothing is written: an existing file stays as it was.
        if (result.leftOut.size() == listed->contacts.size())
            std::fprintf(stderr, "pellumo export: %s\n", terminalText(result.error).constData());
        else
            std::fprintf(stderr, "pellumo export: could not write %s: %s\n", qPrintable(file),
                         terminalText(result.error).constData());
        return 1;
    }
    for (const QString &line : ExportJob::formatLines(result))
        std::fprintf(stderr, "pellumo export: %s\n", line.toLocal8Bit().constData());
    for (const QString &line : ExportJob::likelyDuplicateLines(result))
        std::fprintf(stderr, "  %s\n", terminalText(line).constData());
    // When the cards went to standard output, the summary must not end up among them.
    const bool toStdout = file == u"-" || file == u"/dev/stdout" || file == u"/dev/fd/1" || file == u"/proc/self/fd/1";
    std::fprintf(toStdout ? stderr : stdout, "Exported %lld contacts (%s, %s) to %s\n",
                 static_cast<long long>(result.written), qPrintable(ExportJob::sizeText(result.bytes, false)),
                 result.checked ? "checked" : "not checked", qPrintable(file));
    return 0;
}

} // namespace pellumo::cli
