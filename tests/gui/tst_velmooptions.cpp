/*
 * Tests the watcher's settings dialog, which shows only the Velmo group, and the way the watcher
 * window opens it. Each test starts with an emptied config folder and a store file inside it.
 * Tests open the dialog themselves so they can put values in the store first. Helpers tick rows,
 * type into editors and click buttons; buttonState sums up the Apply, Save and closing buttons.
 * Unlike the main settings page, this dialog reports autostart failures through the prompts rather
 * than a log.
 */
#include "Grab.h"
#include "ManualTicker.h"
#include "OptionRows.h"
#include "RecordingStarter.h"
#include "ScriptedPrompts.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "platform/Autostart.h"
#include "velmo/CWatcherDlg.h"
#include "velmo/CWatcherSettingsDlg.h"
#include "watch/WatcherController.h"
#include "widgets/OptionTree.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The nine values the dialog keeps, in the order it lists them, as
// "key=value" read back from the store.
QStringList storedValues(const SettingsStore &store)
{
    using namespace Settings;
    // Reads through the keys' readers, so an absent key gives the reader's default and not the
    // dialog's. The two text rows come first, then the seven ticks.
    QStringList values { ReScan.name + u'=' + QString::number(ReScan.read(store)),
        PostExecution.name + u'=' + PostExecution.read(store) };
    for (const IntKey *key : { &RenameSFV, &DeleteSFV, &CreateNoCheckFile, &DeleteVelmo,
             &HideToTray, &AutoRunAtStartup, &AddQuietToTarvo })
        values << key->name + u'=' + QString::number(key->read(store));
    return values;
}

} // namespace

