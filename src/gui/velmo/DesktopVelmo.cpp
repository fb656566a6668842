#include "velmo/DesktopVelmo.h"

#include "TerminalLogSink.h"
#include "WatcherEventLog.h"
#include "common/LogFile.h"
#include "common/Settings.h"
#include "engine/VelmoEngine.h"
#include "platform/TerminationSignals.h"
#include "velmo/CWatcherDlg.h"
#include "widgets/DialogPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

using namespace Qt::StringLiterals;

DesktopVelmo::DesktopVelmo(VelmoCommandLine commandLine)
    : m_commandLine(std::move(commandLine))
{ }

int DesktopVelmo::run()
{
    LogFile noLogFile; // Velmo keeps no log file; its lines go to standard output
    TerminalLogSink log(noLogFile);
    // The Tarvo it starts opens its window too.
    VelmoEngine engine(std::move(m_commandLine), VelmoEngine::Places::ofUser(), log, false);
    const VelmoEngine::Decision decision = engine.becomeFirstOrHandOver();
    if (!decision.watch) {
        if (!decision.message.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(decision.message));
            if (decision.status != 0)
                QMessageBox::critical(nullptr, u"Velmo"_s, decision.message);
        }
        return decision.status;
    }

    WatcherEventLog::Show(engine, log);
    DialogPrompts prompts;
    CWatcherDlg window(engine.controller(), engine.settings(), prompts);
    prompts.setWindow(&window);
    QObject::connect(&window, &CWatcherDlg::notice, &window,
        [&log](const QString &text) { log.AddInformation(text); });
    // Asked once the event loop runs, so the later start that handed the
    // folder over is answered at once and the first pass does not wait.
    const QPointer<CWatcherDlg> asker(&window);
    engine.setDestinationAsker([asker](const QString &source) {
        QMetaObject::invokeMethod(
            asker,
            [asker, source] {
                if (asker)
                    asker->AddWatchDir(source);
            },
            Qt::QueuedConnection);
    });

    // Ending leaves every event loop, also that of a dialog still open, and
    // asks no window first: the user has answered already, or a signal
    // asked for the end.
    QApplication::setQuitOnLastWindowClosed(false);
    const auto end = [] { QCoreApplication::exit(0); };
    QObject::connect(&window, &CWatcherDlg::closing, qApp, end);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, end);

    engine.start();
    if (Settings::HideToTray.read(engine.settings()) == 1)
        window.hideToTray();
    else
        window.show();

    QApplication::exec();
    window.finish();
    return engine.finish();
}
