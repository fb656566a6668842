#pragma once

#include "scan/ScanReporter.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class FoundArchives;
class LogSink;
class SettingsStore;
struct ScanJob;

// The scans, one row each, in the order they were added. They take turns:
// a new scan waits until the one before it has finished, so at most one
// works at a time. Lives on the main thread; each working scan has a thread
// of its own, which reports through queued calls. Every signal is emitted on
// the main thread and names its scan by id.
class ScanList final : public QObject, private ScanReporter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanList)

public:
    struct Services
    {
        LogSink &log;
        const SettingsStore &settings;
        FoundArchives &found;
        // What a scan's thread runs: the scan itself unless a test wraps it.
        std::function<bool(const ScanJob &, ScanReporter &)> run = {};
    };

    // A row as the pane shows it.
    struct Row
    {
        quint64 id;
        QString directory;
        QString status; // "Idle" until the scan reports
        int percent;
        bool waiting;
        bool finished;
    };

    explicit ScanList(Services services, QObject *parent = nullptr);
    // Stops every scan and waits for each.
    ~ScanList() override;

    // These ask nothing: whoever lets the user trigger them asks first.
    void AddScan(const QString &folder);
    // False when the scan is gone already.
    bool RemoveScan(quint64 id);
    void RemoveAllScans();

    // The folder a scan of folder walks, as its row and the log name it.
    static QString DirectoryOf(const QString &folder);

    QList<Row> rows() const;
    // The scan's index, or -1 once it is gone.
    int rowOf(quint64 id) const;
    // A scan works or waits.
    bool isScanning() const;

Q_SIGNALS:
    void scanAdded(quint64 id, const QString &directory);
    void scanRemoved(quint64 id);
    void allScansRemoved();
    void statusChanged(quint64 id, const QString &text);
    void progressChanged(quint64 id, int percent);
    void scanStarted(quint64 id);
    void scanFinished(quint64 id);
    // No scan is left that works or waits.
    void scansWorkedOff();

private:
    struct Scan;

    void start(Scan &scan);
    void stop(Scan &scan);
    // What a scan's thread posts when it ended, aborted or not.
    void onScanEnded(quint64 id);
    void releasePass();

    // ScanReporter, called on a scan's thread.
    void scanStatus(quint64 scanId, const QString &text) override;
    void scanProgress(quint64 scanId, int percent) override;
    void archiveFound(const QString &path) override;
    void folderUnreadable(const QString &folder, const QString &reason) override;
    void scanSummary(const QString &text) override;

    Services m_services;
    std::vector<std::unique_ptr<Scan>> m_scans;
    quint64 m_nextId = 1;
};
