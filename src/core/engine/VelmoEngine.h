#pragma once

#include "common/SettingsStore.h"
#include "common/SingleInstance.h"
#include "watch/DetachedProcessStarter.h"
#include "watch/VelmoCommandLine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class LogSink;
class WatcherController;

// Velmo's core objects: the settings, the single instance, the process
// starter and the watcher with its watch list. A front end gives it the log
// and drives it in this order: becomeFirstOrHandOver(); when this start is
// the one that watches, start(), the front end's event loop, finish().
class VelmoEngine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelmoEngine)

public:
    // Where the engine keeps and finds its files.
    struct Places
    {
        QString settingsFile;
        QString dirsFile;
        QString runtimeDir; // instance lock and hand-over socket
        QString velmoDir; // where the tarvo to start is looked for first

        // The current user's files, and this program's own folder.
        static Places ofUser();
    };

    // headless: the Tarvo it starts runs without windows too.
    VelmoEngine(VelmoCommandLine commandLine, Places places, LogSink &log, bool headless,
        std::unique_ptr<ProcessStarter> starter = std::make_unique<DetachedProcessStarter>(),
        QObject *parent = nullptr);
    ~VelmoEngine() override;

    // What becomeFirstOrHandOver() decided: this start watches, or it ends
    // with status after the front end showed message (when not empty).
    struct Decision
    {
        bool watch = false;
        int status = 0;
        QString message;
    };

    // A later start hands its command to the running Velmo; when none runs,
    // a watch-list command changes dirs.cfg here, and a start without one
    // becomes the Velmo that watches.
    Decision becomeFirstOrHandOver();

    // The opening lines, the watch list, the command line's folders, and
    // the first pass at once.
    void start();

    // Stops the watcher and the hand-overs; the process's exit status. With
    // --once it is 1 when the pass did not end whole or a set could not be
    // checked.
    int finish();

    WatcherController &controller() { return *m_controller; }
    const SettingsStore &settings() const { return m_settings; }
    bool once() const;

    // Asks the user for the destination of a folder to watch that came
    // without one (a desktop's "/ADDDIR:"); without it the log says how to
    // add the folder. Set before start().
    using DestinationAsker = std::function<void(const QString &source)>;
    void setDestinationAsker(DestinationAsker asker) { m_askDestination = std::move(asker); }

Q_SIGNALS:
    // With --once: the one pass has ended, the front end ends its event loop.
    void onePassEnded();

private:
    Decision handOverCommand();
    Decision handOverRequests();
    void apply(const WatcherCommand &command);

    VelmoCommandLine m_commandLine;
    Places m_places;
    LogSink &m_log;
    SettingsStore m_settings;
    SingleInstance m_instance;
    std::unique_ptr<ProcessStarter> m_starter;
    std::unique_ptr<WatcherController> m_controller;
    int m_passResult = 0;
    bool m_setFailed = false;
    DestinationAsker m_askDestination;
};
