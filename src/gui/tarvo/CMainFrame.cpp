/*
 * Builds the main window around the panes the front end hands over: the extraction pane in the
 * middle, four docks, the File, Show, Control and Help menus, a toolbar and a tray menu. The
 * constructor's order matters, since the menus read the docks and the priority choice, and the
 * toolbar and tray menu reuse the commands the menus keep in Actions. updateCommandStates is the
 * one place that enables the queue commands and ticks the Show items; queue signals, each queue
 * command and every menu opening call it. Closing goes through closeEvent, which may ask, saves
 * the queue and the layout, then emits closing.
 */
#include "tarvo/CMainFrame.h"

#include "common/LogSink.h"
#include "common/Settings.h"
#include "common/Version.h"
#include "engine/TarvoEngine.h"
#include "extract/ExtractionQueue.h"
#include "extract/queuefile/QueueFiles.h"
#include "tarvo/PriorityChoice.h"
#include "widgets/AboutBox.h"
#include "widgets/ProgramIcon.h"
#include "widgets/DesktopNotifier.h"
#include "widgets/Prompts.h"
#include "widgets/TrayIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString ProgramName = u"Tarvo"_s;
const QString WindowTitle = u"Tarvo - - ::[ Automated unpacking ]:: - -"_s;
// Ten seconds for the tray balloon in Flash.
constexpr int BalloonTimeoutMs = 10000;

QString scanFolderHelp()
{
    return u"Use the filebrowser to find a folder. Rightclick it and choose:\n\n\t    \"Scan with "
           "Tarvo\"\n\nYou can also do this on everywhere in Explorer's browser"_s;
}

} // namespace

// The commands whose state follows the queue or the panes.
struct CMainFrame::Actions
{
    // Filled by buildMenus with the four dock items and by buildToolbar with the toolbar item.
    std::vector<std::pair<QAction *, QWidget *>> shown; // checked while the widget shows
    QMenu *showMenu = nullptr;
    QAction *settings = nullptr;
    QAction *resumeCommand = nullptr;
    QAction *pauseCommand = nullptr;
    QAction *abortCommand = nullptr;
    QAction *updateCheck = nullptr;
    QAction *about = nullptr;
};

