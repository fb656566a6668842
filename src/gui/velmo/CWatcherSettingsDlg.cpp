/*
 * Shows Velmo's settings as rows of an OptionTree filled from the SettingsStore when the dialog is
 * built. Apply writes every row, then reloads the tree while keeping its scroll position; Save
 * does the same and then accepts; the third button rejects. Apply and Save are enabled only after
 * an edit, which also renames the third button to Abort, and each save renames it to Hide. The
 * saved signal lets the main window reread what was written.
 */
#include "velmo/CWatcherSettingsDlg.h"

#include "common/LeadingNumber.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "platform/Autostart.h"
#include "widgets/DialogButton.h"
#include "widgets/OptionTree.h"
#include "widgets/Prompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString VelmoGroup = u"Velmo"_s;

// The delay row's spin buttons stay within these; a typed number may not.
constexpr int LeastDelay = 5;
// The spin range for the rescan delay is 5 to 1500.
constexpr int GreatestDelay = 1500;

} // namespace

CWatcherSettingsDlg::CWatcherSettingsDlg(
    const SettingsStore &settings, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_tree(new OptionTree(this))
    , m_apply(dialogButton(tr("Apply"), u"applyButton"_s, this))
    , m_save(dialogButton(tr("Save"), u"saveButton"_s, this))
    , m_close(dialogButton(tr("Cancel"), u"closeButton"_s, this))
{
    setObjectName(u"velmoSettingsDialog"_s);
    setWindowTitle(tr("Velmo settings"));
    setAccessibleName(windowTitle());
    m_tree->setObjectName(u"optionTree"_s);
    m_tree->setAccessibleName(tr("Settings"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    setSizeGripEnabled(true);
    resize(520, 340);

    // Any edit to a row enables Apply and Save.
    connect(m_tree, &OptionTree::edited, this, [this] { setChanged(true); });
    connect(m_apply, &QPushButton::clicked, this, &CWatcherSettingsDlg::SavePage);
    connect(m_save, &QPushButton::clicked, this, [this] {
        SavePage();
        accept();
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Starts with Apply and Save disabled, since loading the rows is not a change.
    LoadPage();
    setChanged(false);
}

void CWatcherSettingsDlg::check(const Settings::IntKey &key, const QString &label)
{
    // A row is ticked only when the stored value is exactly 1.
    m_tree->addCheck(key.name, label, key.read(m_settings) == 1, VelmoGroup);
}

// The rows show what Velmo does with the values as they are stored, so an
// absent "Rename sfv file" shows unticked here.
void CWatcherSettingsDlg::LoadPage()
{
    using namespace Settings;
    // Clearing first keeps a reload after Apply from adding a second set of rows.
    m_tree->removeAllRows();
    m_tree->addGroup(VelmoGroup, tr("Velmo"));
    m_tree->addNumber(ReScan.name, tr("Delay between scans: "),
        QString::number(ReScan.read(m_settings)), LeastDelay, GreatestDelay, VelmoGroup);
    m_tree->addText(PostExecution.name, tr("Run after complete archive: "),
        PostExecution.read(m_settings), VelmoGroup);
    check(RenameSFV, tr("Rename sfv file after complete archive"));
    check(DeleteSFV, tr("Delete sfv file after complete archive"));
    check(CreateNoCheckFile, tr("Create a SFV-checked-file after complete archive"));
    check(DeleteVelmo, tr("Delete tarvo file after complete archive"));
    check(HideToTray, tr("Hide to tray at startup"));
    check(AutoRunAtStartup, tr("Run in background when the desktop starts"));
    check(AddQuietToTarvo, tr("Add new entries quiet to tarvo"));
    m_tree->expandRow(VelmoGroup);
}

void CWatcherSettingsDlg::showPostExecution(const QString &command)
{
    m_tree->setText(Settings::PostExecution.name, command);
}

int CWatcherSettingsDlg::flag(const Settings::IntKey &key) const
{
    return m_tree->value(key.name);
}

// A failure to change the autostart entry is shown; the settings are saved
// all the same.
void CWatcherSettingsDlg::updateAutostart(int autoRun)
{
    // An empty reason means the autostart entry was changed; any other text explains the failure.
    const QString reason = autoRun == 1 ? Autostart::enable(Autostart::velmoBesideThisProgram())
                                        : Autostart::disable();
    if (reason.isEmpty())
        return;
    m_prompts.inform(autoRun == 1 ? tr("Velmo will not start with the desktop: %1").arg(reason)
                                  : tr("Velmo still starts with the desktop: %1").arg(reason),
        tr("Velmo"));
}

void CWatcherSettingsDlg::SavePage()
{
    using namespace Settings;
    const SettingsStore &store = m_settings;
    const int autoRun = flag(AutoRunAtStartup);
    // Started with the desktop, Velmo waits in the tray.
    const int hideToTray = autoRun == 1 ? 1 : flag(HideToTray);
    updateAutostart(autoRun);

    // A typed delay may lie outside the spin range, and it is read through atoiClamped.
    ReScan.write(store, atoiClamped(m_tree->text(ReScan.name)));
    PostExecution.write(store, m_tree->text(PostExecution.name));
    RenameSFV.write(store, flag(RenameSFV));
    DeleteSFV.write(store, flag(DeleteSFV));
    DeleteVelmo.write(store, flag(DeleteVelmo));
    HideToTray.write(store, hideToTray);
    AutoRunAtStartup.write(store, autoRun);
    AddQuietToTarvo.write(store, flag(AddQuietToTarvo));
    CreateNoCheckFile.write(store, flag(CreateNoCheckFile));

    // LoadPage rebuilds every row, so the scroll position is saved first and put back afterwards.
    const QPoint scrolled = m_tree->scrollPosition();
    LoadPage();
    m_tree->setScrollPosition(scrolled);
    setChanged(false);
    // After a save nothing remains to discard, so the button becomes Hide.
    m_close->setText(tr("Hide"));
    m_close->setAccessibleName(m_close->text());
    Q_EMIT saved();
}

void CWatcherSettingsDlg::setChanged(bool changed)
{
    // setChanged(false) leaves the third button's label as it was.
    m_apply->setEnabled(changed);
    m_save->setEnabled(changed);
    if (changed) {
        m_close->setText(tr("Abort"));
        m_close->setAccessibleName(m_close->text());
    }
}
