// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading the address book into the contact list. Prints, from one run on the same data:
//   1. for 10,000 and 100,000 contacts from Evolution Data Server, a vdir and a single .vcf file:
//      the time from the access check to the shown list (state showingContacts, sorted) next to the
//      floor measured in the same run (EDS: connect + e_book_client_get_contacts_sync of the same
//      book; files: cat of the same bytes); target within 2x the floor;
//   2. the longest main-thread stall during each load, with the list shown in a window (limit 50 ms);
//   3. at the largest size: a search keystroke, select-all and a row tap (limit 16 ms each);
//   4. peak and retained memory of each load.
// Run it on a private session bus with fresh XDG directories: bench/addressbook/run.sh does that.
#include "platform/EdsTestBook.h"
#include "app/PellumoApp.h"

#include "BenchBook.h"

#include "ui/contactlist/ContactListModel.h"
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactStore.h"
#include "ui/permission/ContactsAccess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

Q_IMPORT_QML_PLUGIN(PellumoPlugin)

using namespace pellumo;
using namespace pellumo::bench;

namespace {

constexpr int runs = 3;

// The peak resident memory of the last floor measured, in kB.
qint64 floorPeakKb = 0;

double shellSeconds(const QString &command)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The floor's peak from a run of its own under GNU time, which forks (a child spawned from
    // here would count this process's memory as its own until it executes); -1 without it.
    QTemporaryFile report;
    report.open();
    floorPeakKb = -1024;
    if (QProcess::execute(QStringLiteral("/usr/bin/time"), {QStringLiteral("-f"), QStringLiteral("%M"),
                                                           QStringLiteral("-o"), report.fileName(),
                                                           QStringLiteral("sh"), QStringLiteral("-c"), command}) == 0)
        floorPeakKb = report.readAll().trimmed().toLongLong();
    return seconds;
}

double edsFloorSeconds()
{
    const qint64 before = statusKb("VmRSS:");
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    ESource *source = e_source_registry_ref_default_address_book(registry);
    EClient *client = e_book_client_connect_sync(source, guint32(-1), nullptr, &error);
    GSList *contacts = nullptr;
    EBookQuery *everyone = e_book_query_any_field_contains("");
    gchar *expression = e_book_query_to_string(everyone);
    if (!e_book_client_get_contacts_sync(E_BOOK_CLIENT(client), expression, &contacts, nullptr, &error))
        qFatal("the floor query failed: %s", error->message);
    const double seconds = timer.nsecsElapsed() / 1e9;
    floorPeakKb = statusKb("VmHWM:") - before;
    g_free(expression);
    e_book_query_unref(everyone);
    g_slist_free_full(contacts, g_object_unref);
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    return seconds;
}

struct Load
{
    double seconds = 0;
    double longestStallMs = 0;
    qint64 peakKb = 0;
    qint64 retainedKb = 0;
    int contacts = 0;
};

class Bench
{
public:
    Bench()
    {
        m_qml.open();
        m_qml.write("import QtQuick\n"
                    "ListView {\n"
                    "  width: 390; height: 844\n"
                    "  delegate: Item {\n"
                    "    required property string displayName\n"
                    "    required property bool selected\n"
                    "    width: ListView.view.width; height: 44\n"
                    "    Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: displayName }\n"
                    "    Rectangle { x: parent.width - 40; y: 10; width: 24; height: 24; radius: 12\n"
                    "                color: selected ? 'blue' : '#1a808080' }\n"
                    "  }\n"
                    "}\n");
        m_qml.flush();
        m_view.setSource(QUrl::fromLocalFile(m_qml.fileName()));
        m_view.show();
        if (!QTest::qWaitForWindowExposed(&m_view))
            qFatal("the window did not show");
    }

