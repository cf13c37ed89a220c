// The main-queue and background-queue helpers.
#include "platform/Dispatch.h"

#include <QAtomicInt>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

using namespace pellumo;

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
};

QTEST_GUILESS_MAIN(DispatchTest)
#include "DispatchTest.moc"
