// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export job: what it writes, its progress, its cancel, its check of the written file and the
// contacts it leaves out.

// libebook (through the support header) before Qt: GLib's headers use names Qt defines as macros.
#include "ExportTestSupport.h"

#include "ExportTestStore.h"

#include "core/addressbook/VdirContactStore.h"
#include "core/contactlist/ExportJob.h"
#include "core/export/ExportFormats.h"
#include "core/system/FileSystem.h"
#include "core/vcard/VCardSerialization.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pellumo;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones included.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QList<Contact> enumerate(ContactStore &store)
{
    QList<Contact> contacts;
    QString error;
    if (!store.enumerateContacts([&](Contact &&c) { contacts.append(std::move(c)); }, &error))
        qWarning() << error;
    return contacts;
}

} // namespace

class ExportJobTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const QByteArray m_previous = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Previous;File;;;\r\nFN:File Previous\r\nEND:VCARD\r\n";

    QString target() const { return m_dir.filePath(QStringLiteral("out/Contacts.vcf")); }

    // A target folder holding only the previous export.
    void putPreviousFile()
    {
        QDir(m_dir.filePath(QStringLiteral("out"))).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("out"))));
        QFile file(target());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(m_previous) == m_previous.size());
    }

    void checkPreviousFileKept()
    {
        QCOMPARE(readAll(target()), m_previous);
        QCOMPARE(entries(m_dir.filePath(QStringLiteral("out"))), QStringList{QStringLiteral("Contacts.vcf")});
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The real cards of the shared vCards through a vdir: the file holds every card in order, the
    // summary counts them and its size is the file's, and the file was checked. Progress comes in
    // order, reaches the total, and comes no more often than once a frame.
    void writesCheckedFileWithProgressInOrder_data()
    {
        QTest::addColumn<bool>("threaded");
        QTest::newRow("on the calling thread") << false;
        QTest::newRow("on a thread of its own") << true;
    }
    void writesCheckedFileWithProgressInOrder()
    {
        QFETCH(bool, threaded);
        const QString folder = m_dir.filePath(QStringLiteral("vdir"));
        if (!QFileInfo::exists(folder))
            QVERIFY(test::buildVdirFromSharedVCards(folder) > 40);
        auto store = std::make_shared<VdirContactStore>(folder);
        const QList<Contact> contacts = enumerate(*store);
        QVERIFY(contacts.size() > 40);
        putPreviousFile();

        ExportJob job(store, contacts, target(), ExportJob::TargetKind::AppFile);
        ExportJob::Options options; // every card, the shared cards' exact copies too
        options.keepDuplicates = true;
        job.setOptions(options);
        job.setBatchSize(7);
        QList<qsizetype> done;
        QList<qint64> bytes;
        QElapsedTimer clock;
        QList<qint64> at;
        // Each report is slowed down a little, so that a run of cards spans several frames.
        job.setWriteFault([](qsizetype, std::string &) { QThread::usleep(2000); });
        QObject::connect(&job, &ExportJob::progress, &job, [&](qsizetype d, qsizetype total, qint64 b) {
            QCOMPARE(total, contacts.size());
            done.append(d);
            bytes.append(b);
            at.append(clock.elapsed());
        });
        QSignalSpy finished(&job, &ExportJob::finished);
        clock.start();
        ExportJob::Summary summary;
        if (threaded) {
            job.start();
            QVERIFY(finished.wait(60000));
            summary = finished.at(0).at(0).value<ExportJob::Summary>();
        } else {
            summary = job.run();
            QCOMPARE(finished.count(), 1);
        }
        QVERIFY2(summary.ok(), qPrintable(summary.error));
        QVERIFY(summary.checked);
        QCOMPARE(summary.written, contacts.size());
        QVERIFY(summary.leftOut.isEmpty());

        const QByteArray file = readAll(target());
        QCOMPARE(summary.bytes, qint64(file.size()));
        const vcard::ParseResult parsed = vcard::VCardSerialization::parse(file.toStdString());
        QVERIFY(parsed.problems.empty());
        QCOMPARE(qsizetype(parsed.cards.size()), contacts.size());
        QCOMPARE(QFileInfo(target()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        QCOMPARE(entries(m_dir.filePath(QStringLiteral("out"))), QStringList{QStringLiteral("Contacts.vcf")});

        QVERIFY(done.size() >= 2);
        QCOMPARE(done.constLast(), contacts.size());
        QCOMPARE(bytes.constLast(), summary.bytes);
        for (qsizetype i = 1; i < done.size(); ++i) {
            QVERIFY(done[i] >= done[i - 1]);
            QVERIFY(bytes[i] >= bytes[i - 1]);
        }
        // Once a frame at most, the last one (at the total) aside. The reports are timed where
        // they arrive, which a queued delivery can bunch: the count is what is bounded.
        const qint64 span = at.constLast() + ExportJob::progressInterval;
        QVERIFY2(done.size() - 1 <= span / ExportJob::progressInterval + 1,
                 qPrintable(QStringLiteral("%1 reports in %2 ms").arg(done.size()).arg(span)));
    }

    // A cancel while cards are written, after the last card (before the check) or during the
    // check leaves the previous file as it was and no temporary beside it.
    void cancelKeepsPreviousFile_data()
    {
        QTest::addColumn<int>("afterCards");  // cancel when this many cards are written; -1: at the total
        QTest::addColumn<bool>("threaded");
        QTest::newRow("before the first card") << 0 << false;
        QTest::newRow("after a few cards") << 3 << false;
        QTest::newRow("in the middle, on its thread") << 250 << true;
        QTest::newRow("at the total, before the check") << -1 << false;
        QTest::newRow("at the total, on its thread") << -1 << true;
    }
    void cancelKeepsPreviousFile()
    {
        QFETCH(int, afterCards);
        QFETCH(bool, threaded);
        auto store = test::ExportTestStore::withCards(500, 200);
        putPreviousFile();
        ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::AppFile);
        if (afterCards >= 0) {
            job.setWriteFault([&job, afterCards](qsizetype index, std::string &) {
                if (index == afterCards)
                    job.cancel();
            });
        }
        std::atomic<bool> sawTemporary{false};
        const auto atTotal = [&](qsizetype done, qsizetype total, qint64) {
            if (done != total)
                return;
            // The cards are in the temporary, the target not yet replaced.
            sawTemporary = entries(m_dir.filePath(QStringLiteral("out"))).size() == 2;
            if (afterCards < 0)
                job.cancel();
        };
        ExportJob::Summary summary;
        if (threaded) {
            // The progress signal is queued to this thread: the cancel comes from the worker itself.
            QSignalSpy finished(&job, &ExportJob::finished);
            if (afterCards < 0)
                QObject::connect(&job, &ExportJob::progress, &job, atTotal, Qt::DirectConnection);
            job.start();
            QVERIFY(finished.wait(60000));
            summary = finished.at(0).at(0).value<ExportJob::Summary>();
        } else {
            summary = job.run(atTotal);
        }
        QVERIFY(summary.cancelled);
        QVERIFY(!summary.ok());
        if (afterCards < 0)
            QVERIFY(sawTemporary);
        checkPreviousFileKept();
    }

    // A file large enough to be read back in two halves at once is checked as one read in a piece.
    void largeFileIsChecked()
    {
        auto store = test::ExportTestStore::withCards(41, 50 * 1024);
        putPreviousFile();
        ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::AppFile);
        const ExportJob::Summary summary = job.run();
        QVERIFY2(summary.ok(), qPrintable(summary.error));
        QVERIFY(summary.checked);
        QCOMPARE(summary.written, 41);
        QVERIFY(summary.bytes > 2 * 1024 * 1024);
        QCOMPARE(QFileInfo(target()).size(), summary.bytes);
    }

    // The check finds a written file that is not what was meant: a failure, the previous file
    // kept and no temporary left.
    void checkMismatchFails_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("padding");
        for (const char *format : {"3.0", "4.0", "2.1", "per-contact"}) {
            const QString id = QLatin1String(format);
            QTest::addRow("%s: a card cut short", format) << 5 << QStringLiteral("cut") << id << 0;
            QTest::addRow("%s: a card lost", format) << 0 << QStringLiteral("lose") << id << 0;
            QTest::addRow("%s: the last card lost", format) << 19 << QStringLiteral("lose") << id << 0;
            QTest::addRow("%s: a card written twice", format) << 7 << QStringLiteral("twice") << id << 0;
            QTest::addRow("%s: a card with another UID", format) << 11 << QStringLiteral("uid") << id << 0;
            QTest::addRow("%s: a card one byte longer", format) << 3 << QStringLiteral("longer") << id << 0;
            QTest::addRow("%s: garbage after the last card", format) << 19 << QStringLiteral("garbage") << id << 0;
        }
        // Files large enough to be read back in two halves at once (the second from card 10 on):
        // a fault on either side of the middle, or at it.
        const QString large = QStringLiteral("3.0");
        constexpr int padding = 80 * 1024;
        QTest::addRow("large: a card cut short before the middle") << 5 << QStringLiteral("cut") << large << padding;
        QTest::addRow("large: the card before the middle cut short") << 9 << QStringLiteral("cut") << large << padding;
        QTest::addRow("large: the first card after the middle lost") << 10 << QStringLiteral("lose") << large << padding;
        QTest::addRow("large: a card written twice after the middle") << 13 << QStringLiteral("twice") << large << padding;
        QTest::addRow("large: a card with another UID after the middle") << 11 << QStringLiteral("uid") << large << padding;
        QTest::addRow("large: a card one byte longer before the middle") << 3 << QStringLiteral("longer") << large << padding;
        QTest::addRow("large: the last card lost") << 19 << QStringLiteral("lose") << large << padding;
        QTest::addRow("large: garbage after the last card") << 19 << QStringLiteral("garbage") << large << padding;
        QTest::addRow("large: garbage before the middle") << 9 << QStringLiteral("garbage") << large << padding;
    }
    void checkMismatchFails()
    {
        QFETCH(int, card);
        QFETCH(QString, fault);
        QFETCH(QString, format);
        QFETCH(int, padding);
        auto store = test::ExportTestStore::withCards(20, padding);
        putPreviousFile();
        ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::AppFile);
        ExportJob::Options options;
        options.format = ExportFormats::find(format);
        job.setOptions(options);
        job.setWriteFault([&](qsizetype index, std::string &bytes) {
            if (index != card)
                return;
            if (fault == u"cut")
                bytes.resize(bytes.size() / 2);
            else if (fault == u"lose")
                bytes.clear();
            else if (fault == u"twice")
                bytes += bytes;
            else if (fault == u"uid")
                bytes.replace(bytes.find("UID:uid-"), 8, "UID:uix-");
            else if (fault == u"longer")
                bytes.insert(bytes.find("FN:") + 3, "Z");
            else
                bytes += "this is no card\r\n";
        });
        const ExportJob::Summary summary = job.run();
        QVERIFY(!summary.cancelled);
        QVERIFY(!summary.ok());
        QVERIFY2(summary.error.contains(QLatin1String("does not hold what was meant")), qPrintable(summary.error));
        QVERIFY(!summary.checked);
        checkPreviousFileKept();
    }

    // Every format, with and without photos, over the real cards of the shared vCards: the file is
    // checked, holds every card (the one exact copy among them left out) in the format's version,
    // or a zip of one card file per contact; photos are there or counted as left out; the size
    // measured for the other photo state is the size an export in that state has.
    void formatsOverSharedCards_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("photos");
        for (const ExportFormat &format : ExportFormats::all())
            for (const bool photos : {true, false})
                QTest::addRow("%s, %s", format.id, photos ? "photos" : "no photos") << QString::fromLatin1(format.id) << photos;
    }
    void formatsOverSharedCards()
    {
        QFETCH(QString, format);
        QFETCH(bool, photos);
        const QString folder = m_dir.filePath(QStringLiteral("vdir"));
        if (!QFileInfo::exists(folder))
            QVERIFY(test::buildVdirFromSharedVCards(folder) > 40);
        auto store = std::make_shared<VdirContactStore>(folder);
        const QList<Contact> contacts = enumerate(*store);
        const ExportFormat *chosen = ExportFormats::find(format);
        QVERIFY(chosen);
        const QString out = m_dir.filePath(QStringLiteral("formats/") + QLatin1String(chosen->fileName));
        QDir(m_dir.filePath(QStringLiteral("formats"))).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("formats"))));

        const auto exportWith = [&](bool withPhotos) {
            ExportJob job(store, contacts, out, ExportJob::TargetKind::AppFile);
            ExportJob::Options options;
            options.format = chosen;
            options.photos = withPhotos;
            options.measureOtherPhotos = true;
            job.setOptions(options);
            return job.run();
        };
        const ExportJob::Summary other = exportWith(!photos);
        QVERIFY2(other.ok(), qPrintable(other.error));
        const ExportJob::Summary summary = exportWith(photos);
        QVERIFY2(summary.ok(), qPrintable(summary.error));
        QVERIFY(summary.checked);
        QCOMPARE(summary.formatId, format);
        QCOMPARE(summary.bytes, QFileInfo(out).size());
        QCOMPARE(summary.bytesOtherPhotos, other.bytes);
        QCOMPARE(other.bytesOtherPhotos, summary.bytes);
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("formats"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QLatin1String(chosen->fileName)});
        // The shared cards hold exact copies (the same card under another UID): left out, the same
        // ones whatever the format.
        QVERIFY(!summary.exactDuplicates.isEmpty());
        QCOMPARE(summary.exactDuplicates, other.exactDuplicates);
        QCOMPARE(summary.written + summary.leftOut.size() + summary.exactDuplicates.size(), contacts.size());
        QVERIFY(!summary.likelyDuplicates.isEmpty());
        QCOMPARE(summary.photosLeftOut > 0, !photos);
        if (photos)
            QVERIFY(summary.bytes > other.bytes);
        QCOMPARE(summary.carriedAsX > 0, chosen->cardVersion != vcard::Version::V30);

        QByteArray cards;
        if (chosen->onePerContact) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), out});
            if (!unzip.waitForFinished(30000))
                QSKIP("unzip is not installed");
            const QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(names.size(), summary.written);
            QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
            for (const QString &name : names)
                QVERIFY2(name.endsWith(QLatin1String(".vcf")) && !name.contains(QLatin1Char('/')), qPrintable(name));
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), out});
            QVERIFY(unzip.waitForFinished(30000));
            cards = unzip.readAllStandardOutput();
        } else {
            cards = readAll(out);
        }
        const vcard::ParseResult parsed = vcard::VCardSerialization::parse(cards.toStdString());
        QCOMPARE(qsizetype(parsed.cards.size()), summary.written);
        const QByteArray version = chosen->cardVersion == vcard::Version::V40   ? "4.0"
                                   : chosen->cardVersion == vcard::Version::V21 ? "2.1"
                                                                                : "3.0";
        QCOMPARE(qsizetype(cards.count("\nVERSION:" + version)), summary.written);
        qsizetype withPhoto = 0;
        for (const vcard::Card &card : parsed.cards)
            withPhoto += card.find("PHOTO").has_value() ? 1 : 0;
        QCOMPARE(withPhoto > 0, photos);
    }

    // Duplicates by kind: an exact copy is left out (or kept on request) and counted; a likely
    // pair is kept and listed with its reason; the same name alone is no pair.
    void duplicatesByKind_data()
    {
        QTest::addColumn<QByteArrayList>("cards"); // the N, FN and the rest of each card
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("exact");
        QTest::addColumn<QString>("likely"); // "first-second:phone|email", or empty
        const QByteArray ann = "N:Able;Ann;;;\r\nFN:Ann Able\r\nTEL:+1 202 555 0100\r\n";
        QTest::newRow("same card, other UID, REV and PRODID")
            << QByteArrayList{ann + "PRODID:-//One//EN\r\nREV:20200101T000000Z\r\n", ann + "PRODID:-//Two//EN\r\nREV:20240505T100000Z\r\n"}
            << false << 1 << 1 << QString();
        QTest::newRow("same card, kept") << QByteArrayList{ann, ann} << true << 2 << 1 << QString();
        QTest::newRow("same card but a NOTE") << QByteArrayList{ann, ann + "NOTE:x\r\n"} << false << 2 << 0
                                              << QStringLiteral("0-1:phone");
        QTest::newRow("same name, one number written two ways")
            << QByteArrayList{"N:Brook;Ben;;;\r\nFN:Ben Brook\r\nTEL:+44 20 7946 0018\r\n",
                              "N:Brook;Ben;;;\r\nFN:Ben Brook\r\nTEL:020 7946 0018\r\nNOTE:work\r\n"}
            << false << 2 << 0 << QStringLiteral("0-1:phone");
        QTest::newRow("same name only")
            << QByteArrayList{"N:Eve;Ed;;;\r\nFN:Ed Eve\r\nTEL:020 7946 0018\r\n", "N:Eve;Ed;;;\r\nFN:Ed Eve\r\nTEL:020 7946 0019\r\n"}
            << false << 2 << 0 << QString();
        QTest::newRow("other names, one e-mail address in another case")
            << QByteArrayList{"N:Cole;Cy;;;\r\nFN:Cy Cole\r\nEMAIL:Cy@Example.org\r\n",
                              "N:Dunn;Di;;;\r\nFN:Di Dunn\r\nEMAIL:cy@example.ORG\r\n"}
            << false << 2 << 0 << QStringLiteral("0-1:email");
    }
    void duplicatesByKind()
    {
        QFETCH(QByteArrayList, cards);
        QFETCH(bool, keep);
        QFETCH(int, written);
        QFETCH(int, exact);
        QFETCH(QString, likely);
        auto store = std::make_shared<test::ExportTestStore>();
        for (int i = 0; i < cards.size(); ++i) {
            const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u" + QByteArray::number(i) + "\r\n" + cards[i] + "END:VCARD\r\n";
            store->add(QStringLiteral("u%1").arg(i), QStringLiteral("G%1").arg(i), QStringLiteral("F"), card);
        }
        putPreviousFile();
        // Each card a batch of its own, too: the copy is read while its original is written.
        for (const qsizetype batchSize : {qsizetype(1), qsizetype(64)})
        for (const ExportFormat &format : ExportFormats::all()) {
            ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::AppFile);
            ExportJob::Options options;
            options.format = &format;
            options.keepDuplicates = keep;
            options.region = "GB";
            job.setOptions(options);
            job.setBatchSize(batchSize);
            const ExportJob::Summary summary = job.run();
            QVERIFY2(summary.ok(), qPrintable(summary.error));
            QCOMPARE(summary.written, written);
            QCOMPARE(summary.exactDuplicates.size(), exact);
            if (exact > 0)
                QCOMPARE(summary.exactDuplicates.constFirst().identifier, QStringLiteral("u1"));
            QString found;
            for (const ExportJob::LikelyDuplicate &pair : summary.likelyDuplicates)
                found += pair.first.identifier.mid(1) + QLatin1Char('-') + pair.second.identifier.mid(1) + QLatin1Char(':') +
                         (pair.samePhone ? QStringLiteral("phone") : QString()) + (pair.sameEmail ? QStringLiteral("email") : QString());
            QCOMPARE(found, likely);
            QCOMPARE(ExportJob::formatLines(summary).join(QLatin1Char('|')).contains(QLatin1String("possible duplicate")),
                     !likely.isEmpty());
        }
    }

    // The lines under the share sheet's summary: only what happened, in the locale's digits.
    void formatLines_data()
    {
        QTest::addColumn<int>("exact");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("likely");
        QTest::addColumn<int>("carried");
        QTest::addColumn<int>("photos");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("nothing") << 0 << false << 0 << 0 << 0 << QStringList();
        QTest::newRow("all, plural") << 3 << false << 2 << 4 << 1200 << QStringList{
            QStringLiteral("3 exact duplicates left out"), QStringLiteral("2 possible duplicates"),
            QStringLiteral("4 properties kept as X-"), QStringLiteral("1,200 photos left out")};
        QTest::newRow("all, one") << 1 << true << 1 << 1 << 1 << QStringList{
            QStringLiteral("1 exact duplicate kept"), QStringLiteral("1 possible duplicate"),
            QStringLiteral("1 property kept as X-"), QStringLiteral("1 photo left out")};
    }
    void formatLines()
    {
        QFETCH(int, exact);
        QFETCH(bool, kept);
        QFETCH(int, likely);
        QFETCH(int, carried);
        QFETCH(int, photos);
        QFETCH(QStringList, lines);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ExportJob::Summary summary;
        summary.exactDuplicates.resize(exact);
        summary.duplicatesKept = kept;
        summary.likelyDuplicates.resize(likely);
        summary.carriedAsX = carried;
        summary.photosLeftOut = photos;
        QCOMPARE(ExportJob::formatLines(summary), lines);
        QLocale::setDefault(QLocale::c());
    }

    // Contacts whose cards cannot be read are left out with the reason, the others exported; with
    // none left the export fails and writes nothing.
    void leftOutContactsAreReported()
    {
        auto store = test::ExportTestStore::withCards(10);
        store->cards.remove(QStringLiteral("uid-2"));
        store->cards.remove(QStringLiteral("uid-7"));
        store->cards[QStringLiteral("uid-4")] = "this is no card\r\n";
        putPreviousFile();
        ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::AppFile);
        job.setBatchSize(3);
        const ExportJob::Summary summary = job.run();
        QVERIFY2(summary.ok(), qPrintable(summary.error));
        QVERIFY(summary.checked);
        QCOMPARE(summary.written, 7);
        QCOMPARE(summary.leftOut.size(), 3);
        QCOMPARE(summary.leftOut[0].contact.identifier, QStringLiteral("uid-2"));
        QCOMPARE(summary.leftOut[0].reason, QStringLiteral("no longer in the address book"));
        QCOMPARE(summary.leftOut[1].contact.identifier, QStringLiteral("uid-4"));
        QCOMPARE(summary.leftOut[1].reason, QStringLiteral("its card can no longer be read"));
        QCOMPARE(summary.leftOut[2].contact.identifier, QStringLiteral("uid-7"));
        QCOMPARE(ExportJob::leftOutLine(summary.leftOut),
                 QStringLiteral("3 left out: 2 no longer in the address book, 1 card unreadable"));
        QCOMPARE(ExportJob::leftOutLine(summary.leftOut.mid(0, 1)), QStringLiteral("1 left out: no longer in the address book"));
        QCOMPARE(ExportJob::leftOutLine(summary.leftOut.mid(1, 1)), QStringLiteral("1 left out: card unreadable"));
        const vcard::ParseResult parsed = vcard::VCardSerialization::parse(readAll(target()).toStdString());
        QCOMPARE(parsed.cards.size(), std::size_t(7));
        QCOMPARE(parsed.cards[2].uid(), std::string("uid-3"));

        store->cards.clear();
        putPreviousFile();
        ExportJob none(store, store->contacts, target(), ExportJob::TargetKind::AppFile);
        const ExportJob::Summary nothing = none.run();
        QCOMPARE(nothing.error, QStringLiteral("Nothing to export"));
        QCOMPARE(nothing.leftOut.size(), 10);
        checkPreviousFileKept();
    }

    // Targets a user names by the rules of writeUserFile(): a file is replaced and checked (its
    // mode kept); a device or FIFO is written as a stream, never replaced, and cannot be checked;
    // a file with other hard links is refused.
    void userTargets()
    {
        auto store = test::ExportTestStore::withCards(50, 1000);
        putPreviousFile();
        QVERIFY(QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        {
            ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::UserFile);
            const ExportJob::Summary summary = job.run();
            QVERIFY2(summary.ok(), qPrintable(summary.error));
            QVERIFY(summary.checked);
            QCOMPARE(QFileInfo(target()).permissions() & QFile::ReadGroup, QFile::ReadGroup);
            QCOMPARE(QFileInfo(target()).size(), summary.bytes);
        }
        {
            ExportJob job(store, store->contacts, QStringLiteral("/dev/null"), ExportJob::TargetKind::UserFile);
            const ExportJob::Summary summary = job.run();
            QVERIFY2(summary.ok(), qPrintable(summary.error));
            QVERIFY(!summary.checked);
            QCOMPARE(summary.written, 50);
            QVERIFY(QFileInfo(QStringLiteral("/dev/null")).isFile() == false);
            QVERIFY(ExportJob::summaryLine(summary).endsWith(QLatin1String("not checked")));
        }
        {
            const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
            QByteArray received;
            std::thread reader([&] {
                QFile in(fifo);
                if (in.open(QIODevice::ReadOnly))
                    received = in.readAll();
            });
            ExportJob job(store, store->contacts, fifo, ExportJob::TargetKind::UserFile);
            const ExportJob::Summary summary = job.run();
            reader.join();
            QVERIFY2(summary.ok(), qPrintable(summary.error));
            QVERIFY(!summary.checked);
            QCOMPARE(qint64(received.size()), summary.bytes);
            QCOMPARE(vcard::VCardSerialization::parse(received.toStdString()).cards.size(), std::size_t(50));
            QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        }
        {
            putPreviousFile();
            const QString link = m_dir.filePath(QStringLiteral("out/hard"));
            QVERIFY(::link(QFile::encodeName(target()).constData(), QFile::encodeName(link).constData()) == 0);
            ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::UserFile);
            const ExportJob::Summary summary = job.run();
            QVERIFY(summary.error.contains(QLatin1String("hard links")));
            QCOMPARE(readAll(target()), m_previous);
            QVERIFY(QFile::remove(link));
        }
    }

    // The summary's words: the locale's digit grouping, decimal units.
    void summaryLine_data()
    {
        QTest::addColumn<qsizetype>("written");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("line");
        QTest::newRow("a hundred thousand") << qsizetype(100000) << qint64(51500000) << true
                                            << QStringLiteral("100,000 contacts · 51.5 MB · checked");
        QTest::newRow("one") << qsizetype(1) << qint64(812) << true << QStringLiteral("1 contact · 812 bytes · checked");
        QTest::newRow("not checked") << qsizetype(3) << qint64(1999) << false
                                     << QStringLiteral("3 contacts · 2.0 kB · not checked");
        QTest::newRow("a gigabyte") << qsizetype(3000) << qint64(1073741824) << true
                                    << QStringLiteral("3,000 contacts · 1.1 GB · checked");
    }
    void summaryLine()
    {
        QFETCH(qsizetype, written);
        QFETCH(qint64, bytes);
        QFETCH(bool, checked);
        QFETCH(QString, line);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ExportJob::Summary summary;
        summary.written = written;
        summary.bytes = bytes;
        summary.checked = checked;
        QCOMPARE(ExportJob::summaryLine(summary), line);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (written >= 1000)
            QVERIFY(ExportJob::summaryLine(summary).startsWith(QLocale().toString(qlonglong(written))));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_GUILESS_MAIN(ExportJobTest)
#include "ExportJobTest.moc"