// m_layout is built from the engine's settings before the docks exist; its restoreDocks runs only
// once all four docks are added.
CMainFrame::CMainFrame(
    TarvoEngine &engine, LogSink &log, Prompts &prompts, Panes panes, QWidget *parent)
    : QMainWindow(parent)
    , m_engine(engine)
    , m_log(log)
    , m_prompts(prompts)
    , m_layout(engine.settings())
    , m_actions(std::make_unique<Actions>())
{
    setObjectName(u"mainWindow"_s);
    setWindowTitle(WindowTitle);
    setAccessibleName(WindowTitle);
    setWindowIcon(programIcon(u"tarvo"_s));
    setMinimumSize(480, 360);

    // The extraction pane is the central widget, so it gets no dock and no Show item.
    setCentralWidget(panes.extraction);
    m_scanDock = addPane(panes.scan, u"Directory scanning"_s, u"scanDock"_s, Qt::TopDockWidgetArea);
    m_foundDock = addPane(panes.found, u"Found archives"_s, u"foundDock"_s, Qt::TopDockWidgetArea);
    m_fileBrowserDock = addPane(
        panes.fileBrowser, u"Filebrowser"_s, u"fileBrowserDock"_s, Qt::LeftDockWidgetArea);
    m_logDock = addPane(panes.log, u"Log"_s, u"logDock"_s, Qt::BottomDockWidgetArea);

    // Made before the menus and the toolbar, which take its menu actions and its box. buildMenus
    // must in turn run before buildToolbar and buildTrayMenu, which reuse its commands.
    m_priority = new PriorityChoice({ engine.settings(), engine.queue(), log }, *this);
    buildMenus();
    buildToolbar();
    buildTrayMenu();

    const ExtractionQueue &queue = engine.queue();
    // Any change in the queue re-checks which of Resume, Pause and Abort apply.
    connect(&queue, &ExtractionQueue::jobAdded, this, &CMainFrame::updateCommandStates);
    connect(&queue, &ExtractionQueue::jobRemoved, this, &CMainFrame::updateCommandStates);
    connect(&queue, &ExtractionQueue::jobStarted, this, &CMainFrame::updateCommandStates);
    connect(&queue, &ExtractionQueue::jobEnded, this, &CMainFrame::updateCommandStates);
    connect(&queue, &ExtractionQueue::queueWorkedOff, this, &CMainFrame::updateCommandStates);

    // The first start has no layout of its own yet: the panes get sizes
    // that leave the extraction list the most.
    if (!m_layout.restoreDocks(*this)) {
        // The file browser gets 280 pixels of width; the scan and log docks get 200 and 180 pixels
        // of height.
        resizeDocks({ m_fileBrowserDock }, { 280 }, Qt::Horizontal);
        resizeDocks({ m_scanDock, m_logDock }, { 200, 180 }, Qt::Vertical);
    }
    // Sets the commands once for the queue as it is now, before any queue signal comes.
    updateCommandStates();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::showPlaced()
{
    m_layout.showPlaced(*this);
}

QDockWidget *CMainFrame::addPane(
    QWidget *pane, const QString &title, const QString &objectName, Qt::DockWidgetArea area)
{
    auto *dock = new QDockWidget(title, this);
    // QMainWindow's saved state identifies docks by object name, so each dock needs its own.
    dock->setObjectName(objectName);
    dock->setAccessibleName(title);
    dock->setToolTip(title);
    // Every dock may be dragged to any edge, whatever area it starts in.
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setWidget(pane);
    addDockWidget(area, dock);
    return dock;
}

QAction *CMainFrame::addCommand(QMenu &menu, const QString &text, const QString &objectName)
{
    QAction *action = menu.addAction(text);
    action->setObjectName(objectName);
    return action;
}

void CMainFrame::buildMenus()
{
    Actions &actions = *m_actions;
    QStyle &look = *style();

    QMenu *file = menuBar()->addMenu(u"&File"_s);
    file->setObjectName(u"fileMenu"_s);
    QAction *scanFolder = addCommand(*file, u"&Scan folder..."_s, u"scanFolderAction"_s);
    scanFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    scanFolder->setIcon(
        QIcon::fromTheme(u"folder-open"_s, look.standardIcon(QStyle::SP_DirOpenIcon)));
    // Commands that open a box or dialog run from the event loop, not inside
    // the menu's or a screen reader's call, which would wait for the box.
    connect(scanFolder, &QAction::triggered, this, &CMainFrame::scanFolder, Qt::QueuedConnection);
    // Minimising opens no box, so this one runs directly.
    connect(addCommand(*file, u"&Minimize to tray"_s, u"minimizeToTrayAction"_s),
        &QAction::triggered, this, &CMainFrame::minimizeToTray);
    actions.settings = addCommand(*file, u"S&ettings"_s, u"settingsAction"_s);
    connect(actions.settings, &QAction::triggered, this, &CMainFrame::settingsRequested,
        Qt::QueuedConnection);
    file->addSeparator();
    QAction *exit = addCommand(*file, u"E&xit"_s, u"exitAction"_s);
    exit->setIcon(QIcon::fromTheme(u"application-exit"_s));
    // Queued like the other commands that may ask: close runs closeEvent, which can put a
    // question.
    connect(exit, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);

    QMenu *show = menuBar()->addMenu(u"&Show"_s);
    show->setObjectName(u"showMenu"_s);
    actions.showMenu = show;
    const std::pair<QString, QDockWidget *> paneItems[] = {
        { u"&Scan window"_s, m_scanDock },
        { u"&Found window"_s, m_foundDock },
        { u"&Log window"_s, m_logDock },
        { u"&Filebrowser window"_s, m_fileBrowserDock },
    };
    for (const auto &[text, dock] : paneItems) {
        // The item's name follows its dock's, so "scanDock" gives "scanDockAction".
        QAction *item = addCommand(*show, text, dock->objectName() + u"Action"_s);
        item->setCheckable(true);
        // Toggles by the dock's own state, not the item's tick, and the dock is the receiver, so
        // the connection ends with the dock. The call afterwards puts the tick right again.
        connect(item, &QAction::triggered, dock, [this, dock] {
            dock->setVisible(dock->isHidden());
            updateCommandStates();
        });
        actions.shown.emplace_back(item, dock);
    }

    QMenu *control = menuBar()->addMenu(u"&Control"_s);
    control->setObjectName(u"controlMenu"_s);
    ExtractionQueue &queue = m_engine.queue();
    // "Start paused" clears the pause; updateCommandStates enables it only while the queue is
    // paused.
    actions.resumeCommand = addCommand(*control, u"Start paused"_s, u"resumeAction"_s);
    actions.resumeCommand->setIcon(look.standardIcon(QStyle::SP_MediaPlay));
    actions.pauseCommand = addCommand(*control, u"Pause current"_s, u"pauseAction"_s);
    actions.pauseCommand->setIcon(look.standardIcon(QStyle::SP_MediaPause));
    actions.abortCommand = addCommand(*control, u"Abort current"_s, u"abortCurrentAction"_s);
    actions.abortCommand->setIcon(look.standardIcon(QStyle::SP_MediaStop));
    // Each queue command refreshes the states at once instead of waiting for a queue signal.
    connect(actions.resumeCommand, &QAction::triggered, this, [this, &queue] {
        queue.SetPaused(false);
        updateCommandStates();
    });
    connect(actions.pauseCommand, &QAction::triggered, this, [this, &queue] {
        queue.SetPaused(true);
        updateCommandStates();
    });
    connect(actions.abortCommand, &QAction::triggered, this, [this, &queue] {
        queue.AbortCurrent();
        updateCommandStates();
    });
    control->addSeparator();
    auto *priorities = new QActionGroup(control);
    // ExclusiveOptional allows at most one checked priority item, and also none.
    priorities->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *item : m_priority->menuActions())
        control->addAction(priorities->addAction(item));
    control->addSeparator();
    connect(addCommand(*control, u"Load queue"_s, u"loadQueueAction"_s), &QAction::triggered, this,
        &CMainFrame::loadQueueRequested, Qt::QueuedConnection);
    // Saving opens no box, so it runs directly; loading is queued through loadQueueRequested.
    connect(addCommand(*control, u"Save queue"_s, u"saveQueueAction"_s), &QAction::triggered, this,
        [this] { m_engine.queueFiles().SaveQueue(); });

    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    help->setObjectName(u"helpMenu"_s);
    actions.updateCheck = addCommand(*help, u"Check for updates"_s, u"updateCheckAction"_s);
    actions.updateCheck->setIcon(
        QIcon::fromTheme(u"system-software-update"_s, look.standardIcon(QStyle::SP_BrowserReload)));
    connect(actions.updateCheck, &QAction::triggered, this, &CMainFrame::updateCheckRequested);
    help->addSeparator();
    actions.about = addCommand(*help, u"&About Tarvo..."_s, u"aboutAction"_s);
    actions.about->setIcon(
        QIcon::fromTheme(u"help-about"_s, look.standardIcon(QStyle::SP_MessageBoxInformation)));
    connect(actions.about, &QAction::triggered, this, &CMainFrame::showAbout, Qt::QueuedConnection);

    // Refreshed as each menu opens, which also catches a dock closed by its own title-bar button,
    // a change no Show item saw.
    for (QMenu *menu : { file, show, control, help })
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
}

