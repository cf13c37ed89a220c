// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export job: memory, the cost of its check, and the window while it runs. Prints, from one run:
//   1. peak resident memory of `pellumo export` (as /usr/bin/time -v reports it, mapped file pages
//      included) for a 400 MB book of 3,000 cards with 100 KB photos and a 1 GB book (target: under
//      300 MB), next to `pellumo list` of the same book (the reading alone);
//   2. the cost of the check (reading the written file back) against the whole export (target:
//      under 25 %);
//   3. 100,000 contacts, 10,000 of them with 30 KB photos, from a file and from Evolution Data
//      Server: `pellumo export`, and in the application the time from the export button to the
//      share sheet (target: within 1.2x of the command) and the longest stall of the main thread
//      while the export runs (target: under 50 ms).
// The books are generated under /tmp and removed afterwards. Run it through run-job.sh (a private
// session bus with fresh XDG directories). Arguments: [CONTACTS] for part 3 (default 100000),
// "--no-eds" to leave out the service, "--no-large" to leave out part 1's 1 GB book, "--app-only"
// for part 3 alone.
#include "../../tests/platform/EdsTestBook.h"
#include "../../tests/MainWindow.h"

#include "core/addressbook/ContactStore.h"
#include "core/contactlist/ContactExporter.h"
#include "core/contactlist/ExportJob.h"
#include "core/settings/UserSettings.h"
#include "core/system/FileSystem.h"
#include "ui/AppQmlTypes.h"
#include "ui/common/Presenter.h"
#include "ui/contactlist/MenuViewModel.h"
#include "ui/permission/ContactsAccess.h"
#include "ui/sharesheet/ShareSheet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

// A card with a name and a phone; with `photoBytes` > 0 a JPEG-typed photo of that many bytes.
QByteArray makeCard(int i, int photoBytes)
{
    const QByteArray n = QByteArray::number(i);
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-" + n + "\r\nN:Family " + n + ";Given;;;\r\nFN:Given Family " +
                      n + "\r\nTEL;TYPE=CELL:+44 7700 " + QByteArray::number(100000 + i) +
                      "\r\nEMAIL;TYPE=INTERNET:person" + n + "@example.org\r\n";
    if (photoBytes > 0) {
        QByteArray photo(photoBytes, Qt::Uninitialized);
        photo[0] = char(0xff), photo[1] = char(0xd8), photo[2] = char(0xff);
        for (int k = 3; k < photoBytes; ++k)
            photo[k] = char((k * 131 + i * 7) & 0xff);
        const QByteArray base64 = photo.toBase64();
        card += "PHOTO;ENCODING=b;TYPE=JPEG:";
        // Folded at 75 octets, as writers do.
        card += base64.left(48);
        for (qsizetype at = 48; at < base64.size(); at += 74)
            card += "\r\n " + base64.mid(at, 74);
        card += "\r\n";
    }
    card += "END:VCARD\r\n";
    return card;
}

// Writes `count` cards, those with i % photoEvery == 0 with a photo, into `path`.
bool writeBook(const QString &path, int count, int photoEvery, int photoBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < count; ++i) {
        if (file.write(makeCard(i, i % photoEvery == 0 ? photoBytes : 0)) < 0)
            return false;
    }
    return true;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

