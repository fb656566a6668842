#include "scan/ArchiveInfoPipeline.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

class TestArchiveInfoPipeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Readers finish in any order; the sink still sees the archives in the
    // order they were added, each once, and drain() waits for all of them.
    void deliversInOrder()
    {
        QStringList delivered;
        ArchiveInfoPipeline pipeline(
            [](const QString &path) -> QString {
                // Early archives take longest, so later ones finish first.
                std::this_thread::sleep_for(
                    std::chrono::microseconds(path.mid(1).toInt() < 5 ? 3000 : 10));
                return u"info of "_s + path;
            },
            [&](const QString &path, const QString &info) {
                QCOMPARE(info, u"info of "_s + path);
                delivered << path;
            },
            4);

        QStringList added;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 50; ++i) {
                added << u"a%1"_s.arg(i + round * 50);
                pipeline.add(added.last());
            }
            pipeline.drain();
            QCOMPARE(delivered, added);
        }
    }

    // Without drain(): each finished summary calls back from a worker, and
    // deliverReady() hands over only what is finished, in order, never
    // waiting for the rest.
    void readyCallsBackAndDeliversWithoutWaiting()
    {
        QSemaphore second;
        std::atomic<int> ready = 0;
        QStringList delivered;
        ArchiveInfoPipeline pipeline(
            [&](const QString &path) -> QString {
                if (path == u"b"_s)
                    second.acquire();
                return path;
            },
            [&](const QString &path, const QString &) { delivered << path; }, 2, [&] { ++ready; });
        pipeline.add(u"a"_s);
        pipeline.add(u"b"_s);
        pipeline.add(u"c"_s);
        QTRY_COMPARE(ready.load(), 2);
        pipeline.deliverReady();
        QCOMPARE(delivered, QStringList({ u"a"_s }));

        second.release();
        QTRY_COMPARE(ready.load(), 3);
        pipeline.deliverReady();
        QCOMPARE(delivered, QStringList({ u"a"_s, u"b"_s, u"c"_s }));
    }

    void drainWithNothingAddedReturns()
    {
        int calls = 0;
        ArchiveInfoPipeline pipeline([](const QString &) { return QString(); },
            [&](const QString &, const QString &) { ++calls; }, 2);
        pipeline.drain();
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(TestArchiveInfoPipeline)
#include "tst_archiveinfopipeline.moc"
