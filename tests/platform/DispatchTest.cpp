// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main-queue and background-queue helpers.
#include "ui/contactlist/MenuViewModel.h"
#include "core/addressbook/ContactStore.h"
#include "core/system/Dispatch.h"

#include <QAtomicInt>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellumo;

namespace {

// An address book whose reading blocks in the kernel: it opens a FIFO that nobody writes.
class BlockedStore : public ContactStore
{
public:
    explicit BlockedStore(QString fifo) : m_fifo(std::move(fifo)) {}
    QString uri() const override { return QStringLiteral("file:") + m_fifo; }
    bool enumerateContacts(const std::function<void(Contact &&)> &, QString *) override
    {
        const int fd = ::open(QFile::encodeName(m_fifo).constData(), O_RDONLY);
        if (fd >= 0)
            ::close(fd);
        return true;
    }
    QByteArray cardData(const Contact &, QString *) const override { return {}; }
    using ContactStore::cardData;

private:
    QString m_fifo;
};

// The child process: the contact list starts loading that book, the application quits, and the
// process ends the way Pellumo's does.
int quitWhileLoading(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    MenuViewModel model(std::make_shared<BlockedStore>(qEnvironmentVariable("PELLUMO_TEST_FIFO")));
    model.fetchContacts();
    QTimer::singleShot(200, &app, &QCoreApplication::quit);
    const int code = QCoreApplication::exec();
    finishBackgroundWorkOrExit(code, 500);
    return code;
}

} // namespace

class Model : public QObject
{
public:
    QList<int> received;
};

class DispatchTest : public QObject
{
    Q_OBJECT

private slots:
    void blocksRunOnTheMainThreadInOrder()
    {
        Model model;
        QPointer<Model> weak(&model);
        QSemaphore done;
        QThread *mainThread = QThread::currentThread();
        QAtomicInt wrongThread = 0;
        dispatchBackground([weak, &done, mainThread, &wrongThread] {
            if (QThread::currentThread() == mainThread)
                wrongThread = 1;
            for (int i = 0; i < 500; ++i) {
                dispatchMain(weak, [i, mainThread, &wrongThread](Model *m) {
                    if (QThread::currentThread() != mainThread)
                        wrongThread = 1;
                    m->received.append(i);
                });
            }
            done.release();
        });
        QVERIFY(done.tryAcquire(1, 10000));
        QTRY_COMPARE(model.received.size(), 500);
        QCOMPARE(wrongThread.loadRelaxed(), 0);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(model.received.at(i), i);
    }

    void aBlockForADestroyedModelDoesNothing()
    {
        auto *model = new Model;
        bool ran = false;
        dispatchMain(model, [&ran](Model *) { ran = true; });
        delete model; // gone before the event loop gets to the block
        bool after = false;
        dispatchMain([&after] { after = true; });
        QTRY_VERIFY(after); // the loop has passed the first block by now
        QVERIFY(!ran);
    }

    void aModelDestroyedWhileBackgroundWorkRuns()
    {
        auto *model = new Model;
        QPointer<Model> weak(model);
        QSemaphore deleted;
        QSemaphore posted;
        bool ran = false;
        dispatchBackground([weak, &deleted, &posted, &ran] {
            deleted.acquire(); // wait until the main thread has deleted the model
            dispatchMain(weak, [&ran](Model *) { ran = true; });
            posted.release();
        });
        delete model;
        deleted.release();
        QVERIFY(posted.tryAcquire(1, 10000));
        bool after = false;
        dispatchMain([&after] { after = true; });
        QTRY_VERIFY(after);
        QVERIFY(!ran);
    }

    // Quitting while a load blocks (a FIFO given as the book, a hung service) still ends the process.
    void quittingWhileALoadBlocksStillExits()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("book.vcf"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELLUMO_TEST_FIFO"), fifo);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        const bool ended = child.waitForFinished(15000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(ended, "the process hung at its end");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("PELLUMO_TEST_FIFO"))
        return quitWhileLoading(argc, argv);
    QCoreApplication app(argc, argv);
    DispatchTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DispatchTest.moc"
