#pragma once

#include "scan/FoundArchives.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class ArchiveQueue;
class LogSink;
class QuestionAsker;
class SettingsStore;

// The archives a scan found, between the scanner and the extraction queue:
// one row per first volume with a short summary of its contents. Rows go
// to the queue one by one, all at once, or to another destination. Lives
// on the main thread.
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
        QuestionAsker &questions;
        LogSink &log;
        // Reads the summary of an archive; the library's reader unless a
        // test gives its own.
        InfoReader readInfo;
    };

    struct Row
    {
        QString archive;
        QString info; // the summary, or "disabled"
        bool zip; // shown with the ZIP icon
    };

    explicit FoundList(Services services, QObject *parent = nullptr);

    void AddArchive(const QString &path) override;
    bool ClearFoundList(bool quiet) override;

    // The row's "Extract" box: queues it and drops the row. False when the
    // user said no (the box goes back to unticked).
    bool ExtractOne(int row);
    // The row's "Clear" box. False when the user kept it.
    bool RemoveOne(int row);
    // The "Extract" header box. False when the user said no.
    bool ExtractAll();
    // Queues the given rows to destination, in list order, and drops them.
    void ExtractSelectedTo(QList<int> rows, const QString &destination);

    QList<Row> rows() const { return m_rows; }

Q_SIGNALS:
    void rowAdded(int row);
    void rowRemoved(int row);
    void listCleared();

private:
    bool ask(int minimumLevel, const QString &text, const QString &caption);
    void queue(const QString &archive, const QString &destination);

    Services m_services;
    QList<Row> m_rows;
};
