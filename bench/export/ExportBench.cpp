// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Export speed. Prints, from one run on the same data:
//   1. `pellumo export` of 10,000 and 100,000 contacts of the Evolution Data Server system book next
//      to the GNOME exporter (addressbook-export) on the same book (target: at least 2x faster at
//      10,000, at least 15x from 100,000 on: the exporter's cost grows faster than linearly);
//   2. `pellumo export` of a vdir of the same contacts next to `cat` of its files (target: within 2x);
//   3. in the application, the time from the export button to the share sheet with 10,000 contacts
//      selected (target: under 200 ms).
// Run it on a private session bus with fresh XDG directories: bench/export/run.sh does that.
#include "../../tests/platform/EdsTestBook.h"
#include "app/PellumoApp.h"

#include "ui/AppQmlTypes.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"
#include "core/system/FileSystem.h"
#include "ui/common/Presenter.h"
#include "ui/sharesheet/ShareSheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <utility>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;

namespace {

constexpr int kRuns = 3;
const QString kGnomeExporter = QStringLiteral("/usr/libexec/evolution-data-server/addressbook-export");

// A realistic card: names, two phones, an email, an address, a note; every tenth one a small photo.
std::string makeCard(int i)
{
    static const char *given[] = {"Ann",    "Bob",     "Chloé", "Dmitri", "Eve",
                                  "Fatima", "Günther", "Hiro",  "Ines",   "José"};
    static const char *family[] = {"Lee", "Novak", "Okafor", "Smith", "Tanaka", "Müller", "García", "Rossi"};
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    const std::string g = given[i % 10], f = family[(i / 10) % 8];
    const std::string n = std::to_string(i);
    card += "N:" + f + " " + n + ";" + g + ";;;\r\n";
    card += "FN:" + g + " " + f + " " + n + "\r\n";
    card += "TEL;TYPE=CELL:+44 7700 " + std::to_string(100000 + i) + "\r\n";
    card += "TEL;TYPE=WORK:+44 20 7946 " + std::to_string(1000 + i % 9000) + "\r\n";
    card += "EMAIL;TYPE=INTERNET:" + g.substr(0, 1) + "." + n + "@example.org\r\n";
    card +=
        "ADR;TYPE=HOME:;;" + n + " High Street;London;;N1 " + std::to_string(i % 9) + "AA;United Kingdom\r\n";
    card += "NOTE:Met at the conference in " + std::to_string(2000 + i % 25) + "\\, talked about vCards.\r\n";
    if (i % 10 == 0) {
        card += "PHOTO;ENCODING=b;TYPE=JPEG:";
        std::string photo;
        for (int k = 0; k < 600; ++k)
            photo += char('A' + (i + k) % 26);
        card += QByteArray::fromStdString(photo).toBase64().toStdString() + "\r\n";
    }
    card += "END:VCARD\r\n";
    return card;
}

struct Timing
{
    double bestMs = 0;
    bool ok = true;
    QString error;
};

// One run of a command; its wall time in ms, or a negative number with `error` set when it failed.
double runOnce(const QString &program, const QStringList &arguments, QString &error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("%1 failed (%2)").arg(program).arg(process.exitCode());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

Timing timeCommand(const QString &program, const QStringList &arguments)
{
    Timing timing;
    double best = 1e18;
    for (int run = 0; run < kRuns; ++run) {
        const double ms = runOnce(program, arguments, timing.error);
        if (ms < 0) {
            timing.ok = false;
            return timing;
        }
        best = std::min(best, ms);
    }
    timing.bestMs = best;
    return timing;
}

// Two commands timed in turns, after an untimed run of each: what else the machine (or the
// service, still settling after the book was filled) does at one moment weighs on both alike.
std::pair<Timing, Timing> timeInTurns(const QString &program, const QStringList &arguments, const QString &peer,
                                      const QStringList &peerArguments)
{
    Timing ours, theirs;
    double bestOurs = 1e18, bestTheirs = 1e18;
    for (int run = -1; run < kRuns; ++run) {
        const double a = runOnce(program, arguments, ours.error);
        const double b = runOnce(peer, peerArguments, theirs.error);
        ours.ok = ours.ok && a >= 0;
        theirs.ok = theirs.ok && b >= 0;
        if (!ours.ok || !theirs.ok)
            break;
        if (run >= 0) {
            bestOurs = std::min(bestOurs, a);
            bestTheirs = std::min(bestTheirs, b);
        }
    }
    ours.bestMs = bestOurs;
    theirs.bestMs = bestTheirs;
    return {ours, theirs};
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

void printRow(const char *what, const Timing &ours, const char *peerName, const Timing &peer, double target,
              bool lowerIsBetterRatio)
{
    if (!ours.ok || !peer.ok) {
        std::printf("%-34s FAILED: %s\n", what, qPrintable(ours.ok ? peer.error : ours.error));
        return;
    }
    const double ratio = lowerIsBetterRatio ? peer.bestMs / ours.bestMs : ours.bestMs / peer.bestMs;
    std::printf("%-34s pellumo %9.1f ms | %-18s %9.1f ms | %s %5.2fx (target %s %.1fx)\n", what, ours.bestMs,
                peerName, peer.bestMs, lowerIsBetterRatio ? "speed-up" : "ratio   ", ratio,
                lowerIsBetterRatio ? ">=" : "<=", target);
}

bool writeVdir(const QString &folder, const std::vector<std::string> &cards)
{
    QDir().mkpath(folder);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        QFile file(folder + QStringLiteral("/%1.vcf").arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(cards[i].data(), qint64(cards[i].size()));
    }
    return true;
}

// Button to sheet in the application: the selected contacts are written and the share sheet is up.
void inAppButtonToSheet(const QString &uri, int expected)
{
    PellumoApp pellumo;
    ContactsAccess::setAuthorizationStatus(ContactsAccess::AuthorizationStatus::Authorized);
    FileSystem::shared().createDirectoriesIfNeeded();
    QQmlApplicationEngine engine;
    prepareQmlEngine(engine, &pellumo);
    // A window with the presentations of the real one (the share sheet is one of them).
    engine.loadData("import QtQuick\nimport Pellumo\nWindow { width: 390; height: 844; visible: true; Presentations {} }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        std::printf("in-app: no window\n");
        return;
    }
    MenuViewModel model(ContactStore::open(uri));
    model.fetchContacts();
    if (!QTest::qWaitFor([&] { return model.processedContacts(); }, 120000) ||
        model.contactCount() != expected) {
        std::printf("in-app: the book did not load (%d contacts)\n", model.contactCount());
        return;
    }
    model.toggleSelectAll();
    double best = 1e18, bestShown = 1e18;
    for (int run = 0; run < kRuns; ++run) {
        bool shown = false;
        auto connection =
            QObject::connect(&Presenter::shared(), &Presenter::presentationFinished, [&] { shown = true; });
        QElapsedTimer timer;
        timer.start();
        model.exportContacts();
        // The export runs on a thread of its own; the sheet follows when it has ended.
        // Whether it came is checked below.
        static_cast<void>(QTest::qWaitFor([&] { return ShareSheet::current() || !model.isExporting(); }, 120000));
        const double sheetMs = double(timer.nsecsElapsed()) / 1e6;
        if (!ShareSheet::current()) {
            std::printf("in-app: no share sheet (state %d)\n", int(model.state()));
            return;
        }
        if (!QTest::qWaitFor([&] { return shown; }, 5000)) {
            std::printf("in-app: the share sheet never came on screen\n");
            return;
        }
        const double shownMs = double(timer.nsecsElapsed()) / 1e6;
        QObject::disconnect(connection);
        best = std::min(best, sheetMs);
        bestShown = std::min(bestShown, shownMs);
        ShareSheet::current()->cancel();
        if (!QTest::qWaitFor([] { return !Presenter::shared().isPresenting(); }, 5000)) {
            std::printf("in-app: the share sheet did not close\n");
            return;
        }
    }
    std::printf("%-34s %9.1f ms to the sheet on screen (target < 200 ms); %.1f ms with its %d ms fade-in\n",
                qPrintable(QStringLiteral("in-app, %1 selected (%2)").arg(expected).arg(uri.left(4))), best,
                bestShown, Presenter::kTransitionMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString pellumo = QStringLiteral(PELLUMO_BINARY);
    QList<int> sizes{10000, 100000};
    if (argc > 1)
        sizes = {QString::fromLocal8Bit(argv[1]).toInt()};
    QTemporaryDir dir;

    std::printf("Export benchmark: best of %d runs each, same data for both sides of a row (EDS: the two in turns, "
                "after an untimed run of each).\n",
                kRuns);
    int added = 0;
    std::vector<std::string> all;
    for (int size : sizes) {
        // The EDS book grows to `size` contacts.
        std::vector<std::string> extra;
        for (int i = added; i < size; ++i)
            extra.push_back(makeCard(i));
        QString error;
        if (!test::addToSystemBook(extra, &error, std::size_t(added))) {
            std::printf("could not fill the Evolution Data Server book: %s\n", qPrintable(error));
            return 1;
        }
        all.insert(all.end(), extra.begin(), extra.end());
        added = size;

        const QString ours = dir.filePath(QStringLiteral("ours-%1.vcf").arg(size));
        const QString theirs = dir.filePath(QStringLiteral("gnome-%1.vcf").arg(size));
        const auto [p, g] = timeInTurns(pellumo,
                                        {QStringLiteral("export"), QStringLiteral("--address-book"),
                                         QStringLiteral("eds:"), QStringLiteral("--output"), ours},
                                        kGnomeExporter, {QStringLiteral("--output=") + theirs});
        printRow(qPrintable(QStringLiteral("EDS, %1 contacts").arg(size)), p, "addressbook-export", g,
                 size >= 100000 ? 15.0 : 2.0, true);
        std::printf("%-34s files: pellumo %lld bytes, addressbook-export %lld bytes\n", "", fileSize(ours),
                    fileSize(theirs));

        const QString vdir = dir.filePath(QStringLiteral("vdir-%1").arg(size));
        if (!writeVdir(vdir, all)) {
            std::printf("could not write the vdir\n");
            return 1;
        }
        const QString vdirOut = dir.filePath(QStringLiteral("vdir-%1.vcf").arg(size));
        const Timing pv =
            timeCommand(pellumo, {QStringLiteral("export"), QStringLiteral("--address-book"),
                                  QStringLiteral("vdir:") + vdir, QStringLiteral("--output"), vdirOut});
        // cat of the same files (find batches them to fit the argument limit), into a file.
        const Timing c = timeCommand(QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"),
                                      QStringLiteral("find \"$1\" -name '*.vcf' -exec cat {} + > \"$2\""),
                                      QStringLiteral("sh"), vdir, dir.filePath(QStringLiteral("cat.vcf"))});
        printRow(qPrintable(QStringLiteral("vdir, %1 contacts").arg(size)), pv, "cat", c, 2.0, false);

        if (size == 10000)
            inAppButtonToSheet(QStringLiteral("eds:"), size);
    }
    return 0;
}
