/*
 * Builds Velmo's main window: the watched folders, shown through a CellsProxy over a model of the
 * controller, with read-only fields that the controller's signals keep current, plus menus and a
 * tray menu that repeats them. User commands either go straight to the WatcherController or ask
 * through Prompts first; commands that open a box are queued so they run from the event loop. The
 * constructor must build the controls, then the menus, then the tray menu, because each step uses
 * members the one before it creates. Every way of closing runs through closeEvent, which asks
 * confirmQuit and then calls finish, which stops the watcher and stores the post-execution command
 * only once.
 */
#include "velmo/CWatcherDlg.h"

#include "common/Settings.h"
#include "common/Version.h"
#include "velmo/CWatcherSettingsDlg.h"
#include "watch/WatcherController.h"
#include "widgets/AboutBox.h"
#include "widgets/CheckHeaderView.h"
#include "widgets/CheckListView.h"
#include "widgets/DesktopNotifier.h"
#include "widgets/DialogButton.h"
#include "widgets/ProgramIcon.h"
#include "widgets/ProgressDelegate.h"
#include "widgets/Prompts.h"
#include "widgets/TrayIcon.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used as the window title, the accessible name, the notifier's name, the title of each completion
// notice and the about box's name.
const QString ProgramName = u"Velmo"_s;
// Boxes that name no caption of their own carry the shared program title.
const QString BoxCaption = u"Tarvo"_s;
const QString SourcePrompt
    = u"Please choose source directory\n(This is where you want to put the watchdog)"_s;
const QString DestinationPrompt
    = u"Please choose destination directory\n(This is you want everything to be unpacked)"_s;
// It is shown as plain text and never passed to arg(), so %1, %2 and %3 appear literally for the
// user to type into the command.
const QString Explanation
    = u"Post execution is used so you're able to run a owndefined program just after  it "
      "detected as finished\n%1 = Directory, %2 = Directory+sfv-file, %3 = Directory+first "
      "rar-file"_s;

// A dialog's title is one line.
QString titleOf(const QString &prompt)
{
    // Works on a copy so the shared prompt keeps its line break; the prompt's first and second
    // lines come out joined by a space.
    return QString(prompt).replace(u'\n', u' ');
}

QString withoutMnemonic(QString text)
{
    // Drops every '&', so "P&ost execution:" becomes "Post execution:", which a screen reader can
    // say.
    return text.remove(u'&');
}

// A field and its label, which names it for screen readers.
QLabel *labelFor(QWidget &field, const QString &text, const QString &objectName)
{
    // The field must already have its parent, since the label is created under the field's parent
    // widget.
    auto *label = new QLabel(text, field.parentWidget());
    label->setObjectName(objectName);
    // The buddy lets the label's mnemonic, such as Alt+O for "P&ost execution:", move focus to the
    // field.
    label->setBuddy(&field);
    field.setAccessibleName(withoutMnemonic(text));
    return label;
}

// Used for the countdown and status fields, which only the controller's signals fill.
QLineEdit *readOnlyField(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    return field;
}

} // namespace

