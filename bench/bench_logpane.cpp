// A burst of log entries from worker threads into a shown log pane: how long
// until the pane shows them all, the longest stall of the event loop while
// they arrive (the largest gap between two runs of a 1 ms timer), and the
// resident memory. Two bursts: the second replaces the first in a full pane,
// so its memory shows whether the pane's memory stays bounded.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_logpane [entries, default 100000]

#include "common/LogFile.h"
#include "tarvo/CLog.h"
#include "tarvo/LogEntryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Workers = 4;

// A line of /proc/self/status in MiB.
long statusMiB(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return -1;
}

// The entries a job logs: started and finished lines, now and then an error.
void logBurst(CLog &pane, int worker, int count)
{
    for (int n = 0; n < count; ++n) {
        const QString archive
            = u"/home/user/Downloads/Set %1/archive.part%2.rar"_s.arg(worker).arg(n);
        switch (n % 4) {
        case 0:
            pane.AddInformation(archive + u" has started unpacking..."_s, LogColours::Started);
            break;
        case 1:
            pane.AddInformation(archive + u" is finished unpacking..."_s, LogColours::Finished);
            break;
        case 2:
            pane.AddError(
                archive + u" contained error with file inner/file.bin"_s, LogColours::FileError);
            break;
        default:
            pane.AddPlain(u"Removed the volumes of "_s + archive);
        }
    }
}

struct Figures
{
    qint64 allShownMs = -1;
    qint64 longestStallMs = 0;
};

// Runs one burst of total entries with the event loop running, until the
// pane shows its last entry and the window had 200 ms more to settle.
Figures burst(CLog &pane, int total, int number)
{
    Figures figures;
    const QString last = u"burst %1 ends"_s.arg(number);
    QElapsedTimer clock;
    qint64 lastTick = 0;
    std::vector<std::thread> workers;
    QEventLoop loop;

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        figures.longestStallMs = std::max(figures.longestStallMs, now - lastTick);
        lastTick = now;
        const LogEntryModel &entries = pane.entries();
        if (figures.allShownMs < 0 && entries.rowCount() > 0
            && entries.index(entries.rowCount() - 1).data(LogEntryModel::TextRole).toString()
                == last)
            figures.allShownMs = now;
        if (figures.allShownMs >= 0 && now - figures.allShownMs > 200)
            loop.quit();
    });

    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        ticker.start();
        const int perWorker = (total - 1) / Workers;
        for (int worker = 0; worker < Workers; ++worker)
            workers.emplace_back([&pane, worker, perWorker] { logBurst(pane, worker, perWorker); });
        // The last entry comes after every worker's.
        std::thread([&pane, &workers, last, rest = total - 1 - perWorker * Workers] {
            for (std::thread &worker : workers)
                worker.join();
            logBurst(pane, Workers, rest);
            pane.AddPlain(last);
        }).detach();
    });
    loop.exec();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::max(Workers + 1, atoi(argv[1])) : 100'000;

    // The log file as a default run has it: errors only.
    QTemporaryDir folder;
    LogFile file;
    file.Open(folder.filePath(u"Tarvo.log"_s));
    file.SetLevel(LogFile::ErrorsOnly);

    CLog pane(file);
    pane.resize(1000, 600);
    pane.show();
    // The opening lines are on screen before any job logs, its fonts loaded.
    pane.AddWelcome(u"Welcome to Tarvo"_s);
    pane.AddPlain(u"Please rightclick on a directory to start scanning for archives"_s);
    while (pane.entries().rowCount() < 2)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    std::printf("%d entries from %d threads per burst into a shown log pane (keeps %d)\n", total,
        Workers, LogEntryModel::DefaultCapacity);
    std::printf("resident before: %ld MiB\n", statusMiB("VmRSS"));
    int number = 0;
    for (const char *name : { "first burst (empty pane)", "second burst (full pane)" }) {
        const Figures figures = burst(pane, total, ++number);
        std::printf("%s: all shown after %lld ms, longest event-loop stall %lld ms, "
                    "%d entries kept, resident %ld MiB\n",
            name, static_cast<long long>(figures.allShownMs),
            static_cast<long long>(figures.longestStallMs), pane.entries().rowCount(),
            statusMiB("VmRSS"));
    }
    std::printf("peak resident: %ld MiB\n", statusMiB("VmHWM"));
    return 0;
}