void CMainFrame::buildToolbar()
{
    m_toolbar = new QToolBar(u"Tarvo toolbar"_s, this);
    m_toolbar->setObjectName(u"tarvoToolbar"_s);
    m_toolbar->setAccessibleName(m_toolbar->windowTitle());
    m_toolbar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    auto *title = new QLabel(u"Tarvo controlcenter:"_s, m_toolbar);
    title->setObjectName(u"controlCenterLabel"_s);
    auto *priorityLabel = new QLabel(u"Thread priority:"_s, m_toolbar);
    priorityLabel->setObjectName(u"priorityLabel"_s);
    // Links the label to the priority box it names.
    priorityLabel->setBuddy(&m_priority->box());
    // The toolbar's own font where the desktop has it, the desktop's otherwise.
    const QString toolbarFont = u"Verdana"_s;
    if (QFontDatabase::hasFamily(toolbarFont)) {
        const QFont font(toolbarFont, 8);
        for (QWidget *control :
            { static_cast<QWidget *>(title), static_cast<QWidget *>(priorityLabel),
                static_cast<QWidget *>(&m_priority->box()) })
            control->setFont(font);
    }

    m_toolbar->addWidget(title);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_actions->resumeCommand);
    m_toolbar->addAction(m_actions->pauseCommand);
    m_toolbar->addAction(m_actions->abortCommand);
    m_toolbar->addSeparator();
    m_toolbar->addWidget(priorityLabel);
    m_toolbar->addWidget(&m_priority->box());
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_actions->updateCheck);
    m_toolbar->addAction(m_actions->about);
    // Qt's button for the commands that do not fit has no name of its own.
    if (auto *more = m_toolbar->findChild<QWidget *>(u"qt_toolbar_ext_button"_s))
        more->setAccessibleName(u"More toolbar commands"_s);

    // Added last to the Show menu and tracked like the docks, so updateCommandStates ticks it the
    // same way.
    QAction *toolbarItem = addCommand(*m_actions->showMenu, u"Toolbar"_s, u"toolbarAction"_s);
    toolbarItem->setCheckable(true);
    connect(toolbarItem, &QAction::triggered, this, [this] {
        m_toolbar->setVisible(m_toolbar->isHidden());
        updateCommandStates();
    });
    m_actions->shown.emplace_back(toolbarItem, m_toolbar);
}