// m_cells is built over m_model, which works because m_model is declared first in the header and
// is therefore constructed first.
CWatcherDlg::CWatcherDlg(
    WatcherController &controller, const SettingsStore &settings, Prompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_controller(controller)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_model(controller)
    , m_cells(m_model)
{
    setObjectName(u"watcherWindow"_s);
    setWindowTitle(ProgramName);
    setAccessibleName(ProgramName);
    setWindowIcon(programIcon(u"velmo"_s));

    // buildControls creates m_postExecution, m_countdown, m_status and m_fileProgress, which the
    // code below uses; buildTrayMenu repeats actions that buildMenus creates.
    setCentralWidget(buildControls());
    buildMenus();
    buildTrayMenu();

    // Escape quits, with the question; Enter does nothing.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(u"escapeShortcut"_s);
    // close() goes through closeEvent, so Escape also asks the quit question.
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The stored command is set before textChanged is connected, so it is passed to the controller
    // explicitly on the next line.
    m_postExecution->setText(Settings::PostExecution.read(m_settings));
    m_controller.setPostExecution(m_postExecution->text());
    connect(m_postExecution, &QLineEdit::textChanged, this,
        [this](const QString &command) { m_controller.setPostExecution(command); });
    // The current values are read once here; the signals connected below carry every later change.
    m_countdown->setText(m_controller.countdownText());
    m_status->setText(m_controller.status());
    connect(&m_controller, &WatcherController::countdownChanged, m_countdown, &QLineEdit::setText);
    connect(&m_controller, &WatcherController::statusChanged, m_status, &QLineEdit::setText);
    connect(
        &m_controller, &WatcherController::fileProgress, m_fileProgress, &QProgressBar::setValue);
    m_notifier = new DesktopNotifier(ProgramName, u"velmo"_s, this);
    m_notifier->setObjectName(u"desktopNotifier"_s);
    connect(
        &m_controller, &WatcherController::setComplete, m_notifier, [this](const QString &sfvPath) {
            // Only the file name is shown, so a set finished at "/data/set/x.sfv" is announced as
            // "Set complete: x.sfv".
            m_notifier->notify(
                ProgramName, u"Set complete: %1"_s.arg(QFileInfo(sfvPath).fileName()));
        });
    resize(640, 420);
}

CWatcherDlg::~CWatcherDlg() = default;

QWidget *CWatcherDlg::buildControls()
{
    auto *controls = new QWidget(this);

    // The view selects rows by IdRole, so selectedIds gives stable ids that RemoveWatchDir later
    // looks up.
    m_view = new CheckListView(m_cells, WatchListModel::IdRole, {}, controls);
    m_view->setObjectName(u"watchView"_s);
    m_view->setAccessibleName(u"Watched directories"_s);
    m_view->checkHeader().setObjectName(u"watchHeader"_s);
    m_view->checkHeader().setAccessibleName(u"Columns of the watched directories"_s);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cells.setCheckColumns({ WatchListModel::IncludeColumn });
    m_cells.setUntrustedColumns(
        { WatchListModel::SourceColumn, WatchListModel::DestinationColumn });
    m_cells.setProgressColumn(WatchListModel::ProgressColumn);
    m_view->setItemDelegateForColumn(WatchListModel::ProgressColumn, new ProgressDelegate(m_view));
    // The Include column is as wide as its header text plus 24 pixels of room for the box.
    const int includeWidth = m_view->fontMetrics().horizontalAdvance(u"Include"_s) + 24;
    m_view->setColumnShares(
        { { WatchListModel::IncludeColumn, includeWidth, 0 },
            { WatchListModel::SourceColumn, 0, 2 }, { WatchListModel::DestinationColumn, 0, 2 },
            { WatchListModel::ProgressColumn, 90, 0 } },
        false);
    // Each click on an include box is checked against the model afterwards to see whether the
    // controller kept it.
    connect(&m_cells, &CellsProxy::boxClicked, this, &CWatcherDlg::includeClicked);

    auto *explanation = new QLabel(Explanation, controls);
    explanation->setObjectName(u"explanationLabel"_s);
    // Plain text keeps the '%' placeholders and line breaks from being read as rich text.
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    explanation->setAccessibleName(Explanation);

    m_postExecution = new QLineEdit(controls);
    m_postExecution->setObjectName(u"postExecutionEdit"_s);
    auto *choose = namedButton(u"..."_s, u"chooseProgramButton"_s, controls);
    choose->setAccessibleName(u"..."_s);
    choose->setAccessibleDescription(u"Choose the program run after a complete set"_s);
    connect(choose, &QPushButton::clicked, this, &CWatcherDlg::choosePostExecution,
        Qt::QueuedConnection);

    m_countdown = readOnlyField(u"countdownField"_s, controls);
    m_status = readOnlyField(u"statusField"_s, controls);
    auto *pause = namedButton(u"P"_s, u"pauseButton"_s, controls);
    const QString pauseTip = u"Pause / unpause the countdown"_s;
    pause->setToolTip(pauseTip);
    pause->setAccessibleDescription(pauseTip);
    // Keeps the pause button as narrow as two "P" characters plus a margin.
    pause->setMaximumWidth(pause->fontMetrics().horizontalAdvance(u"PP"_s) + 24);
    connect(pause, &QPushButton::clicked, &m_controller, &WatcherController::togglePause);

    m_fileProgress = new QProgressBar(controls);
    m_fileProgress->setObjectName(u"fileProgressBar"_s);
    // The controller's fileProgress values are percentages.
    m_fileProgress->setRange(0, 100);
    m_fileProgress->setValue(0);

    // Row 0 holds the command and its chooser across columns 1 to 4; row 1 holds countdown, pause
    // and status; row 2 holds the progress bar across columns 1 to 4. Stretching columns 1 and 4
    // makes the countdown and status fields grow equally.
    auto *fields = new QGridLayout;
    fields->addWidget(
        labelFor(*m_postExecution, u"P&ost execution:"_s, u"postExecutionLabel"_s), 0, 0);
    auto *postExecutionRow = new QHBoxLayout;
    postExecutionRow->addWidget(m_postExecution, 1);
    postExecutionRow->addWidget(choose);
    fields->addLayout(postExecutionRow, 0, 1, 1, 4);
    fields->addWidget(labelFor(*m_countdown, u"Next rescan:"_s, u"countdownLabel"_s), 1, 0);
    fields->addWidget(m_countdown, 1, 1);
    fields->addWidget(pause, 1, 2);
    fields->addWidget(labelFor(*m_status, u"Scanthread status:"_s, u"statusLabel"_s), 1, 3);
    fields->addWidget(m_status, 1, 4);
    fields->addWidget(
        labelFor(*m_fileProgress, u"SFV check in current directory:"_s, u"fileProgressLabel"_s), 2,
        0);
    fields->addWidget(m_fileProgress, 2, 1, 1, 4);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);

    auto *add = namedButton(u"&Add directory"_s, u"addDirectoryButton"_s, controls);
    auto *remove = namedButton(u"&Remove"_s, u"removeButton"_s, controls);
    auto *hide = namedButton(u"&Hide"_s, u"hideButton"_s, controls);
    auto *quit = namedButton(u"&Quit"_s, u"quitButton"_s, controls);
    // Buttons and commands that open a box or dialog act from the event loop,
    // so a screen reader's press returns at once.
    connect(
        add, &QPushButton::clicked, this, [this] { AddWatchDir(); }, Qt::QueuedConnection);
    connect(
        remove, &QPushButton::clicked, this, &CWatcherDlg::RemoveWatchDir, Qt::QueuedConnection);
    // Hiding opens no box, so it runs at once.
    connect(hide, &QPushButton::clicked, this, &CWatcherDlg::hideToTray);
    // The queued close reaches closeEvent, so the quit question is asked.
    connect(quit, &QPushButton::clicked, this, &QWidget::close, Qt::QueuedConnection);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(hide);
    buttons->addWidget(quit);

    auto *layout = new QVBoxLayout(controls);
    layout->addWidget(m_view, 1);
    layout->addWidget(explanation);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    return controls;
}