// Peak resident set of a command in kB, as /usr/bin/time -v reports it; -1 when it failed.
qint64 peakKb(const QStringList &command)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-v")} + command);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::printf("  %s failed: %s\n", qPrintable(command.join(QLatin1Char(' '))),
                    process.readAllStandardError().right(400).constData());
        return -1;
    }
    const QRegularExpression re(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"));
    const QRegularExpressionMatch m = re.match(QString::fromLocal8Bit(process.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Wall time of a command in ms; -1 when it failed.
double commandMs(const QStringList &command)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void memoryRow(const QString &book, const QString &what, const QString &output)
{
    const QString pellumo = QStringLiteral(PELLUMO_BINARY);
    const QString uri = QStringLiteral("file:") + book;
    const qint64 exportKb = peakKb({pellumo, QStringLiteral("export"), QStringLiteral("--address-book"), uri,
                                    QStringLiteral("--output"), output});
    const qint64 listKb = peakKb({pellumo, QStringLiteral("list"), QStringLiteral("--address-book"), uri});
    std::printf("%-44s export peak %7.1f MB (target < 300 MB) | list alone %7.1f MB | book %s\n", qPrintable(what),
                double(exportKb) / 1024.0, double(listKb) / 1024.0, qPrintable(megabytes(QFileInfo(book).size())));
    QFile::remove(output);
}

// The check against the whole job, in this process, best of three.
void checkCostRow(const QString &book, const QString &what, const QString &output)
{
    const auto store = ContactStore::open(QStringLiteral("file:") + book);
    QList<Contact> contacts;
    QString error;
    if (!store || !store->enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, &error)) {
        std::printf("%-44s could not read the book: %s\n", qPrintable(what), qPrintable(error));
        return;
    }
    double best = 1e18, check = 0;
    for (int run = 0; run < 3; ++run) {
        ExportJob job(store, contacts, output, ExportJob::TargetKind::UserFile);
        const ExportJob::Summary summary = job.run();
        if (!summary.ok() || !summary.checked) {
            std::printf("%-44s export failed: %s\n", qPrintable(what), qPrintable(summary.error));
            return;
        }
        if (summary.elapsedMs < best) {
            best = double(summary.elapsedMs);
            check = double(summary.checkMs);
        }
    }
    std::printf("%-44s export %8.1f ms, of which the check %7.1f ms = %4.1f %% (target < 25 %%)\n", qPrintable(what),
                best, check, best > 0 ? 100.0 * check / best : 0.0);
    QFile::remove(output);
}

// In the application: the export button to the share sheet, with the longest gap between two
// ticks of a 1 ms timer on the main thread while the export runs; against `pellumo export` of the
// same selection, in the same run.
void inAppRow(const QString &uri, const QString &what, int expected, const QString &output)
{
    const double cliMs = commandMs({QStringLiteral(PELLUMO_BINARY), QStringLiteral("export"),
                                    QStringLiteral("--address-book"), uri, QStringLiteral("--output"), output});
    QFile::remove(output);

    // The application's own window, reading `uri`.
    test::storeContactsPermission(ContactsAccess::AuthorizationStatus::Authorized);
    UserSettings::shared().setDidShowIntro(true);
    std::unique_ptr<PellumoApp> app;
    std::unique_ptr<QQmlApplicationEngine> engine;
    PellumoApp::Parts parts;
    parts.addressBook = uri;
    QQuickWindow *window = test::launchMainWindow(app, engine, std::move(parts));
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        std::printf("%-44s no window\n", qPrintable(what));
        return;
    }
    MenuViewModel *found = nullptr;
    if (!QTest::qWaitFor([&] { return (found = test::contactListModel(window)) != nullptr; }, 30000)) {
        std::printf("%-44s no contact list\n", qPrintable(what));
        return;
    }
    MenuViewModel &model = *found;
    if (!QTest::qWaitFor([&] { return model.processedContacts(); }, 600000) || model.contactCount() != expected) {
        std::printf("%-44s the book did not load (%d contacts)\n", qPrintable(what), model.contactCount());
        return;
    }
    model.toggleSelectAll();
    double bestSheet = 1e18, worstStall = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        ticker.start();
        model.exportContacts(); // the button's action
        const double pressMs = double(sinceTick.nsecsElapsed()) / 1e6;
        longest = std::max(longest, pressMs);
        sinceTick.restart();
        double longestWhileRunning = 0;
        QObject::connect(&model, &MenuViewModel::exportingChanged, &ticker, [&] { longestWhileRunning = longest; });
        if (!QTest::qWaitFor([&] { return ShareSheet::current() != nullptr || !model.isExporting(); }, 600000) ||
            !ShareSheet::current()) {
            std::printf("%-44s no share sheet (state %d)\n", qPrintable(what), int(model.state()));
            return;
        }
        const double sheetMs = double(timer.nsecsElapsed()) / 1e6;
        ticker.stop();
        bestSheet = std::min(bestSheet, sheetMs);
        worstStall = std::max(worstStall, longest);
        std::printf("  run %d: the press %.1f ms, longest stall while the job ran %.1f ms, to the sheet after it %.1f ms\n",
                    run + 1, pressMs, longestWhileRunning, longest);
        ShareSheet::current()->cancel();
        // The sheet's closing may lead to the feedback request, which is put away too.
        if (!QTest::qWaitFor([] { return ShareSheet::current() == nullptr; }, 5000)) {
            std::printf("%-44s the share sheet did not close\n", qPrintable(what));
            return;
        }
        QTest::qWait(Presenter::kTransitionMs * 2);
        if (Presenter::shared().isPresenting())
            Presenter::shared().dismiss();
        if (!QTest::qWaitFor([] { return !Presenter::shared().isPresenting(); }, 5000)) {
            std::printf("%-44s the feedback request did not close\n", qPrintable(what));
            return;
        }
    }
    std::printf("%-44s pellumo export %8.1f ms | in the app to the sheet %8.1f ms = %4.2fx (target <= 1.2x) | "
                "longest main-thread stall %5.1f ms (target < 50 ms)\n",
                qPrintable(what), cliMs, bestSheet, cliMs > 0 ? bestSheet / cliMs : 0.0, worstStall);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int contacts = 100000;
    bool eds = true, large = true, appOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--no-eds")
            eds = false;
        else if (arg == "--no-large")
            large = false;
        else if (arg == "--app-only")
            appOnly = true;
        else
            contacts = arg.toInt();
    }
    QTemporaryDir dir(QStringLiteral("/tmp/pellumo-bench-export-XXXXXX"));
    if (!dir.isValid())
        return 1;
    const QString output = dir.filePath(QStringLiteral("out.vcf"));
    std::printf("Export job benchmark (books under %s)\n", qPrintable(dir.path()));

    // 1 and 2: books of large photos.
    if (appOnly)
        large = false;
    const QString book400 = dir.filePath(QStringLiteral("photos-400mb.vcf"));
    if (!appOnly) {
        if (!writeBook(book400, 3000, 1, 100 * 1000))
            return 1;
        memoryRow(book400, QStringLiteral("3,000 cards with 100 KB photos"), output);
        checkCostRow(book400, QStringLiteral("3,000 cards with 100 KB photos"), output);
        QFile::remove(book400);
    }
    if (large) {
        const QString book1g = dir.filePath(QStringLiteral("photos-1gb.vcf"));
        if (!writeBook(book1g, 7500, 1, 100 * 1000))
            return 1;
        memoryRow(book1g, QStringLiteral("7,500 cards with 100 KB photos"), output);
        QFile::remove(book1g);
    }

    // 3: 100,000 contacts, one in ten with a 30 KB photo.
    const QString mixed = dir.filePath(QStringLiteral("mixed.vcf"));
    if (!writeBook(mixed, contacts, 10, 30 * 1000))
        return 1;
    const QString label = QStringLiteral("%1 contacts, 1 in 10 with a 30 KB photo").arg(contacts);
    if (!appOnly)
        checkCostRow(mixed, label, output);
    inAppRow(QStringLiteral("file:") + mixed, QStringLiteral("file: ") + label, contacts, output);
    if (eds) {
        QList<QByteArray> cards;
        QString error;
        for (int first = 0; first < contacts; first += 10000) {
            cards.clear();
            for (int i = first; i < std::min(contacts, first + 10000); ++i)
                cards.append(makeCard(i, i % 10 == 0 ? 30 * 1000 : 0));
            if (!test::addToSystemBook(cards, &error)) {
                std::printf("could not fill the Evolution Data Server book: %s\n", qPrintable(error));
                return 1;
            }
        }
        inAppRow(QStringLiteral("eds:"), QStringLiteral("eds: ") + label, contacts, output);
    }
    return 0;
}