// Each test opens its own dialog after any values it needs have been stored.
class TestVelmoOptions : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    ScriptedPrompts m_prompts;
    // Holds references to m_store and m_prompts; cleanup() destroys it before init() replaces the
    // store.
    std::unique_ptr<CWatcherSettingsDlg> m_dialog;

    OptionTree &tree() const { return *m_dialog->findChild<OptionTree *>(u"optionTree"_s); }
    QPushButton *button(const QString &name) const
    {
        return m_dialog->findChild<QPushButton *>(name);
    }

    void open()
    {
        m_dialog = std::make_unique<CWatcherSettingsDlg>(*m_store, m_prompts);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    // A tick as a click in the tree makes it.
    void tick(const Settings::IntKey &key, int value)
    {
        QTreeWidgetItem *row = tree().row(key.name);
        QVERIFY2(row, qPrintable(key.name));
        row->setCheckState(0, value == 1 ? Qt::Checked : Qt::Unchecked);
    }

    // Clears the old text with Ctrl+A and Delete before typing. Unlike the main page's helper, it
    // does not compare the tree text afterwards.
    void type(const Settings::Key &key, const QString &text)
    {
        tree().scrollToItem(tree().row(key.name));
        QWidget *editor = tree().editor(key.name);
        QVERIFY2(editor, qPrintable(key.name));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
    }

    // No queued calls are flushed here; the checks that follow a click expect the dialog to have
    // acted already.
    void click(const QString &name)
    {
        QPushButton *pushed = button(name);
        QVERIFY2(pushed && pushed->isEnabled(), qPrintable(name));
        QTest::mouseClick(pushed, Qt::LeftButton);
    }

    QStringList rows() const { return optionRows(tree()); }

    // Enabled "Apply", enabled "Save", the closing button's text.
    QString buttonState() const
    {
        return u"%1 %2 %3"_s.arg(button(u"applyButton"_s)->isEnabled() ? u"apply"_s : u"-"_s,
            button(u"saveButton"_s)->isEnabled() ? u"save"_s : u"-"_s,
            button(u"closeButton"_s)->text());
    }

private Q_SLOTS:
    // Only the config folder is redirected; this dialog writes nothing under state or data.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
    }

    void init()
    {
        QVERIFY(QDir(m_home.filePath(u"config"_s)).removeRecursively());
        QVERIFY(QDir().mkpath(m_home.filePath(u"config"_s)));
        // The folder is made again because the store's file lives in it.
        m_store = std::make_unique<SettingsStore>(m_home.filePath(u"config/Tarvo.conf"_s));
        m_prompts = ScriptedPrompts();
    }

    void cleanup() { m_dialog.reset(); }

    // With an empty store the ticks show the readers' defaults, so sfv renaming shows as unticked
    // here while the main page shows it ticked.
    void rowsShowTheStoredValuesInOrder_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fresh store: what Velmo reads without values")
            << QStringList {}
            << QStringList { u"Velmo"_s, u"  Delay between scans: |300"_s,
                   u"  Run after complete archive: |"_s,
                   u"  Rename sfv file after complete archive [ ]"_s,
                   u"  Delete sfv file after complete archive [ ]"_s,
                   u"  Create a SFV-checked-file after complete archive [x]"_s,
                   u"  Delete tarvo file after complete archive [x]"_s,
                   u"  Hide to tray at startup [ ]"_s,
                   u"  Run in background when the desktop starts [ ]"_s,
                   u"  Add new entries quiet to tarvo [x]"_s };
        QTest::newRow("every value stored")
            << QStringList { u"ReScan=42"_s, u"PostExecution=\"/bin/notify\" %1"_s,
                   u"RenameSFV=1"_s, u"DeleteSFV=1"_s, u"CreateNoCheckFile=0"_s, u"DeleteVelmo=0"_s,
                   u"HideToTray=1"_s, u"AutoRunAtStartup=1"_s, u"AddQuietToTarvo=0"_s }
            << QStringList { u"Velmo"_s, u"  Delay between scans: |42"_s,
                   u"  Run after complete archive: |\"/bin/notify\" %1"_s,
                   u"  Rename sfv file after complete archive [x]"_s,
                   u"  Delete sfv file after complete archive [x]"_s,
                   u"  Create a SFV-checked-file after complete archive [ ]"_s,
                   u"  Delete tarvo file after complete archive [ ]"_s,
                   u"  Hide to tray at startup [x]"_s,
                   u"  Run in background when the desktop starts [x]"_s,
                   u"  Add new entries quiet to tarvo [ ]"_s };
    }

    void rowsShowTheStoredValuesInOrder()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        for (const QString &one : stored) {
            const QString key = one.section(u'=', 0, 0);
            const QString value = one.section(u'=', 1);
            // The command is stored as text and every other value as a number, the way the dialog
            // reads them.
            if (key == Settings::PostExecution.name)
                m_store->WriteProfileString(SettingsStore::Section, key, value);
            else
                m_store->WriteProfileInt(SettingsStore::Section, key, value.toInt());
        }
        open();
        QCOMPARE(m_dialog->windowTitle(), u"Velmo settings"_s);
        QCOMPARE(rows(), expected);
        // The only group is open when the dialog shows.
        QVERIFY(tree().row(u"Velmo"_s)->isExpanded());
        QCOMPARE(buttonState(), u"- - Cancel"_s);
        if (stored.isEmpty())
            grabIfAsked(*m_dialog, u"velmo-settings-dialog"_s);
    }

    // A screen reader names every control as a person reads it.
    void controlsAreNamedForScreenReaders()
    {
        open();
        QCOMPARE(m_dialog->accessibleName(), u"Velmo settings"_s);
        // Every focusable visible child must have a name. The line edit inside a spin box is
        // skipped because the spin box itself is read.
        for (const QWidget *control : m_dialog->findChildren<QWidget *>()) {
            // A spin box is read as one control with its own line.
            if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(m_dialog.get())
                && !qobject_cast<const QAbstractSpinBox *>(control->parentWidget()))
                QVERIFY2(!control->accessibleName().isEmpty(),
                    qPrintable(QString::fromLatin1(control->metaObject()->className()) + u' '
                        + control->objectName()));
        }
        QCOMPARE(button(u"closeButton"_s)->accessibleName(), u"Cancel"_s);
        tick(Settings::DeleteSFV, 1);
        // The closing button is renamed as soon as there is a change.
        QCOMPARE(button(u"closeButton"_s)->accessibleName(), u"Abort"_s);
    }

    // Every row is written as shown; a delay is read as far as it is a
    // number; starting with the desktop also hides Velmo in the tray.
    void applyWritesEveryRow_data()
    {
        QTest::addColumn<int>("hideToTray");
        QTest::addColumn<int>("autoRun");
        QTest::addColumn<int>("storedHide");
        QTest::newRow("neither") << 0 << 0 << 0;
        QTest::newRow("tray only") << 1 << 0 << 1;
        QTest::newRow("desktop start hides in the tray") << 0 << 1 << 1;
    }

    // Leading digits are kept, so "45 seconds" is stored as 45. Untouched rows are written with
    // the values shown. Hide to tray is stored as on whenever either of the two rows is ticked.
    void applyWritesEveryRow()
    {
        QFETCH(int, hideToTray);
        QFETCH(int, autoRun);
        QFETCH(int, storedHide);
        open();
        type(Settings::ReScan, u"45 seconds"_s);
        type(Settings::PostExecution, u"\"/usr/bin/play done.ogg\" %3"_s);
        tick(Settings::RenameSFV, 1);
        tick(Settings::CreateNoCheckFile, 0);
        tick(Settings::HideToTray, hideToTray);
        tick(Settings::AutoRunAtStartup, autoRun);
        tick(Settings::AddQuietToTarvo, 0);
        QCOMPARE(buttonState(), u"apply save Abort"_s);
        click(u"applyButton"_s);

        QCOMPARE(storedValues(*m_store),
            QStringList({ u"ReScan=45"_s, u"PostExecution=\"/usr/bin/play done.ogg\" %3"_s,
                u"RenameSFV=1"_s, u"DeleteSFV=0"_s, u"CreateNoCheckFile=0"_s, u"DeleteVelmo=1"_s,
                u"HideToTray=%1"_s.arg(storedHide), u"AutoRunAtStartup=%1"_s.arg(autoRun),
                u"AddQuietToTarvo=0"_s }));
        // The tree shows what was stored.
        QCOMPARE(tree().text(Settings::ReScan.name), u"45"_s);
        QCOMPARE(tree().value(Settings::HideToTray.name), storedHide);
        // After a save there is nothing left to apply, and the closing button becomes Hide.
        QCOMPARE(buttonState(), u"- - Hide"_s);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_prompts.informed, QStringList());
    }

    void autostartEntryFollowsTheRow()
    {
        const QString entry = Autostart::entryFile();
        open();
        tick(Settings::AutoRunAtStartup, 1);
        click(u"applyButton"_s);
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString exec = u"Exec="_s
            + Autostart::execValue(QCoreApplication::applicationDirPath() + u"/velmo"_s);
        QVERIFY(QString::fromUtf8(file.readAll()).split(u'\n').contains(exec));
        file.close();

        tick(Settings::AutoRunAtStartup, 0);
        click(u"applyButton"_s);
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(Settings::AutoRunAtStartup.read(*m_store), 0);
        QCOMPARE(m_prompts.informed, QStringList());
    }

    // A plain file at the autostart folder's path blocks the entry. The failure is shown once as a
    // single line, and hide to tray and the other ticks are still saved.
    void unwritableAutostartIsShownAndTheSettingsSaved()
    {
        // A file where the autostart folder belongs.
        const QString folder = QFileInfo(Autostart::entryFile()).path();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        open();
        tick(Settings::AutoRunAtStartup, 1);
        tick(Settings::DeleteSFV, 1);
        click(u"applyButton"_s);
        QCOMPARE(m_prompts.informed.size(), 1);
        const QString shown = m_prompts.informed.first();
        QVERIFY2(shown.startsWith(u"Velmo: Velmo will not start with the desktop: "_s)
                && shown.contains(folder) && !shown.contains(u'\n'),
            qPrintable(shown));
        QCOMPARE(Settings::AutoRunAtStartup.read(*m_store), 1);
        QCOMPARE(Settings::HideToTray.read(*m_store), 1);
        QCOMPARE(Settings::DeleteSFV.read(*m_store), 1);
    }

    // Only Save ends the dialog as accepted. Apply leaves it open, and Abort writes nothing at all
    // to the file.
    void buttonsSaveAndClose_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("savedValue");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("Apply saves and stays") << u"applyButton"_s << true << true;
        QTest::newRow("Save saves and closes") << u"saveButton"_s << true << false;
        QTest::newRow("Abort closes without saving") << u"closeButton"_s << false << false;
    }

    void buttonsSaveAndClose()
    {
        QFETCH(QString, pressed);
        QFETCH(bool, savedValue);
        QFETCH(bool, stillOpen);
        open();
        tick(Settings::DeleteSFV, 1);
        click(pressed);
        QCOMPARE(Settings::DeleteSFV.read(*m_store), savedValue ? 1 : 0);
        QCOMPARE(m_dialog->isVisible(), stillOpen);
        QCOMPARE(m_dialog->result(),
            pressed == u"saveButton"_s ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!savedValue) {
            const QSettings file(m_store->filePath(), QSettings::IniFormat);
            QVERIFY(file.allKeys().isEmpty());
        }
    }

    // The window's "Settings" opens one dialog, from the menu or the tray;
    // it shows the command in the window's field and the field takes the
    // saved one, which is then kept at quit.
    void windowOpensOneDialogAndTakesTheSavedCommand()
    {
        // Uses its own directory and store, separate from m_store, with a manual ticker, so the
        // window's controller runs no timer.
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath(u"Tarvo.conf"_s));
        Settings::PostExecution.write(settings, u"stored"_s);
        RecordingStarter starter;
        WatcherController controller(
            { settings, starter, dir.filePath(u"dirs.cfg"_s), dir.filePath(u"bin"_s) },
            std::make_unique<ManualTicker>());
        ScriptedPrompts prompts;
        CWatcherDlg window(controller, settings, prompts);
        window.show();
        auto *field = window.findChild<QLineEdit *>(u"postExecutionEdit"_s);
        // The dialog must take the window's unsaved text rather than the stored value.
        field->setText(u"typed in the window"_s);

        auto *settingsAction = window.findChild<QAction *>(u"settingsAction"_s);
        QVERIFY(settingsAction->isEnabled());
        settingsAction->trigger();
        // Triggering both the menu action and the tray action must still leave only one dialog.
        window.findChild<QAction *>(u"traySettingsAction"_s)->trigger();
        // The commands act from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const auto dialogs = window.findChildren<CWatcherSettingsDlg *>();
        QCOMPARE(dialogs.size(), 1);
        CWatcherSettingsDlg *dialog = dialogs.first();
        QTRY_VERIFY(dialog->isVisible());
        auto *options = dialog->findChild<OptionTree *>(u"optionTree"_s);
        QCOMPARE(options->text(Settings::PostExecution.name), u"typed in the window"_s);
        // The text taken from the window counts as unchanged, so Apply stays disabled.
        QVERIFY(!dialog->findChild<QPushButton *>(u"applyButton"_s)->isEnabled());

        QWidget *editor = options->editor(Settings::PostExecution.name);
        editor->setFocus();
        // Ctrl+A selects the text, and the typed keys replace the selection.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, u"from the dialog"_s);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
        QCOMPARE(Settings::PostExecution.read(settings), u"from the dialog"_s);
        QCOMPARE(field->text(), u"from the dialog"_s);
        // After Save the dialog is deleted rather than only hidden, and the window's field takes
        // the saved command.
        QTRY_COMPARE(window.findChildren<CWatcherSettingsDlg *>().size(), 0);

        // Finishing the window keeps the saved command; the window does not write back its old
        // field text.
        window.finish();
        QCOMPARE(Settings::PostExecution.read(settings), u"from the dialog"_s);
    }
};

QTEST_MAIN(TestVelmoOptions)
#include "tst_velmooptions.moc"
