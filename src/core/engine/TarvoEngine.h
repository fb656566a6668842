#pragma once

#include "common/CommandLineArguments.h"
#include "common/CommandTarget.h"
#include "common/SettingsStore.h"
#include "common/SingleInstance.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ConfirmedCommands;
class ExtractionQueue;
class FoundList;
class LogSink;
class MainWindowSignals;
class PasswordProvider;
class QuestionAsker;
class QueueFiles;
class ScanList;

// Tarvo's core objects and the order in which they start and end. A front
// end drives it in phases: construct, becomeFirst(), build its log sink and
// prompt, attach() them, connect to the lists, start(), run the event loop,
// finish(). It is the target of every command line, its own and handed over.
class TarvoEngine final : public QObject, public CommandTarget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarvoEngine)

public:
    // What the command line asks of the engine.
    struct Options
    {
        QList<CommandRequest> requests;
        bool toTray = false;
        bool resume = false; // load every saved queue
        QStringList queuesToLoad; // queue files, relative to the working folder
        bool ignoreStatus = false; // load the queue files' jobs as not done
    };

    // Where the first volumes a scan finds go.
    enum class Finds { ToFoundList, ToQueue };

    // What the front end gives; it outlives finish().
    struct FrontEnd
    {
        LogSink &log;
        QuestionAsker &questions; // asked on the main thread only
        PasswordProvider *passwords; // nobody to ask when null
        MainWindowSignals &window;
        Finds finds;
    };

    // How a later start ends: its exit status and, unless its requests were
    // handled, the one line that says why.
    struct LaterStart
    {
        int status;
        QString error;
    };

    explicit TarvoEngine(Options options, QObject *parent = nullptr);
    ~TarvoEngine() override;

    // Takes the instance and opens the log; or, when another Tarvo runs,
    // hands the requests over to it and tells how this start ends.
    std::optional<LaterStart> becomeFirst();
    // The opening lines, the unzip library, the core objects.
    void attach(const FrontEnd &frontEnd);
    // Loads the queues asked for and acts on the command line's requests.
    void start();
    // The exit status: 0 done, 1 a failure, 3 terminated with work left.
    // Saves or deletes the queue file, stops the instance, then aborts
    // whatever still runs.
    int finish(bool terminated);

    // A scan works or waits, or a job is unfinished.
    bool busy() const;

    // From attach() until finish().
    ExtractionQueue &queue() const;
    ScanList &scans() const;
    // Empty when finds go straight to the queue.
    FoundList &foundList() const;
    // What the user triggers, asked about first.
    ConfirmedCommands &commands() const;
    // The saved queues, for the queue-selection dialog.
    QueueFiles &queueFiles() const;
    // The settings store, from construction on.
    const SettingsStore &settings() const { return m_settings; }

    void AddScan(const QString &folder) override;
    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave) override;
    void BringToFront() override;

public Q_SLOTS:
    // A later start's arguments.
    void serveHandOver(const QStringList &arguments);

Q_SIGNALS:
    // A later start's requests were acted on.
    void handOverServed();

private:
    struct Core;

    SingleInstance::HandOver handOver();
    bool loadQueues() const;

    Options m_options;
    const SettingsStore m_settings;
    SingleInstance m_instance;
    std::unique_ptr<Core> m_core;
    bool m_queuesRead = true;
};
