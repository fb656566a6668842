#pragma once

#include "scan/FoundArchives.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ArchiveInfoPipeline;
class ArchiveQueue;
class LogSink;
class SettingsStore;

// The archives a scan found, between the scanner and the extraction queue:
// one row per first volume with a short summary of its contents. Rows go
// to the queue one by one, all at once, or to another destination. Lives
// on the main thread; summaries are read on workers and fill their row
// when they arrive.
class FoundList final : public QObject, public FoundArchives
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FoundList)

public:
    using InfoReader = std::function<QString(const QString &path)>;

    struct Services
    {
        ArchiveQueue &queue;
        const SettingsStore &settings;
        LogSink &log;
        // Reads the summary of an archive on a worker; the library's reader
        // unless a test gives its own.
        InfoReader readInfo;
    };

    struct Row
    {
        quint64 id; // stays with the row while others come and go
        QString archive;
        QString info; // the summary, "disabled", or empty while it is read
        bool zip; // shown with the ZIP icon
        bool infoPending;
    };

    explicit FoundList(Services services, QObject *parent = nullptr);
    ~FoundList() override;

    // These ask nothing: whoever lets the user trigger them asks first. A
    // row that is gone meanwhile is left out.
    void AddArchive(const QString &path) override;
    void ClearFoundList() override;

    // The row's "Extract" box: queues it and drops the row. False when the
    // row is gone.
    bool ExtractOne(quint64 id);
    // The row's "Clear" box. False when the row is gone.
    bool RemoveOne(quint64 id);
    // The "Extract" header box.
    void ExtractAll();
    // Queues the given rows to destination, in list order, and drops them.
    void ExtractSelectedTo(const QList<quint64> &ids, const QString &destination);

    QList<Row> rows() const { return m_rows; }
    // The row's index, or -1 once it is gone.
    int rowOf(quint64 id) const { return IndexOf(m_rows, id); }
    static int IndexOf(const QList<Row> &rows, quint64 id);

Q_SIGNALS:
    // All on the main thread, by the row's id.
    void rowAdded(quint64 id);
    void infoArrived(quint64 id);
    void rowRemoved(quint64 id);
    void listCleared();

private:
    void infoRead(const QString &info);
    ArchiveInfoPipeline &pipeline();
    void removeAt(int row);
    void queue(const QString &archive, const QString &destination);

    Services m_services;
    QList<Row> m_rows;
    quint64 m_nextId = 1;
    // Rows whose summaries are being read, in the order they were added.
    QList<quint64> m_waitingForInfo;
    // Last, so its workers stop before anything the sink uses goes.
    std::unique_ptr<ArchiveInfoPipeline> m_pipeline;
};