// The tray's menu repeats the window's commands under its own texts;
// "Show tarvo" is its default, run when the icon is activated.
void CMainFrame::buildTrayMenu()
{
    Actions &actions = *m_actions;
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(u"trayMenu"_s);
    // Each follows its command's state.
    const auto repeat = [this](const QString &text, const QString &objectName, QAction *command) {
        QAction *item = addCommand(*m_trayMenu, text, objectName);
        item->setEnabled(command->isEnabled());
        // The start value is copied first, since enabledChanged only reports later changes.
        connect(command, &QAction::enabledChanged, item, &QAction::setEnabled);
        // trigger runs the window's own command with its queued or direct connection, so the tray
        // and the window behave alike.
        connect(item, &QAction::triggered, command, &QAction::trigger);
    };
    repeat(u"Resume"_s, u"trayResumeAction"_s, actions.resumeCommand);
    repeat(u"Pause"_s, u"trayPauseAction"_s, actions.pauseCommand);
    repeat(u"Abort current"_s, u"trayAbortCurrentAction"_s, actions.abortCommand);
    repeat(u"Settings"_s, u"traySettingsAction"_s, actions.settings);
    // Not a repeat of any window command; it sits between Settings and Check for update.
    QAction *showWindow = addCommand(*m_trayMenu, u"Show tarvo"_s, u"trayShowAction"_s);
    repeat(u"Check for update"_s, u"trayUpdateCheckAction"_s, actions.updateCheck);
    repeat(u"About Tarvo"_s, u"trayAboutAction"_s, actions.about);
    m_trayMenu->addSeparator();
    QAction *quit = addCommand(*m_trayMenu, u"Quit"_s, u"trayQuitAction"_s);
    connect(m_trayMenu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);

    m_tray = new TrayIcon(*this, windowIcon(), u"Tarvo!"_s, *m_trayMenu, *showWindow);
    m_notifier = new DesktopNotifier(ProgramName, u"tarvo"_s, this);
    m_notifier->setObjectName(u"desktopNotifier"_s);
    connect(showWindow, &QAction::triggered, m_tray, &TrayIcon::restore);
    // Quit goes through quitAtOnce rather than close, so closeEvent skips the question.
    connect(quit, &QAction::triggered, this, &CMainFrame::quitAtOnce);
}

