/*
 * Runs Tarvo with its main window. It builds the engine and, when becomeFirst says this process is
 * not to run as the main instance, returns that status at once. Otherwise it attaches the engine
 * to a log pane, prompts, a password dialog provider and a window relay before the frame exists,
 * then points them at the frame once it is built. The frame's requests are wired to the engine and
 * to dialogs: settings, queue loading, update checks, closing and termination signals. Everything
 * lives on run()'s stack, so the event loop ends before engine.finish runs and before the window
 * and prompts are destroyed.
 */
#include "tarvo/DesktopTarvo.h"

#include "common/LogFile.h"
#include "common/Settings.h"
#include "extract/ExtractionQueue.h"
#include "platform/TerminationSignals.h"
#include "tarvo/CExtract.h"
#include "tarvo/CFileBrowser.h"
#include "tarvo/CFound.h"
#include "tarvo/CLog.h"
#include "tarvo/CMainFrame.h"
#include "tarvo/CQueueSelectDlg.h"
#include "tarvo/CScan.h"
#include "tarvo/CSettingsDlg.h"
#include "tarvo/DialogPasswordProvider.h"
#include "tarvo/MainWindowRelay.h"
#include "tarvo/WebUpdateNotice.h"
#include "update/UpdateCheck.h"
#include "widgets/DialogPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

DesktopTarvo::DesktopTarvo(TarvoEngine::Options options)
    : m_options(std::move(options))
{ }

int DesktopTarvo::run()
{
    // Read here because m_options is moved into the engine on the next line.
    const bool toTray = m_options.toTray;
    TarvoEngine engine(std::move(m_options));
    // A value here means this process does not go on: its status is the exit status, and a
    // non-empty error is written to stderr and also shown in a message box.
    if (const std::optional<TarvoEngine::LaterStart> later = engine.becomeFirst()) {
        if (!later->error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(later->error));
            QMessageBox::critical(nullptr, u"Tarvo"_s, later->error);
        }
        return later->status;
    }

    // The window owns the panes; the log pane is the engine's log sink, so
    // the window lives until the engine has finished.
    auto *log = new CLog(LogFile::instance());
    DialogPrompts prompts;
    MainWindowRelay window;
    // Made without a window; setWindow gives it the frame once the frame exists.
    DialogPasswordProvider passwords(nullptr);
    // The sinks are handed over now, before the frame exists; until setTarget below, the relay
    // drops what the engine asks of the window.
    engine.attach({ *log, prompts, &passwords, window, TarvoEngine::Finds::ToFoundList });

    ConfirmedCommands &commands = engine.commands();
    auto *browser = new CFileBrowser(commands);
    QObject::connect(browser, &CFileBrowser::problem, browser,
        [log](const QString &text) { log->AddError(text); });
    // The panes are created with new and handed to the frame, which owns them.
    CMainFrame frame(engine, *log, prompts,
        { new CScan(engine.scans(), commands), new CFound(engine.foundList(), commands, prompts),
            browser, log, new CExtract(engine.queue(), commands) });
    frame.setWindowTitle(u"Tarvo - - ::[ Automated unpacking ]:: - -"_s);
    window.setTarget(&frame);
    prompts.setWindow(&frame);
    passwords.setWindow(&frame);
    UpdateCheck updates(engine.settings());
    const WebUpdateNotice updateNotice(updates, prompts, engine.settings().filePath());
    QObject::connect(&frame, &CMainFrame::updateCheckRequested, &updates,
        [&updates] { updates.CheckForUpdates(UpdateCheck::Trigger::User); });

    // Closing the last window does not end the loop; only the frame's closing signal or a
    // termination signal quits.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&frame, &CMainFrame::closing, qApp, &QCoreApplication::quit);
    QObject::connect(&frame, &CMainFrame::loadQueueRequested, &frame, [&] {
        CQueueSelectDlg::ShowQueueSelection(
            engine.queueFiles(), engine.settings(), prompts, &frame);
    });
    // One settings page at a time; the tray menu can ask again while it is open.
    QPointer<CSettingsDlg> settingsPage;
    // The lambda captures run()'s locals by reference, which is valid because they outlive the
    // event loop. The page and its prompts are locals of one request: exec() blocks in a nested
    // loop, and a request that arrives meanwhile only raises the open page. When the page is
    // destroyed, the QPointer becomes null, so the next request builds a new page.
    QObject::connect(&frame, &CMainFrame::settingsRequested, &frame, [&] {
        if (settingsPage) {
            settingsPage->raise();
            settingsPage->activateWindow();
            return;
        }
        DialogPrompts pagePrompts;
        CSettingsDlg page(engine.settings(), *log, pagePrompts, &frame);
        pagePrompts.setWindow(&page);
        settingsPage = &page;
        page.exec();
    });
    TerminationSignals termination;
    bool terminated = false;
    // terminated tells engine.finish whether the loop ended on a signal or because the window
    // closed.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, [&terminated] {
        terminated = true;
        QCoreApplication::quit();
    });

    CQueueSelectDlg::ShowAtStartup(engine.queueFiles(), engine.settings(), prompts, &frame);
    engine.start();
    // Only the stored value 1 turns on the check at startup.
    if (Settings::CheckUpdateAtStartup.read(engine.settings()) == 1)
        updates.CheckForUpdates(UpdateCheck::Trigger::AtStartup);
    // When started to the tray, the frame is not shown here, but the event loop still runs.
    if (!toTray)
        frame.showPlaced();

    // finish runs after the loop has ended, while the window, the log pane and the prompts still
    // exist.
    QApplication::exec();
    return engine.finish(terminated);
}
