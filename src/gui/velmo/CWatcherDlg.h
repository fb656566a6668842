#pragma once

#include "watch/WatchListModel.h"
#include "widgets/CellsProxy.h"

#include <QMainWindow>
#include <QPointer>

class CheckListView;
class CWatcherSettingsDlg;
class Prompts;
class QAction;
class QLineEdit;
class QMenu;
class QProgressBar;
class SettingsStore;
class DesktopNotifier;
class TrayIcon;
class WatcherController;

// Velmo's window: the watched folders with their progress, the command run
// after every complete set, the countdown to the next pass and the state of
// the running one. Its commands go to the watcher; it can hide in the
// notification area.
class CWatcherDlg final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CWatcherDlg)

public:
    CWatcherDlg(WatcherController &controller, const SettingsStore &settings, Prompts &prompts,
        QWidget *parent = nullptr);
    ~CWatcherDlg() override;

    TrayIcon &tray() const { return *m_tray; }

    // Asks for a folder to watch, then for its destination.
    void AddWatchDir();
    // A folder to watch that came without a destination: asks for that.
    void AddWatchDir(const QString &source);
    void RemoveWatchDir();
    // Into the notification area; where the desktop has none the window is
    // only minimised, and says so.
    void hideToTray();
    // Stops the pass and keeps the watch list and the post-execution
    // command for the next start.
    void finish();

Q_SIGNALS:
    // The user quit: the front end ends the program.
    void closing();
    // Something the user should know that no box asks about.
    void notice(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildControls();
    void buildMenus();
    void buildTrayMenu();
    QAction *addCommand(QMenu &menu, const QString &text, const QString &objectName);
    void choosePostExecution();
    void openSettings();
    void showAbout();
    void includeClicked(const QModelIndex &index, bool ticked);
    void saveFailed();
    // The quit question; false when the user keeps Velmo running.
    bool confirmQuit();

    WatcherController &m_controller;
    const SettingsStore &m_settings;
    Prompts &m_prompts;
    WatchListModel m_model;
    CellsProxy m_cells;
    CheckListView *m_view = nullptr;
    QLineEdit *m_postExecution = nullptr;
    QLineEdit *m_countdown = nullptr;
    QLineEdit *m_status = nullptr;
    QProgressBar *m_fileProgress = nullptr;
    QAction *m_addDirectory = nullptr;
    QAction *m_forceStart = nullptr;
    QAction *m_forceStop = nullptr;
    QAction *m_settingsCommand = nullptr;
    QAction *m_quit = nullptr;
    QMenu *m_trayMenu = nullptr;
    TrayIcon *m_tray = nullptr;
    DesktopNotifier *m_notifier = nullptr;
    QPointer<CWatcherSettingsDlg> m_settingsDialog;
    bool m_finished = false;
};
