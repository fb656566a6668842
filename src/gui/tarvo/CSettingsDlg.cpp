#include "tarvo/CSettingsDlg.h"

#include "common/LeadingNumber.h"
#include "common/LogFile.h"
#include "common/LogSink.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "platform/Autostart.h"
#include "platform/FileManagerActions.h"
#include "widgets/DialogButton.h"
#include "widgets/OptionTree.h"
#include "widgets/Prompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keys of the rows that are headings only.
const QString ScanGroup = u"Scan"_s;
const QString FoundGroup = u"Found"_s;
const QString ExtractGroup = u"Extract"_s;
const QString CleanupGroup = u"Cleanup"_s;
const QString QueueGroup = u"Queue control"_s;
const QString MiscGroup = u"Misc"_s;
const QString VelmoGroup = u"Velmo"_s;

// The delay row's spin buttons stay within these; a typed number may not.
constexpr int LeastDelay = 5;
constexpr int GreatestDelay = 1500;

const QString ErrorCaption = u"Tarvo ERROR"_s;

// Extensions are separated by commas only: a dot or a blank in the list
// would keep a name no file ever has, and the cleanup would delete the file.
bool isMalformedList(const QString &list)
{
    return list.contains(u'.')
        || std::any_of(list.cbegin(), list.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

CSettingsDlg::CSettingsDlg(
    const SettingsStore &settings, LogSink &log, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_log(log)
    , m_prompts(prompts)
    , m_tree(new OptionTree(this))
    , m_defaults(dialogButton(tr("Defaults"), u"defaultsButton"_s, this))
    , m_fileManagers(dialogButton(tr("Add to file managers"), u"fileManagersButton"_s, this))
    , m_apply(dialogButton(tr("Apply"), u"applyButton"_s, this))
    , m_save(dialogButton(tr("Save"), u"saveButton"_s, this))
    , m_hide(dialogButton(tr("Hide"), u"hideButton"_s, this))
{
    setObjectName(u"settingsDialog"_s);
    setWindowTitle(tr("Tarvo - Settings"));
    setAccessibleName(windowTitle());
    m_tree->setObjectName(u"optionTree"_s);
    m_tree->setAccessibleName(tr("Settings"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_defaults);
    buttons->addWidget(m_fileManagers);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_save);
    buttons->addWidget(m_hide);
    // The tree 10 pixels from the sides and 7 from the top; the buttons
    // 25 high in the 38 pixels below it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 7, 10, 9);
    layout->setSpacing(4);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    setSizeGripEnabled(true);
    resize(640, 600);

    connect(m_tree, &OptionTree::edited, this, [this] { setChanged(true); });
    // Buttons that may open a box act from the event loop, so a screen
    // reader's press returns at once.
    connect(
        m_defaults, &QPushButton::clicked, this, &CSettingsDlg::SetDefaults, Qt::QueuedConnection);
    connect(m_fileManagers, &QPushButton::clicked, this, &CSettingsDlg::addFileManagerActions,
        Qt::QueuedConnection);
    connect(m_apply, &QPushButton::clicked, this, &CSettingsDlg::SavePage, Qt::QueuedConnection);
    // "Save" closes the page also when the save stopped.
    connect(
        m_save, &QPushButton::clicked, this,
        [this] {
            SavePage();
            accept();
        },
        Qt::QueuedConnection);
    connect(m_hide, &QPushButton::clicked, this, &QDialog::reject);

    LoadPage();
    setChanged(false);
}

void CSettingsDlg::group(const QString &key, const QString &label, const QString &parent)
{
    m_tree->addGroup(key, label, parent);
}

void CSettingsDlg::check(const Settings::IntKey &key, const QString &label, const QString &parent)
{
    m_tree->addCheck(key.name, label, key.readForPage(m_settings) == 1, parent);
}

void CSettingsDlg::text(const Settings::TextKey &key, const QString &label, const QString &parent)
{
    m_tree->addText(key.name, label, key.readForPage(m_settings), parent);
}

void CSettingsDlg::radios(const Settings::IntKey &key, const QString &label,
    const QStringList &choices, const QString &parent)
{
    m_tree->addRadioGroup(key.name, label, choices, key.readForPage(m_settings), parent);
}

void CSettingsDlg::LoadPage()
{
    using namespace Settings;
    m_tree->removeAllRows();

    group(ScanGroup, tr("Scan"));
    check(ClearScan, tr("Clear scan before each search"), ScanGroup);

    group(FoundGroup, tr("Found"));
    check(ArcInfo, tr("Get archive info when added"), FoundGroup);
    check(ClearFound, tr("Clear found before each search"), FoundGroup);
    check(
        IgnoreFound, tr("Ignore found and autoadd every archive found to extraction"), FoundGroup);

    group(ExtractGroup, tr("Extract"));
    check(Flash, tr("Flash when list is finished extracted"), ExtractGroup);
    check(ToFront, tr("Bring to front when list is finished extracted"), ExtractGroup);
    check(AddArchivesInArchives, tr("Add archives found while extracting to the queue automaticly"),
        ExtractGroup);
    group(CleanupGroup, tr("Cleanup"), ExtractGroup);
    check(Recycle, tr("Use Recyle bin (ATTENTION: Recycle bin has to be enabled for the drive!)"),
        CleanupGroup);
    check(CleanArchive, tr("Cleanup archive files after extraction"), CleanupGroup);
    check(CleanByFilter, tr("Cleanup by a given list"), CleanupGroup);
    text(LeaveExtensions, tr("Remove all but these extensions: "), CleanByFilter.name);
    check(RemoveEmptyDirs, tr("Remove empty directories"), CleanByFilter.name);
    check(RenameDirectory, tr("Rename directory after extraction and cleanup"), ExtractGroup);
    text(DirectoryFilter, tr("Rename parent directory based on this filter: "),
        RenameDirectory.name);
    text(DirectoryFrontAdd, tr("Add at the start of the directory: "), RenameDirectory.name);
    text(DirectoryBackAdd, tr("Add in the back of the directory: "), RenameDirectory.name);
    group(QueueGroup, tr("Queue control"), ExtractGroup);
    check(DisplayQSelectAtStartup, tr("Display Load Queue on startup (if there are queues)"),
        QueueGroup);
    check(AutoSaveOnChange, tr("Save queue on Change"), QueueGroup);
    check(AutoSaveOnExit, tr("Save queue on Exit"), QueueGroup);

    group(MiscGroup, tr("Misc"));
    check(CheckUpdateAtStartup, tr("Check for programupdate at startup"), MiscGroup);
    check(IgnoreNagScreen,
        tr("Ignore the NAGSCREEN (By activating this you accept each change and "
           "functionality)"),
        MiscGroup);
    radios(ConfirmationLevel, tr("Message confirmation level"),
        { tr("No confirmations"), tr("Some confirmations"),
            tr("Everything needs to be confirmed (paranoid bastard:))") },
        MiscGroup);
    radios(LogLevel, tr("Log level"),
        { tr("No logging"), tr("Only error logging"), tr("Info & Error logging") }, MiscGroup);

    group(VelmoGroup, tr("Velmo"));
    m_tree->addNumber(ReScan.name, tr("Delay between scans: "),
        QString::number(ReScan.readForPage(m_settings)), LeastDelay, GreatestDelay, VelmoGroup);
    text(PostExecution, tr("Run after complete archive: "), VelmoGroup);
    check(RenameSFV, tr("Rename sfv file after complete archive"), VelmoGroup);
    check(DeleteSFV, tr("Delete sfv file after complete archive"), VelmoGroup);
    check(DeleteVelmo, tr("Delete tarvo file after complete archive"), VelmoGroup);
    check(HideToTray, tr("Hide to tray at startup"), VelmoGroup);
    check(AutoRunAtStartup, tr("Run in background when the desktop starts"), VelmoGroup);
    check(AddQuietToTarvo, tr("Add new entries quiet to tarvo"), VelmoGroup);

    for (const QString &key : { ScanGroup, FoundGroup, ExtractGroup, CleanupGroup,
             RenameDirectory.name, QueueGroup, CleanByFilter.name, MiscGroup })
        m_tree->expandRow(key);
}

int CSettingsDlg::flag(const Settings::IntKey &key) const
{
    return m_tree->value(key.name);
}

// A stored value no choice stands for is kept as it is.
int CSettingsDlg::choice(const Settings::IntKey &key) const
{
    const int chosen = m_tree->value(key.name);
    return chosen >= 0 ? chosen : key.readForPage(m_settings);
}

QString CSettingsDlg::text(const Settings::TextKey &key) const
{
    return m_tree->text(key.name);
}

QStringList CSettingsDlg::warnings() const
{
    using namespace Settings;
    QStringList found;
    if (choice(ConfirmationLevel) < 1)
        return found;
    if (flag(IgnoreFound) == 1)
        found << tr("WARNING: You have choosen add ALL archives found directly for extraction");
    if (flag(CleanArchive) == 1)
        found << tr("WARNING: You have choosen to delete ALL archives that you've extracted, if "
                    "you want to be safe use the recyclebin!");
    if (flag(CleanByFilter) == 1)
        found << tr("WARNING: You have choosen to keep all files by extension, this might delete "
                    "some files you might want to keep. Be sure that you have \"tweaked\" the "
                    "extension list to fit your needs!!! It is recommended to press the "
                    "\"Default\"-button to get the default extensionlist, this might be important "
                    "if you have UPGRADED Tarvo! It is smart to use the recyclebin the first "
                    "times, make sure that the drive has it enabled!");
    if (choice(LogLevel) == 0)
        found << tr("WARNING: You have disabled logging");
    if (flag(ArcInfo) == 1)
        found << tr("WARNING: Archive info could slow down found archives!");
    if (flag(AddArchivesInArchives) == 0 && flag(CleanByFilter) == 1)
        found << tr("EXTRA WARNING: Disabling add archives in archives combined with the delete "
                    "by filter option, could remove extracted archives. (To avoid this, add the "
                    "archive RAR,001,ZIP to the filterlist. This way the Cleanup loses it "
                    "functionally though!)");
    if (flag(IgnoreNagScreen) == 1)
        found << tr("WARNING: You have disabled the NAGSCREEN and will not see this and accept "
                    "each setting and functionality!");
    return found;
}

bool CSettingsDlg::listsAreValid()
{
    if (isMalformedList(text(Settings::LeaveExtensions))) {
        m_prompts.inform(tr("NOT SAVED, error in the Cleanup by givenlist!\nThere is no need to "
                            "add a dot (or a space) between the extensions. Seperate them with a "
                            "comma.\nExample: AVI,MPG,ISO,BIN,CUE"),
            ErrorCaption);
        return false;
    }
    if (isMalformedList(text(Settings::DirectoryFilter))) {
        m_prompts.inform(tr("NOT SAVED, error in the directory filter!\nThere is no need to add "
                            "a dot (or a space) between the extensions. Seperate them with a "
                            "comma.\nExample: CD1,CD2,CD3"),
            ErrorCaption);
        return false;
    }
    return true;
}

// Velmo starts with the desktop session through its autostart entry; a
// failure is logged and the settings are saved all the same.
void CSettingsDlg::updateAutostart(int autoRun)
{
    if (autoRun == 1) {
        const QString reason = Autostart::enable(Autostart::velmoBesideThisProgram());
        if (!reason.isEmpty())
            m_log.AddError(tr("Velmo will not start with the desktop: %1").arg(reason));
        return;
    }
    const QString reason = Autostart::disable();
    if (!reason.isEmpty())
        m_log.AddError(tr("Velmo still starts with the desktop: %1").arg(reason));
}

void CSettingsDlg::writeRows(int hideToTray)
{
    using namespace Settings;
    const SettingsStore &store = m_settings;
    ClearScan.write(store, flag(ClearScan));
    ArcInfo.write(store, flag(ArcInfo));
    ClearFound.write(store, flag(ClearFound));
    IgnoreFound.write(store, flag(IgnoreFound));
    CleanArchive.write(store, flag(CleanArchive));
    CleanByFilter.write(store, flag(CleanByFilter));
    LeaveExtensions.write(store, text(LeaveExtensions));
    RemoveEmptyDirs.write(store, flag(RemoveEmptyDirs));
    Recycle.write(store, flag(Recycle));
    Flash.write(store, flag(Flash));
    ToFront.write(store, flag(ToFront));
    AddArchivesInArchives.write(store, flag(AddArchivesInArchives));
    DisplayQSelectAtStartup.write(store, flag(DisplayQSelectAtStartup));
    AutoSaveOnChange.write(store, flag(AutoSaveOnChange));
    AutoSaveOnExit.write(store, flag(AutoSaveOnExit));
    RenameDirectory.write(store, flag(RenameDirectory));
    DirectoryFilter.write(store, text(DirectoryFilter));
    DirectoryFrontAdd.write(store, text(DirectoryFrontAdd));
    DirectoryBackAdd.write(store, text(DirectoryBackAdd));
    CheckUpdateAtStartup.write(store, flag(CheckUpdateAtStartup));
    IgnoreNagScreen.write(store, flag(IgnoreNagScreen));
    ConfirmationLevel.write(store, choice(ConfirmationLevel));
    LogLevel.write(store, choice(LogLevel));
    ReScan.write(store, atoiClamped(m_tree->text(ReScan.name)));
    PostExecution.write(store, text(PostExecution));
    RenameSFV.write(store, flag(RenameSFV));
    DeleteSFV.write(store, flag(DeleteSFV));
    DeleteVelmo.write(store, flag(DeleteVelmo));
    HideToTray.write(store, hideToTray);
    AutoRunAtStartup.write(store, flag(AutoRunAtStartup));
    AddQuietToTarvo.write(store, flag(AddQuietToTarvo));
}

bool CSettingsDlg::SavePage()
{
    using namespace Settings;
    const QPoint scrolled = m_tree->scrollPosition();
    const QStringList risks = warnings();
    if (!listsAreValid())
        return false;

    if (!risks.isEmpty() && IgnoreNagScreen.read(m_settings) == 0) {
        QString text = u"NAGSCREEN!\n========\n\n"_s;
        for (const QString &risk : risks)
            text += risk + u"\n\n"_s;
        text += tr("\n\nBy pressing \"Yes\" you accept the risk given by the information above, "
                   "and cannot flame any other than yourself!");
        if (!m_prompts.askYesNo(text, u"Tarvo NAGSCREEN"_s)) {
            LoadPage();
            m_tree->setScrollPosition(scrolled);
            return false;
        }
    }

    const int autoRun = flag(AutoRunAtStartup);
    const int hideToTray = autoRun == 1 ? 1 : flag(HideToTray);
    updateAutostart(autoRun);
    writeRows(hideToTray);
    LogFile::instance().SetLevel(LogLevelFromSetting(LogLevel.read(m_settings)));

    LoadPage();
    m_tree->setScrollPosition(scrolled);
    setChanged(false);
    return true;
}

void CSettingsDlg::SetDefaults()
{
    if (!m_prompts.askYesNo(
            tr("Do you want to set all options to default?"), tr("Tarvo - Set defaults?")))
        return;
    // Only the settings go; the window layout beside them stays.
    m_settings.DeleteSection(SettingsStore::Section);
    LoadPage();
}

void CSettingsDlg::addFileManagerActions()
{
    const QStringList failures = FileManagerActions::install(FileManagerActions::thisProgram());
    if (failures.isEmpty())
        m_prompts.inform(
            tr("\"Scan with Tarvo\" is now on the folder menus of Thunar and Nautilus."),
            tr("Tarvo - File managers"));
    else
        m_prompts.inform(failures.join(u'\n'), ErrorCaption);
}

void CSettingsDlg::setChanged(bool changed)
{
    m_apply->setEnabled(changed);
    m_save->setEnabled(changed);
    m_hide->setText(changed ? tr("Abort") : tr("Hide"));
    m_hide->setAccessibleName(m_hide->text());
}
