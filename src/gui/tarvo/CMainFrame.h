#pragma once

#include "common/MainWindowSignals.h"
#include "tarvo/WindowLayout.h"

#include <QMainWindow>

#include <memory>

class LogSink;
class PriorityChoice;
class Prompts;
class QAction;
class QDockWidget;
class QMenu;
class QToolBar;
class TarvoEngine;
class DesktopNotifier;
class TrayIcon;

// Tarvo's main window: the extraction list in the middle, the scan, found,
// file-browser and log panes docked around it, the menus and the toolbar
// that control the queue, and the notification-area icon. It routes the
// user's commands to the engine, which it takes attached, and keeps its
// layout between runs.
class CMainFrame final : public QMainWindow, public MainWindowSignals
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainFrame)

public:
    // Built by the front end; the window only places them.
    struct Panes
    {
        QWidget *scan;
        QWidget *found;
        QWidget *fileBrowser;
        QWidget *log;
        QWidget *extraction;
    };

    CMainFrame(TarvoEngine &engine, LogSink &log, Prompts &prompts, Panes panes,
        QWidget *parent = nullptr);
    ~CMainFrame() override;

    TrayIcon &tray() const { return *m_tray; }

    // Shown at start-up where it was last, or maximised the first time.
    void showPlaced();

    // Asks the desktop for attention and, while the window sits in the
    // notification area, shows the "queue empty" balloon.
    void Flash() override;
    // Shows the window, also one started hidden, and brings it forward.
    void ToFront() override;
    // Brings the window forward; a hidden one stays hidden.
    void Raise() override;

Q_SIGNALS:
    void loadQueueRequested();
    void settingsRequested();
    void updateCheckRequested();
    // The window closes for good: the front end stops the engine now.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Actions;

    QDockWidget *addPane(
        QWidget *pane, const QString &title, const QString &objectName, Qt::DockWidgetArea area);
    QAction *addCommand(QMenu &menu, const QString &text, const QString &objectName);
    void buildMenus();
    void buildToolbar();
    void buildTrayMenu();
    void updateCommandStates();

    void scanFolder();
    void minimizeToTray();
    void showAbout();
    void quitAtOnce();
    // The close question; false when the user stays.
    bool confirmClose();

    TarvoEngine &m_engine;
    LogSink &m_log;
    Prompts &m_prompts;
    WindowLayout m_layout;
    std::unique_ptr<Actions> m_actions;
    QDockWidget *m_scanDock;
    QDockWidget *m_foundDock;
    QDockWidget *m_fileBrowserDock;
    QDockWidget *m_logDock;
    QToolBar *m_toolbar = nullptr;
    PriorityChoice *m_priority = nullptr;
    QMenu *m_trayMenu = nullptr;
    TrayIcon *m_tray = nullptr;
    DesktopNotifier *m_notifier = nullptr;
    bool m_quitting = false;
};