    // From the access check to the sorted, shown list.
    Load load(const QString &uri, std::unique_ptr<MenuViewModel> *keep = nullptr)
    {
        Load result;
        auto model = std::make_unique<MenuViewModel>(ContactStore::open(uri));
        m_view.rootObject()->setProperty("model",
                                         QVariant::fromValue<QObject *>(model->filteredContactsModel()));
        QTest::qWait(50);
        malloc_trim(0); // what earlier loads freed goes back, so that this load's peak is its own
        const qint64 before = statusKb("VmRSS:");
        resetPeakMemory();

        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            result.longestStallMs = std::max(result.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        ticker.start();
        model->checkPermission();
        while (model->state() != MenuViewModel::State::ShowingContacts)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        result.seconds = timer.nsecsElapsed() / 1e9;
        // The stall check ends with the load plus one more tick (the finishing step itself).
        QTest::qWait(5);
        ticker.stop();
        result.peakKb = statusKb("VmHWM:") - before;
        result.retainedKb = statusKb("VmRSS:") - before;
        result.contacts = model->contactCount();
        if (keep)
            *keep = std::move(model);
        else
            m_view.rootObject()->setProperty("model", QVariant());
        return result;
    }

    // The time of one user step with the list in the window brought up to date.
    double stepMs(const std::function<void()> &step)
    {
        QQuickItem *list = m_view.rootObject();
        QElapsedTimer timer;
        timer.start();
        step();
        list->ensurePolished();
        return timer.nsecsElapsed() / 1e6;
    }

    QQuickView m_view;

private:
    QTemporaryFile m_qml{QDir::tempPath() + QStringLiteral("/bench-XXXXXX.qml")};
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // [--backends eds,vdir,file] [SIZE...]
    QList<int> sizes;
    QList<QByteArray> only;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--backends" && i + 1 < argc)
            only = QByteArray(argv[++i]).split(',');
        else
            sizes.append(QByteArray(argv[i]).toInt());
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    std::sort(sizes.begin(), sizes.end());
    PellumoApp pellumo;
    ContactsAccess::setAuthorizationStatus(ContactsAccess::AuthorizationStatus::Authorized);

    QTemporaryDir dir;
    Bench bench;
    int inBook = 0;
    std::unique_ptr<MenuViewModel> largest;
    std::printf("%-8s %8s %12s %12s %7s %14s %11s %16s %13s\n", "backend", "contacts", "load (s)", "floor (s)",
                "ratio", "stall (ms)", "peak (MB)", "floor peak (MB)", "retained (MB)");
    const auto wanted = [&](const char *name) { return only.isEmpty() || only.contains(name); };
    for (int size : sizes) {
        const QString vdir = dir.filePath(QStringLiteral("vdir-%1").arg(size));
        const QString file = dir.filePath(QStringLiteral("book-%1.vcf").arg(size));
        QDir().mkpath(vdir);
        QFile single(file);
        single.open(QIODevice::WriteOnly);
        QList<QByteArray> newCards;
        for (int i = 0; i < size; ++i) {
            const QByteArray card = makeCard(i);
            single.write(card);
            if (wanted("vdir")) {
                QFile one(QStringLiteral("%1/%2.vcf").arg(vdir).arg(i, 6, 10, QLatin1Char('0')));
                one.open(QIODevice::WriteOnly);
                one.write(card);
            }
            if (i >= inBook && wanted("eds"))
                newCards.append(card);
        }
        single.close();
        QString error;
        if (wanted("eds") && !test::addToSystemBook(newCards, &error)) {
            std::fprintf(stderr, "cannot fill the address book: %s\n", qPrintable(error));
            return 1;
        }
        inBook = size;

        struct Backend
        {
            const char *name;
            QString uri;
            std::function<double()> floor;
        };
        const QList<Backend> backends = {
            {"eds", QStringLiteral("eds:"), edsFloorSeconds},
            {"vdir", "vdir:" + vdir,
             [vdir] {
                 return shellSeconds("find '" + vdir + "' -name '*.vcf' -print0 | xargs -0 cat > /dev/null");
             }},
            {"file", "file:" + file, [file] { return shellSeconds("cat '" + file + "' > /dev/null"); }},
        };
        for (const Backend &backend : backends) {
            if (!wanted(backend.name))
                continue;
            backend.floor(); // warm the caches for both
            bench.load(backend.uri);
            QList<double> floors, loads, stalls;
            Load last;
            for (int run = 0; run < runs; ++run) {
                floors.append(backend.floor());
                const bool keep = size == sizes.last() && run == runs - 1 && backend.uri.startsWith("file:");
                last = bench.load(backend.uri, keep ? &largest : nullptr);
                loads.append(last.seconds);
                stalls.append(last.longestStallMs);
            }
            if (last.contacts != size)
                std::fprintf(stderr, "%s: loaded %d of %d contacts\n", backend.name, last.contacts, size);
            std::printf("%-8s %8d %12.3f %12.3f %6.2fx %14.1f %11.1f %16.1f %13.1f\n", backend.name, size,
                        median(loads), median(floors), median(loads) / median(floors),
                        *std::max_element(stalls.begin(), stalls.end()), last.peakKb / 1024.0,
                        floorPeakKb / 1024.0, last.retainedKb / 1024.0);
            std::fflush(stdout);
        }
    }

    // User steps at the largest size, with the list shown.
    MenuViewModel *model = largest.get();
    if (!model)
        return 0; // the steps run on the file book's list
    const int count = model->contactCount();
    QList<double> keystrokes;
    const QString typed = QStringLiteral("Ann Lee 1");
    for (int length = 1; length <= typed.size(); ++length)
        keystrokes.append(bench.stepMs([&] { model->setSearchText(typed.left(length)); }));
    for (int length = typed.size() - 1; length >= 0; --length)
        keystrokes.append(bench.stepMs([&] { model->setSearchText(typed.left(length)); }));
    QList<double> selectAll, clearAll;
    int selected = 0;
    for (int round = 0; round < 5; ++round) {
        selectAll.append(bench.stepMs([&] { model->toggleSelectAll(); }));
        selected = model->selectedCount();
        clearAll.append(bench.stepMs([&] { model->toggleSelectAll(); }));
    }
    QList<double> taps;
    for (int row = 0; row < 10; ++row)
        taps.append(bench.stepMs([&] { model->filteredContactsModel()->toggleSelection(row); }));
    model->setSearchText(QStringLiteral("Ann"));
    const double filteredSelectAll = bench.stepMs([&] { model->toggleSelectAll(); });
    // The same without the view, to tell the model's share from the view's.
    model->setSearchText({});
    bench.m_view.rootObject()->setProperty("model", QVariant());
    if (model->selectedCount() > 0)
        model->toggleSelectAll(); // all were selected: this clears, so that the rounds below select
    QList<double> modelOnly;
    for (int round = 0; round < 5; ++round) {
        modelOnly.append(bench.stepMs([&] { model->toggleSelectAll(); }));
        model->toggleSelectAll();
    }
    std::printf("\nat %d contacts (limit 16 ms each):\n", count);
    std::printf("  select all, model alone  median %6.2f ms\n", median(modelOnly));
    std::printf("  search keystroke   median %6.2f ms   max %6.2f ms  (%lld keystrokes)\n",
                median(keystrokes), *std::max_element(keystrokes.begin(), keystrokes.end()),
                qint64(keystrokes.size()));
    std::printf("  select all         median %6.2f ms   max %6.2f ms  (%d selected)\n", median(selectAll),
                *std::max_element(selectAll.begin(), selectAll.end()), selected);
    std::printf("  clear all          median %6.2f ms   max %6.2f ms\n", median(clearAll),
                *std::max_element(clearAll.begin(), clearAll.end()));
    std::printf("  select all, search %6.2f ms\n", filteredSelectAll);
    std::printf("  row tap            median %6.2f ms   max %6.2f ms\n", median(taps),
                *std::max_element(taps.begin(), taps.end()));
    return 0;
}