void CMainFrame::updateCommandStates()
{
    const ExtractionQueue &queue = m_engine.queue();
    const bool extracting = queue.IsExtracting();
    const bool paused = queue.IsPaused();
    // Resume is enabled only while paused, Pause only while extracting and not paused, and Abort
    // while extracting. A paused queue with nothing running leaves only Resume on.
    m_actions->resumeCommand->setEnabled(paused);
    m_actions->pauseCommand->setEnabled(extracting && !paused);
    m_actions->abortCommand->setEnabled(extracting);
    for (const auto &[action, widget] : m_actions->shown)
        action->setChecked(!widget->isHidden());
}

void CMainFrame::scanFolder()
{
    // The help text points at the file browser, so its dock is shown and the window raised before
    // the box opens.
    if (m_fileBrowserDock->isHidden())
        m_fileBrowserDock->show();
    Raise();
    m_prompts.inform(scanFolderHelp(), ProgramName);
}

void CMainFrame::minimizeToTray()
{
    // A false return means there is no tray; the note goes to the log, not to a box.
    if (!m_tray->minimizeToTray())
        m_log.AddInformation(u"The desktop has no notification area: Tarvo is minimised to the "
                             "taskbar instead"_s);
}

void CMainFrame::showAbout()
{
    // qVersion gives the Qt version the program runs with, filled in for %1.
    const AboutBox::Program tarvo { ProgramName, QString(),
        u"Tarvo unpacks RAR sets with the UnRAR library and ZIP archives with libzip; its "
        "windows are drawn with Qt %1. It comes without any warranty: keep copies of what "
        "you cannot download again."_s.arg(QString::fromLatin1(qVersion())) };
    auto *about = new AboutBox(tarvo, ProgramVersion(), windowIcon(), this);
    // open() is window-modal and returns at once; WA_DeleteOnClose frees the box when it closes.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void CMainFrame::quitAtOnce()
{
    // Set before close so closeEvent skips confirmClose.
    m_quitting = true;
    close();
}

void CMainFrame::Flash()
{
    // alert marks the window for attention when it is not the active one.
    QApplication::alert(this);
    const QString finished = u"Extraction is finished, queue empty!"_s;
    m_tray->showMessage(ProgramName, finished, BalloonTimeoutMs);
    m_notifier->notify(ProgramName, finished);
}

void CMainFrame::ToFront()
{
    // Clears only the minimised bit, so Minimized|Maximized becomes Maximized and a maximised
    // window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    Raise();
}

void CMainFrame::Raise()
{
    if (!isVisible())
        return;
    // activateWindow gives the window keyboard focus as well as raising it.
    raise();
    activateWindow();
}

bool CMainFrame::confirmClose()
{
    const SettingsStore &settings = m_engine.settings();
    // Asks only at level 1 or above and only while extracting; at level 0, or with nothing
    // running, the window closes unasked. A No returns before the auto-save, so the queue is not
    // saved either.
    if (Settings::ConfirmationLevel.read(settings) >= 1 && m_engine.queue().IsExtracting()
        && !m_prompts.askYesNo(
            u"There is a extraction in progress, do you want to quit?"_s, u"Tarvo - Quit now?"_s))
        return false;
    // Asked for on its own: the queue is kept whatever the confirmation level.
    if (Settings::AutoSaveOnExit.read(settings) == 1)
        m_engine.queueFiles().SaveQueue();
    return true;
}

// The tray's "Quit" closes without the question and without saving the
// queue; the layout is kept either way.
void CMainFrame::closeEvent(QCloseEvent *event)
{
    // m_quitting skips confirmClose entirely. An ignored event keeps the window open with nothing
    // saved.
    if (!m_quitting && !confirmClose()) {
        event->ignore();
        return;
    }
    // The layout is saved before the event is accepted, and closing follows, so the engine stops
    // only once the window is really going.
    m_layout.save(*this);
    event->accept();
    Q_EMIT closing();
}