// Gives each command an object name; the tray copies get object names of their own.
QAction *CWatcherDlg::addCommand(QMenu &menu, const QString &text, const QString &objectName)
{
    QAction *action = menu.addAction(text);
    action->setObjectName(objectName);
    return action;
}

void CWatcherDlg::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"&File"_s);
    file->setObjectName(u"fileMenu"_s);
    // Kept in members because buildTrayMenu repeats these actions.
    m_addDirectory = addCommand(*file, u"&Add directory"_s, u"addDirectoryAction"_s);
    // fromTheme falls back to the style's standard icon when the desktop theme has no
    // "folder-new".
    m_addDirectory->setIcon(
        QIcon::fromTheme(u"folder-new"_s, style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
    connect(
        m_addDirectory, &QAction::triggered, this, [this] { AddWatchDir(); }, Qt::QueuedConnection);
    file->addSeparator();
    m_forceStart = addCommand(*file, u"Force &start scan"_s, u"forceStartAction"_s);
    m_forceStart->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    // Starting and stopping open nothing, so they are connected directly, not queued.
    connect(m_forceStart, &QAction::triggered, &m_controller, &WatcherController::forceStart);
    m_forceStop = addCommand(*file, u"Force st&op scan"_s, u"forceStopAction"_s);
    m_forceStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    connect(m_forceStop, &QAction::triggered, &m_controller, &WatcherController::forceStop);
    file->addSeparator();
    m_settingsCommand = addCommand(*file, u"S&ettings"_s, u"settingsAction"_s);
    connect(m_settingsCommand, &QAction::triggered, this, &CWatcherDlg::openSettings,
        Qt::QueuedConnection);
    file->addSeparator();
    m_quit = addCommand(*file, u"&Quit"_s, u"quitAction"_s);
    m_quit->setIcon(QIcon::fromTheme(u"application-exit"_s));
    connect(m_quit, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);

    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    help->setObjectName(u"helpMenu"_s);
    QAction *about = addCommand(*help, u"&About Velmo"_s, u"aboutAction"_s);
    about->setIcon(
        QIcon::fromTheme(u"help-about"_s, style()->standardIcon(QStyle::SP_MessageBoxInformation)));
    connect(about, &QAction::triggered, this, &CWatcherDlg::showAbout, Qt::QueuedConnection);
}

// The tray's menu repeats the window's commands; "Show window" is its
// default, run when the icon is activated.
void CWatcherDlg::buildTrayMenu()
{
    // Parented to the window, so it is deleted with the window.
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(u"trayMenu"_s);
    QAction *showWindow = addCommand(*m_trayMenu, u"Show window"_s, u"trayShowAction"_s);
    // Each copy drops mnemonics ("&Add directory" becomes "Add directory"), follows the window
    // action's enabled state now and on every change, and triggers that action, so the same queued
    // handlers run from either menu.
    const auto repeat = [this](const QString &objectName, QAction *command) {
        QAction *item = addCommand(*m_trayMenu, withoutMnemonic(command->text()), objectName);
        item->setEnabled(command->isEnabled());
        connect(command, &QAction::enabledChanged, item, &QAction::setEnabled);
        connect(item, &QAction::triggered, command, &QAction::trigger);
    };
    repeat(u"trayAddDirectoryAction"_s, m_addDirectory);
    m_trayMenu->addSeparator();
    repeat(u"trayForceStartAction"_s, m_forceStart);
    repeat(u"trayForceStopAction"_s, m_forceStop);
    m_trayMenu->addSeparator();
    repeat(u"traySettingsAction"_s, m_settingsCommand);
    m_trayMenu->addSeparator();
    repeat(u"trayQuitAction"_s, m_quit);

    // showWindow is given as the tray's default action.
    m_tray = new TrayIcon(*this, windowIcon(), u"This is a Tray Icon - Right click on me!"_s,
        *m_trayMenu, *showWindow);
    connect(showWindow, &QAction::triggered, m_tray, &TrayIcon::restore);
}

// An empty path from either prompt means it was cancelled, and then nothing is added.
void CWatcherDlg::AddWatchDir()
{
    const QString source = m_prompts.chooseFolder(titleOf(SourcePrompt), QString());
    if (source.isEmpty())
        return;
    const QString destination = m_prompts.chooseFolder(titleOf(DestinationPrompt), QString());
    if (destination.isEmpty())
        return;
    // The controller returns false when it could not save the list, and the user is told so.
    if (!m_controller.AddWatchDir(source, destination))
        saveFailed();
}

// This path starts with the source already known, from a later start that handed a folder over.
void CWatcherDlg::AddWatchDir(const QString &source)
{
    if (source.isEmpty()) {
        m_prompts.inform(u"You must have a source directory!"_s, BoxCaption);
        return;
    }
    // Only a visible window is raised, so one hidden in the tray stays hidden while the prompt is
    // open.
    if (isVisible()) {
        raise();
        activateWindow();
    }
    const QString destination = m_prompts.chooseFolder(titleOf(DestinationPrompt), QString());
    if (destination.isEmpty())
        return;
    if (!m_controller.AddWatchDir(source, destination))
        saveFailed();
}

void CWatcherDlg::RemoveWatchDir()
{
    // The view allows one selection at a time, so the first id is the only one.
    const QList<quint64> selected = m_view->selectedIds();
    if (selected.isEmpty()) {
        m_prompts.inform(u"Select object in list before deletion"_s, BoxCaption);
        return;
    }
    // Only ConfirmationLevel 2 asks before removing; any other level removes at once.
    if (Settings::ConfirmationLevel.read(m_settings) == 2
        && !m_prompts.askYesNo(u"Do you want to delete selected directory from the watchlist?"_s,
            u"Remove directory?"_s))
        return;
    // The list may have changed while the question was open.
    const qsizetype index = m_controller.ids().indexOf(selected.first());
    // An index of -1 means the entry is already gone, and then nothing happens and nothing is
    // reported.
    if (index >= 0 && !m_controller.RemoveWatchDir(index))
        saveFailed();
}

void CWatcherDlg::saveFailed()
{
    m_prompts.inform(u"Error saving dirs.cfg"_s, BoxCaption);
}

// The box shows what the list holds: when the list could not be saved the
// tick did not stay, and the user hears why.
void CWatcherDlg::includeClicked(const QModelIndex &index, bool ticked)
{
    // Ticking a box whose save then fails leaves it Unchecked, so shown is false while ticked is
    // true, and the error is shown.
    const bool shown = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    if (shown != ticked)
        saveFailed();
}

void CWatcherDlg::choosePostExecution()
{
    // An empty result means the choice was cancelled, and then the field is left as it is.
    const QString program = m_prompts.chooseProgram(u"Choose the program run after a set"_s);
    if (!program.isEmpty())
        m_postExecution->setText(u'"' + program + u'"');
}

void CWatcherDlg::hideToTray()
{
    // minimizeToTray reports whether a notification area took the window.
    if (m_tray->minimizeToTray())
        return;
    const QString why
        = u"The desktop has no notification area: Velmo is minimised to the taskbar instead"_s;
    statusBar()->showMessage(why);
    // DesktopVelmo connects notice to its log, so the message also appears on standard output.
    Q_EMIT notice(why);
}

// One dialog at a time; the tray menu can ask again while it is open. It
// shows the command in the field, and the field takes what it saved, so the
// saved command is the one that runs and is kept at quit.
void CWatcherDlg::openSettings()
{
    // The QPointer turns null once the dialog, deleted on close, is gone, so a new dialog can then
    // be opened.
    if (m_settingsDialog) {
        m_settingsDialog->raise();
        m_settingsDialog->activateWindow();
        return;
    }
    m_settingsDialog = new CWatcherSettingsDlg(m_settings, m_prompts, this);
    m_settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
    // This is set before saved is connected; saved then copies the stored command back into the
    // field.
    m_settingsDialog->showPostExecution(m_postExecution->text());
    connect(m_settingsDialog, &CWatcherSettingsDlg::saved, this,
        [this] { m_postExecution->setText(Settings::PostExecution.read(m_settings)); });
    // open() returns at once and leaves the dialog window-modal.
    m_settingsDialog->open();
}

void CWatcherDlg::showAbout()
{
    // qVersion gives the Qt version the program runs with, which replaces %1.
    const AboutBox::Program velmo { ProgramName, u"Velmo version: "_s,
        u"Velmo checks downloaded sets by their SFV lists and hands every complete one to "
        "Tarvo; its windows are drawn with Qt %1. It comes without any warranty."_s.arg(
            QString::fromLatin1(qVersion())) };
    auto *about = new AboutBox(velmo, ProgramVersion(), windowIcon(), this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

bool CWatcherDlg::confirmQuit()
{
    // Level 0 never asks; any other level asks.
    return Settings::ConfirmationLevel.read(m_settings) == 0
        || m_prompts.askYesNo(
            u"Do you want to exit Velmo, the directories will no longer be watched!"_s,
            u"Quit Velmo"_s);
}

void CWatcherDlg::finish()
{
    // finish can run twice, from closeEvent and from DesktopVelmo after the event loop ends, and
    // only the first call acts.
    if (m_finished)
        return;
    m_finished = true;
    // The watcher is stopped before the command is stored, so the stored command is the last one
    // the field held.
    m_controller.stop();
    Settings::PostExecution.write(m_settings, m_postExecution->text());
}

// Quit, Escape, the close box and the tray's Quit all end here.
void CWatcherDlg::closeEvent(QCloseEvent *event)
{
    // Once finish has run, a later close is accepted without asking again.
    if (!m_finished && !confirmQuit()) {
        event->ignore();
        return;
    }
    finish();
    event->accept();
    // Emitted only after the close is accepted; DesktopVelmo ends the event loop on this signal.
    Q_EMIT closing();
}
