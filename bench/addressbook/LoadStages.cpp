// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the time of loading a single .vcf file goes: each stage of the way from the file to the
// sorted list, measured on its own on the same file in the same run, next to reading the file's
// bytes (in this process, and with cat). Prints wall and CPU seconds (all threads) per stage; the
// difference between two rows is what the later stage adds.
//
//   bench/addressbook/run-stages.sh BUILD_DIR [SIZE...]      (default 10000 100000)
//   bench/addressbook/run-stages.sh BUILD_DIR --profile SIZE  (only the model's load, twenty times,
//                                                             for a profiler: perf record -g; prints
//                                                             the best and median wall and CPU)
#include "app/PellumoApp.h"
#include "BenchBook.h"

#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactCardReader.h"
#include "core/addressbook/ContactStore.h"
#include "core/contactlist/SortKeys.h"
#include "ui/permission/ContactsAccess.h"
#include "core/vcard/VCardSerialization.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <numeric>

using namespace pellumo;
using namespace pellumo::bench;

namespace {

// Five timed runs per stage, so after sorting, measure picks index 5 / 2 = 2: the third-fastest
// wall time.
constexpr int runs = 5;

// One timed run of a stage. peakKb is the growth of the peak resident memory over the resident
// memory just before the run, not an absolute size.
struct Figure
{
    double wall = 0;
    double cpu = 0;
    qint64 peakKb = 0;
};

// The median wall time of `runs` runs, with the CPU time and peak memory (over the resident memory
// before it) of that run.
Figure measure(const std::function<void()> &stage)
{
    stage(); // caches warm, allocator grown
    QList<Figure> figures;
    for (int run = 0; run < runs; ++run) {
        // VmRSS is read before resetPeakMemory sets VmHWM back to the current resident size, so
        // VmHWM minus this value is what the stage alone added at its highest point.
        const qint64 before = statusKb("VmRSS:");
        resetPeakMemory();
        // Process CPU time counts every thread, so work the stage hands to other threads shows
        // here even when the wall time hides it.
        const double cpu = processCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        stage();
        Figure f;
        f.wall = timer.nsecsElapsed() / 1e9;
        f.cpu = processCpuSeconds() - cpu;
        f.peakKb = statusKb("VmHWM:") - before;
        figures.append(f);
    }
    // The runs are sorted by wall time only, and the middle Figure is returned whole, so the CPU
    // and peak columns come from that same run rather than being separate medians.
    std::sort(figures.begin(), figures.end(), [](const Figure &a, const Figure &b) { return a.wall < b.wall; });
    return figures[figures.size() / 2];
}

// The ratio column divides by floor, which every caller passes as cat's median wall time, so the
// cat row itself always shows 1.0x.
void row(const char *stage, const Figure &f, double floor)
{
    std::printf("  %-52s %8.3f %8.3f %7.1fx %9.1f\n", stage, f.wall, f.cpu, f.wall / floor, f.peakKb / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    bool profile = false;
    // --profile may appear anywhere. Every other argument is taken as a size, and one that is not
    // a number becomes 0 through toInt.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--profile")
            profile = true;
        else
            sizes.append(QByteArray(argv[i]).toInt());
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    PellumoApp pellumo;
    ContactsAccess::setAuthorizationStatus(ContactsAccess::AuthorizationStatus::Authorized);
    QTemporaryDir dir;

    for (const int size : sizes) {
        const QString path = dir.filePath(QStringLiteral("book-%1.vcf").arg(size));
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            for (int i = 0; i < size; ++i)
                file.write(makeCard(i));
        }
        // The inner scope has already closed the QFile and flushed its buffer, so this size counts
        // every written card; the read() row checks against it.
        const qint64 bytes = QFileInfo(path).size();
        // Each call builds a fresh model on the given store and spins a nested event loop until
        // processedContactsChanged. The count check stops the program on a partial load, so no
        // timing of a short load is printed.
        const auto loadModel = [&](const std::shared_ptr<ContactStore> &store) {
            MenuViewModel model(store);
            QEventLoop loop;
            QObject::connect(&model, &MenuViewModel::processedContactsChanged, &loop, &QEventLoop::quit);
            model.checkPermission();
            loop.exec();
            if (model.contactCount() != size)
                qFatal("loaded %d of %d", model.contactCount(), size);
        };
        if (profile) {
            // The store is opened once and reused for all twenty loads, so the profile shows the
            // model's load and not the opening. After sorting twenty values, index 10 is the upper
            // of the two middle ones, which is printed as the median.
            const std::shared_ptr<ContactStore> store = ContactStore::open("file:" + path);
            QList<double> walls, cpus;
            for (int run = 0; run < 20; ++run) {
                const double cpu = processCpuSeconds();
                QElapsedTimer timer;
                timer.start();
                loadModel(store);
                walls.append(timer.nsecsElapsed() / 1e9);
                cpus.append(processCpuSeconds() - cpu);
            }
            std::sort(walls.begin(), walls.end());
            std::sort(cpus.begin(), cpus.end());
            std::printf("%d contacts, model's load of 20: wall best %.3f median %.3f s, cpu best %.3f median "
                        "%.3f s\n",
                        size, walls.first(), walls[10], cpus.first(), cpus[10]);
            // In profile mode the stage table is skipped for this size.
            continue;
        }
        std::printf("\n%d contacts, %.1f MB; median of %d runs\n", size, bytes / 1e6, runs);
        std::printf("  %-52s %8s %8s %8s %9s\n", "stage", "wall s", "cpu s", "x cat", "peak MB");

        // The floor includes starting sh and cat, so stages in this process pay no process start
        // that the floor does.
        const Figure cat = measure([&] {
            QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), "cat '" + path + "' > /dev/null"});
        });
        row("cat of the file (the floor)", cat, cat.wall);
        row("read() of the file into memory", measure([&] {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                const QByteArray all = file.readAll();
                if (all.size() != bytes)
                    qFatal("short read");
            }),
            cat.wall);
        // Parsing only: the callback just counts, so each card is dropped as soon as it is read.
        row("vCard reader, cards dropped", measure([&] {
                std::size_t count = 0;
                vcard::CardStream stream({}, [&](vcard::Card &&, std::size_t) { ++count; }, nullptr);
                std::string error;
                if (!vcard::readFile(QFile::encodeName(path).toStdString(), vcard::FileKinds::Regular, stream, &error))
                    qFatal("%s", error.c_str());
            }),
            cat.wall);
        row("+ names, handle, fingerprint (ContactCardReader)", measure([&] {
                int count = 0;
                ContactCardReader::read(path, vcard::FileKinds::Regular, ContactCardReader::Halves::TwoWhenLarge,
                                        [&](Contact &&, std::string_view) { ++count; }, nullptr);
            }),
            cat.wall);
        // Opened once, outside the timed stages, and shared by the rows below and by the last
        // row's loadModel.
        const std::shared_ptr<ContactStore> store = ContactStore::open("file:" + path);
        row("+ identifiers, contacts kept (file store)", measure([&] {
                QList<Contact> contacts;
                store->enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, nullptr);
            }),
            cat.wall);
        row("+ display names, sort keys, sort", measure([&] {
                QList<Contact> contacts;
                QList<QString> names;
                SortKeys keys;
                std::vector<char> nameless;
                store->enumerateContacts(
                    [&](Contact &&c) {
                        QString name = MenuViewModel::displayName(c);
                        keys.add(name);
                        // Names equal to the literal "No name" are flagged, and the flags are
                        // passed to the ordering separately from the keys.
                        nameless.push_back(name == QLatin1String("No name"));
                        names.append(std::move(name));
                        contacts.append(std::move(c));
                    },
                    nullptr);
                // A size check on the order keeps the compiler from dropping the result and stops
                // the run if an entry is lost.
                const std::vector<int> order = keys.order(nameless);
                if (order.size() != keys.size())
                    qFatal("order of %zu keys has %zu places", keys.size(), order.size());
            }),
            cat.wall);
        {
            // The list's own share on names already read: keys and order as the list makes them,
            // next to one heap array per key sorted through (the way it used to be).
            QList<QString> names;
            // Names and flags are gathered once, outside measure, so the three rows below time
            // only key building and ordering.
            std::vector<char> nameless;
            store->enumerateContacts(
                [&](Contact &&c) {
                    names.append(MenuViewModel::displayName(c));
                    nameless.push_back(names.back() == QLatin1String("No name"));
                },
                nullptr);
            row("keys + order alone, one array per key (peer)", measure([&] {
                    std::vector<QByteArray> keys;
                    keys.reserve(std::size_t(names.size()));
                    for (const QString &name : names)
                        keys.push_back(name.toLower().normalized(QString::NormalizationForm_C).toUtf8());
                    std::vector<int> order(keys.size());
                    std::iota(order.begin(), order.end(), 0);
                    // Any nameless entry compares after every named one, and two nameless entries
                    // compare equal. With names "Bob", "No name", "ann", the order is ann, Bob, No
                    // name, and stable_sort keeps equal keys in reading order.
                    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
                        if (nameless[std::size_t(x)])
                            return false;
                        if (nameless[std::size_t(y)])
                            return true;
                        return keys[std::size_t(x)] < keys[std::size_t(y)];
                    });
                }),
                cat.wall);
            // Timed without order, so the difference from the next row is the cost of
            // SortKeys::order alone.
            row("keys alone, SortKeys", measure([&] {
                    SortKeys keys;
                    for (const QString &name : names)
                        keys.add(name);
                    if (keys.size() != std::size_t(names.size()))
                        qFatal("short keys");
                }),
                cat.wall);
            row("keys + order alone, SortKeys (the list)", measure([&] {
                    SortKeys keys;
                    for (const QString &name : names)
                        keys.add(name);
                    if (keys.order(nameless).size() != std::size_t(names.size()))
                        qFatal("short order");
                }),
                cat.wall);
        }
        // The whole model from checkPermission to processedContactsChanged, on the same store, for
        // comparison with the sum of the stages above.
        row("the contact list's model, no view (to showingContacts)", measure([&] { loadModel(store); }),
            cat.wall);
    }
    return 0;
}
