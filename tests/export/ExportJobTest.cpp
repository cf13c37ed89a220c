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
#include "core/system/FileSystem.h"
#include "core/vcard/VCardSerialization.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

    // The check finds a written file that is not what was meant: a failure, the previous file
    // kept and no temporary left.
    void checkMismatchFails_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("fault");
        QTest::newRow("a card cut short") << 5 << QStringLiteral("cut");
        QTest::newRow("a card lost") << 0 << QStringLiteral("lose");
        QTest::newRow("the last card lost") << 19 << QStringLiteral("lose");
        QTest::newRow("a card written twice") << 7 << QStringLiteral("twice");
        QTest::newRow("a card with another UID") << 11 << QStringLiteral("uid");
        QTest::newRow("a card one byte longer") << 3 << QStringLiteral("longer");
        QTest::newRow("garbage after the last card") << 19 << QStringLiteral("garbage");
    }
    void checkMismatchFails()
    {
        QFETCH(int, card);
        QFETCH(QString, fault);
        auto store = test::ExportTestStore::withCards(20);
        putPreviousFile();
        ExportJob job(store, store->contacts, target(), ExportJob::TargetKind::AppFile);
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
