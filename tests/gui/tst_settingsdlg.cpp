/*
 * Drives the settings page through its option tree and buttons the way a person would, against a
 * settings store kept in a temporary home, and checks what is stored, asked, shown and logged.
 * Each test starts with an emptied config folder, a new store, a new recording log sink and fresh
 * scripted prompts, and then opens and shows the page. The page keeps references to the store, log
 * and prompts, so cleanup destroys it before the next init replaces them. The helpers flush queued
 * calls after each click, so the page's slots have run before a check looks at the results. The
 * nag screen and list error texts are built here so that prompts can be compared in full.
 */
#include "Grab.h"
#include "OptionRows.h"
#include "RecordingLogSink.h"
#include "ScriptedPrompts.h"
#include "common/LogFile.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "platform/Autostart.h"
#include "platform/FileManagerActions.h"
#include "platform/XdgPaths.h"
#include "tarvo/CSettingsDlg.h"
#include "widgets/OptionTree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Warning paragraphs in the order the nag screen lists them. Tests name them by number starting at
// 1, so warning 3 is the third entry. The text must match the page exactly because questions are
// compared as whole strings.
const QStringList Warnings {
    u"WARNING: You have choosen add ALL archives found directly for extraction"_s,
    u"WARNING: You have choosen to delete ALL archives that you've extracted, if you want to be "
    "safe use the recyclebin!"_s,
    u"WARNING: You have choosen to keep all files by extension, this might delete some files you "
    "might want to keep. Be sure that you have \"tweaked\" the extension list to fit your "
    "needs!!! It is recommended to press the \"Default\"-button to get the default "
    "extensionlist, this might be important if you have UPGRADED Tarvo! It is smart to use the "
    "recyclebin the first times, make sure that the drive has it enabled!"_s,
    u"WARNING: You have disabled logging"_s,
    u"WARNING: Archive info could slow down found archives!"_s,
    u"EXTRA WARNING: Disabling add archives in archives combined with the delete by filter "
    "option, could remove extracted archives. (To avoid this, add the archive RAR,001,ZIP to the "
    "filterlist. This way the Cleanup loses it functionally though!)"_s,
    u"WARNING: You have disabled the NAGSCREEN and will not see this and accept each setting and "
    "functionality!"_s,
};

// Builds the whole question: the header, then each warning followed by a blank line, then two more
// newlines and the closing sentence. For example, {3, 6} gives the header, Warnings[2], "\n\n",
// Warnings[5], "\n\n", "\n\n" and then the closing sentence. Numbers must lie between 1 and the
// size of Warnings.
QString nagScreen(const QList<int> &warnings)
{
    QString text = u"Tarvo NAGSCREEN: NAGSCREEN!\n========\n\n"_s;
    // The list order is kept, so a test's list also fixes the order in which the page must show
    // the warnings.
    for (int number : warnings)
        text += Warnings.at(number - 1) + u"\n\n"_s;
    return text
        + u"\n\nBy pressing \"Yes\" you accept the risk given by the information above, and "
          "cannot flame any other than yourself!"_s;
}

// The message the page shows when the cleanup extension list has a dot or a blank in it. It is
// compared whole against what the prompts were told.
const QString CleanupListError = u"Tarvo ERROR: NOT SAVED, error in the Cleanup by givenlist!\n"
                                 "There is no need to add a dot (or a space) between the "
                                 "extensions. Seperate them with a comma.\n"
                                 "Example: AVI,MPG,ISO,BIN,CUE"_s;
// The same kind of message for the directory filter row, which has its own example line.
const QString FilterError = u"Tarvo ERROR: NOT SAVED, error in the directory filter!\n"
                            "There is no need to add a dot (or a space) between the extensions. "
                            "Seperate them with a comma.\nExample: CD1,CD2,CD3"_s;

// An edit of the page: a key and the value a person gives its row.
QString edit(const Settings::Key &key, int value)
{
    // Gives the form "name=value" that apply() and the stored-value check split at the first '='.
    return key.name + u'=' + QString::number(value);
}

// What the store's [Settings] group holds.
QStringList storedKeys()
{
    // Reads the INI file by its path rather than through m_store, so it shows only keys that
    // reached the file. A missing file gives an empty list.
    QSettings file(XdgPaths::settingsFile(), QSettings::IniFormat);
    file.beginGroup(SettingsStore::Section);
    return file.childKeys();
}

} // namespace

// QTest runs each private slot as a test; init() runs before each one and cleanup() after it.
class TestSettingsDlg : public QObject
{
    Q_OBJECT

private:
    // The temporary home that the XDG variables point to; it is removed together with the test
    // object.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<RecordingLogSink> m_log;
    // Records questions and informed texts and replies with its answer. It is a plain member,
    // reassigned in place, so the reference the page holds stays valid.
    ScriptedPrompts m_prompts;
    // Built from references to the three members above, so it must not outlive them.
    std::unique_ptr<CSettingsDlg> m_page;

    // Expects the page to have an OptionTree named optionTree.
    OptionTree &tree() const { return *m_page->findChild<OptionTree *>(u"optionTree"_s); }
    QPushButton *button(const QString &name) const
    {
        return m_page->findChild<QPushButton *>(name);
    }

    // Assigning a new page destroys any earlier one. Waiting for exposure makes clicks and editors
    // act on a shown window.
    void open()
    {
        m_page = std::make_unique<CSettingsDlg>(*m_store, *m_log, m_prompts);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    // A tick or a choice as a click in the tree makes it.
    void set(const QString &key, int value)
    {
        // A failed QVERIFY2 here returns from set() only and records the failure.
        QTreeWidgetItem *row = tree().row(key);
        QVERIFY2(row, qPrintable(key));
        // For a check row, 1 ticks it and any other value unticks it. For a choice row, the value
        // is the index of the child to check: ConfirmationLevel 2 checks the third child,
        // "Everything needs to be confirmed".
        if (tree().kind(row) == OptionTree::Kind::Check)
            row->setCheckState(0, value == 1 ? Qt::Checked : Qt::Unchecked);
        else
            row->child(value)->setCheckState(0, Qt::Checked);
    }

    // Applies edits in list order. section(u'=', 1) keeps everything after the first '='.
    void apply(const QStringList &edits)
    {
        for (const QString &one : edits)
            set(one.section(u'=', 0, 0), one.section(u'=', 1).toInt());
    }

    // Scrolls first so the row's editor is on screen. Ctrl+A followed by Delete clears the old
    // text before typing. The final compare also proves the page does not reformat text while it
    // is being typed.
    void type(const QString &key, const QString &text)
    {
        tree().scrollToItem(tree().row(key));
        QWidget *editor = tree().editor(key);
        QVERIFY2(editor, qPrintable(key));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QCOMPARE(tree().text(key), text);
    }

    void click(const QString &name)
    {
        QPushButton *pushed = button(name);
        // A disabled button fails here, so a test can only press Apply or Save after a change has
        // enabled them.
        QVERIFY2(pushed && pushed->isEnabled(), qPrintable(name));
        QTest::mouseClick(pushed, Qt::LeftButton);
        // The button acts from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // The expected rows use two spaces per level, "[x]" or "[ ]" for ticks, "(o)" or "( )" for
    // choices, and "|" before a row's editable text.
    QStringList rows() const { return optionRows(tree()); }

    QStringList expandedRows() const
    {
        QStringList expanded;
        // The iterator visits every item in tree order, including items under collapsed parents,
        // and keeps the first-column text of the expanded ones.
        for (QTreeWidgetItemIterator it(&tree()); *it; ++it) {
            if ((*it)->isExpanded())
                expanded << (*it)->text(0);
        }
        return expanded;
    }

private Q_SLOTS:
    // Runs once before any store or page exists, so the paths the tests build from these variables
    // lie under m_home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath(u"state"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    }

    void init()
    {
        // removeRecursively also returns true when the folder is already gone. Only config is
        // cleared here; state and data carry over, and addsTheFileManagerActions clears data
        // itself.
        QVERIFY(QDir(m_home.filePath(u"config"_s)).removeRecursively());
        m_store = std::make_unique<SettingsStore>(XdgPaths::settingsFile());
        m_log = std::make_unique<RecordingLogSink>();
        // Resets the recorded questions, informed texts and answer before open() hands the object
        // to the page.
        m_prompts = ScriptedPrompts();
        open();
    }

    // The page goes first, because init() will replace the store and log that it refers to.
    void cleanup() { m_page.reset(); }

    // With nothing stored, the page shows its own defaults. This list fixes the labels, their
    // order, the tick and choice states and the default texts.
    void freshStoreShowsEveryRowInOrder()
    {
        QCOMPARE(m_page->windowTitle(), u"Tarvo - Settings"_s);
        const QStringList expected {
            u"Scan"_s,
            u"  Clear scan before each search [ ]"_s,
            u"Found"_s,
            u"  Get archive info when added [ ]"_s,
            u"  Clear found before each search [ ]"_s,
            u"  Ignore found and autoadd every archive found to extraction [ ]"_s,
            u"Extract"_s,
            u"  Flash when list is finished extracted [ ]"_s,
            u"  Bring to front when list is finished extracted [ ]"_s,
            u"  Add archives found while extracting to the queue automaticly [x]"_s,
            u"  Cleanup"_s,
            u"    Use Recyle bin (ATTENTION: Recycle bin has to be enabled for the drive!) [x]"_s,
            u"    Cleanup archive files after extraction [ ]"_s,
            u"    Cleanup by a given list [ ]"_s,
            u"      Remove all but these extensions: |AVI,MPG,MPEG,NFO,ISO,IMG,BIN,CUE,RM,RMVB,"
            "RMV,MP3,OGG,IDX,SUB,TXT,BMP,JPG,GIF,VOB,EXE,DIZ,MSI,CAB,RTF,DOC,INI,INX,HDR,EX_,REG,"
            "PDF,DAT,ACE,JAR,TAR,GZIP,ARJ,BZ2,UHARC,GZ"_s,
            u"      Remove empty directories [ ]"_s,
            u"  Rename directory after extraction and cleanup [ ]"_s,
            u"    Rename parent directory based on this filter: |CD1,CD2,CD3,CD4,CD5,CD6,CD7,CD8,"
            "CD9,DVD1,DVD2,DVD3,DVD4,DVD5,DVD6,DVD7,DVD8,DVD9"_s,
            u"    Add at the start of the directory: |[|DATE|] "_s,
            u"    Add in the back of the directory: | [ @ |TIME|]"_s,
            u"  Queue control"_s,
            u"    Display Load Queue on startup (if there are queues) [x]"_s,
            u"    Save queue on Change [x]"_s,
            u"    Save queue on Exit [ ]"_s,
            u"Misc"_s,
            u"  Check for programupdate at startup [x]"_s,
            u"  Ignore the NAGSCREEN (By activating this you accept each change and "
            "functionality) [ ]"_s,
            u"  Message confirmation level"_s,
            u"    No confirmations ( )"_s,
            u"    Some confirmations (o)"_s,
            u"    Everything needs to be confirmed (paranoid bastard:)) ( )"_s,
            u"  Log level"_s,
            u"    No logging ( )"_s,
            u"    Only error logging (o)"_s,
            u"    Info & Error logging ( )"_s,
            u"Velmo"_s,
            u"  Delay between scans: |300"_s,
            u"  Run after complete archive: |"_s,
            u"  Rename sfv file after complete archive [x]"_s,
            u"  Delete sfv file after complete archive [ ]"_s,
            u"  Delete tarvo file after complete archive [x]"_s,
            u"  Hide to tray at startup [ ]"_s,
            u"  Run in background when the desktop starts [ ]"_s,
            u"  Add new entries quiet to tarvo [x]"_s,
        };
        QCOMPARE(rows(), expected);
        // Only these groups open expanded. Velmo, Message confirmation level and Log level stay
        // collapsed.
        QCOMPARE(expandedRows(),
            QStringList({ u"Scan"_s, u"Found"_s, u"Extract"_s, u"Cleanup"_s,
                u"Cleanup by a given list"_s, u"Rename directory after extraction and cleanup"_s,
                u"Queue control"_s, u"Misc"_s }));
        grabIfAsked(*m_page, u"settings-dialog"_s);
    }

    // The page shows its own defaults and writes what it shows, while the
    // readers keep theirs until then.
    void savingAFreshPageWritesItsDefaults()
    {
        // The reader gives 0 for an empty store even though the page shows this row ticked, so
        // page defaults and reader defaults differ.
        QCOMPARE(Settings::RenameSFV.read(*m_store), 0);
        set(Settings::Flash.name, 1);
        click(u"applyButton"_s);
        // Flash carries no warning, so no question is asked.
        QCOMPARE(m_prompts.questions, QStringList());
        QCOMPARE(Settings::Flash.read(*m_store), 1);
        // Now 1 although it was never touched, because saving writes every row the page shows and
        // not only the changed one.
        QCOMPARE(Settings::RenameSFV.read(*m_store), 1);
        QCOMPARE(Settings::DirectoryFilter.read(*m_store), Settings::DirectoryFilter.pageDefault);
        QCOMPARE(Settings::ReScan.read(*m_store), 300);
    }

    // Each row lists the edits made and the warning numbers the single nag screen must show, in
    // order.
    void warnsAboutRisksInOrder_data()
    {
        using namespace Settings;
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QList<int>>("warnings");
        QTest::newRow("nothing risky") << QStringList { edit(Flash, 1) } << QList<int> {};
        QTest::newRow("found archives skip the list")
            << QStringList { edit(IgnoreFound, 1) } << QList<int> { 1 };
        QTest::newRow("archives deleted")
            << QStringList { edit(CleanArchive, 1) } << QList<int> { 2 };
        QTest::newRow("cleanup by list")
            << QStringList { edit(CleanByFilter, 1) } << QList<int> { 3 };
        QTest::newRow("no logging") << QStringList { edit(LogLevel, 0) } << QList<int> { 4 };
        QTest::newRow("archive info") << QStringList { edit(ArcInfo, 1) } << QList<int> { 5 };
        // Warning 6 shows only when inner archives are off together with cleanup by list. The next
        // row shows that turning inner archives off alone warns nothing.
        QTest::newRow("cleanup by list without inner archives")
            << QStringList { edit(AddArchivesInArchives, 0), edit(CleanByFilter, 1) }
            << QList<int> { 3, 6 };
        QTest::newRow("inner archives off alone")
            << QStringList { edit(AddArchivesInArchives, 0) } << QList<int> {};
        // The edits are made in the reverse order of the warnings, yet 1 to 7 is expected, so the
        // page orders the warnings itself.
        QTest::newRow("every risk") << QStringList { edit(IgnoreNagScreen, 1), edit(ArcInfo, 1),
            edit(LogLevel, 0), edit(AddArchivesInArchives, 0), edit(CleanByFilter, 1),
            edit(CleanArchive, 1), edit(IgnoreFound, 1) }
                                    << QList<int> { 1, 2, 3, 4, 5, 6, 7 };
        QTest::newRow("paranoid level warns too")
            << QStringList { edit(ConfirmationLevel, 2), edit(ArcInfo, 1) } << QList<int> { 5 };
        // Confirmation level 0 drops every warning, even for deleting archives and turning logging
        // off.
        QTest::newRow("no confirmations, no warnings") << QStringList { edit(ConfirmationLevel, 0),
            edit(CleanArchive, 1), edit(LogLevel, 0) } << QList<int> {};
    }

    void warnsAboutRisksInOrder()
    {
        QFETCH(QStringList, edits);
        QFETCH(QList<int>, warnings);
        apply(edits);
        click(u"applyButton"_s);
        // Exactly one question or none. The scripted answer accepts unless a test sets it to
        // false.
        QCOMPARE(m_prompts.questions,
            warnings.isEmpty() ? QStringList() : QStringList { nagScreen(warnings) });
        // Accepted: every edit is stored.
        for (const QString &one : edits) {
            // Each check opens the file anew and rebuilds "name=stored text", so an edit "name=1"
            // expects the stored value "1".
            QSettings file(XdgPaths::settingsFile(), QSettings::IniFormat);
            QCOMPARE(
                u"%1=%2"_s.arg(one.section(u'=', 0, 0),
                    file.value(SettingsStore::Section + u'/' + one.section(u'=', 0, 0)).toString()),
                one);
        }
    }

    // The save that turns the nag screen off still asks once and shows warning 7. After that, a
    // risky change is saved without any question.
    void nagScreenShowsOnceAfterItIsIgnored()
    {
        set(Settings::IgnoreNagScreen.name, 1);
        click(u"applyButton"_s);
        QCOMPARE(m_prompts.questions, QStringList { nagScreen({ 7 }) });
        QCOMPARE(Settings::IgnoreNagScreen.read(*m_store), 1);

        set(Settings::CleanArchive.name, 1);
        click(u"applyButton"_s);
        // Still only the first question.
        QCOMPARE(m_prompts.questions.size(), 1);
        QCOMPARE(Settings::CleanArchive.read(*m_store), 1);
    }

    void refusedRisksWriteNothingAndShowTheStoreAgain()
    {
        // Refusing the nag screen must also drop the typed command, which carries no risk of its
        // own.
        m_prompts.answer = false;
        set(Settings::CleanArchive.name, 1);
        type(Settings::PostExecution.name, u"notify-send done"_s);
        click(u"applyButton"_s);
        QCOMPARE(m_prompts.questions, QStringList { nagScreen({ 2 }) });
        QCOMPARE(storedKeys(), QStringList());
        // The tree goes back to the stored values: the tick is cleared and the command is empty.
        QCOMPARE(tree().value(Settings::CleanArchive.name), 0);
        QCOMPARE(tree().text(Settings::PostExecution.name), QString());
        // The buttons stay as they were.
        QVERIFY(button(u"applyButton"_s)->isEnabled());
        QCOMPARE(button(u"hideButton"_s)->text(), u"Abort"_s);
    }

    // The last row shows that list errors are still reported at confirmation level 0, which
    // suppresses warnings.
    void refusesMalformedLists_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("confirmationLevel");
        QTest::addColumn<QString>("message");
        const QString extensions = Settings::LeaveExtensions.name;
        const QString filter = Settings::DirectoryFilter.name;
        QTest::newRow("blank after a comma in the cleanup list")
            << extensions << u"AVI, MPG"_s << 1 << CleanupListError;
        QTest::newRow("dot in the cleanup list")
            << extensions << u"AVI,.NFO"_s << 1 << CleanupListError;
        QTest::newRow("dot in the directory filter") << filter << u"CD1.CD2"_s << 1 << FilterError;
        QTest::newRow("blank in the directory filter, no confirmations")
            << filter << u"CD1 CD2"_s << 0 << FilterError;
    }

    void refusesMalformedLists()
    {
        QFETCH(QString, key);
        QFETCH(QString, list);
        QFETCH(int, confirmationLevel);
        QFETCH(QString, message);
        set(Settings::ConfirmationLevel.name, confirmationLevel);
        set(Settings::CleanArchive.name, 1); // a risk: the list is checked before it is shown
        type(key, list);
        click(u"applyButton"_s);
        // Only the list error is shown; no nag question follows it.
        QCOMPARE(m_prompts.informed, QStringList { message });
        QCOMPARE(m_prompts.questions, QStringList());
        QCOMPARE(storedKeys(), QStringList());
        // The bad text stays in the tree so it can be corrected.
        QCOMPARE(tree().text(key), list);
    }

    // With a bad list, Save shows the error and still closes the page without writing anything.
    void saveClosesAlsoAfterAListError()
    {
        type(Settings::LeaveExtensions.name, u"AVI MPG"_s);
        click(u"saveButton"_s);
        QCOMPARE(m_prompts.informed, QStringList { CleanupListError });
        QVERIFY(!m_page->isVisible());
        QCOMPARE(storedKeys(), QStringList());
    }

    // The delay is stored as the number leading the text after any blanks. Text with no digits
    // gives 0, and 3600 is kept even though the row's spin range does not reach it.
    void delayIsSavedAsItsLeadingNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("no digits") << u"soon"_s << 0;
        QTest::newRow("digits then words") << u"  42 seconds"_s << 42;
        QTest::newRow("beyond the spin range") << u"3600"_s << 3600;
    }

    void delayIsSavedAsItsLeadingNumber()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        type(Settings::ReScan.name, typed);
        click(u"applyButton"_s);
        QCOMPARE(Settings::ReScan.read(*m_store), stored);
        // The tree is rewritten with the stored number, so "  42 seconds" becomes "42".
        QCOMPARE(tree().text(Settings::ReScan.name), QString::number(stored));
    }

    void buttonsFollowChangesAndSaves()
    {
        // Gives "apply save close": the first two as 0 or 1, then the closing button's accessible
        // name, Hide or Abort.
        const auto state = [this] {
            return u"%1 %2 %3"_s.arg(button(u"applyButton"_s)->isEnabled())
                .arg(button(u"saveButton"_s)->isEnabled())
                .arg(button(u"hideButton"_s)->accessibleName());
        };
        QCOMPARE(state(), u"0 0 Hide"_s);
        set(Settings::ToFront.name, 1);
        QCOMPARE(state(), u"1 1 Abort"_s);
        // Saving turns both buttons off again and leaves the page open.
        click(u"applyButton"_s);
        QCOMPARE(state(), u"0 0 Hide"_s);
        QVERIFY(m_page->isVisible());
        QCOMPARE(Settings::ToFront.read(*m_store), 1);

        type(Settings::DirectoryFrontAdd.name, u"done "_s);
        QCOMPARE(state(), u"1 1 Abort"_s);
        click(u"hideButton"_s);
        QVERIFY(!m_page->isVisible());
        // The earlier Apply wrote every row, including this one's default. Leaving by Abort keeps
        // that value and drops the typed "done ".
        QCOMPARE(Settings::DirectoryFrontAdd.read(*m_store), u"[|DATE|] "_s);

        // The page is hidden after Abort, so a new one is opened.
        open();
        set(Settings::ToFront.name, 0);
        click(u"saveButton"_s);
        QVERIFY(!m_page->isVisible());
        QCOMPARE(Settings::ToFront.read(*m_store), 0);
    }

    void defaultsEmptyTheSettingsAndKeepTheLayout_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    // With a yes answer the stored values are reset, including ThreadPriority, which has no row on
    // the page. The Layout group is kept whatever the answer.
    void defaultsEmptyTheSettingsAndKeepTheLayout()
    {
        QFETCH(bool, answer);
        Settings::Flash.write(*m_store, 1);
        Settings::ThreadPriority.write(*m_store, 4);
        {
            QSettings file(XdgPaths::settingsFile(), QSettings::IniFormat);
            file.setValue(u"Layout/State"_s, QByteArray("docks"));
        }
        open();
        QCOMPARE(tree().value(Settings::Flash.name), 1);
        m_prompts.answer = answer;
        click(u"defaultsButton"_s);
        QCOMPARE(m_prompts.questions,
            QStringList { u"Tarvo - Set defaults?: Do you want to set all options to default?"_s });
        // With yes the tree shows defaults at once; with no it keeps the stored 1.
        QCOMPARE(tree().value(Settings::Flash.name), answer ? 0 : 1);
        click(u"hideButton"_s);
        QCOMPARE(storedKeys().isEmpty(), answer);
        QSettings file(XdgPaths::settingsFile(), QSettings::IniFormat);
        QCOMPARE(file.value(u"Layout/State"_s).toByteArray(), QByteArray("docks"));
    }

    // Turning the row on writes a desktop entry whose Exec line runs velmo beside the test binary.
    // It also stores and shows hide to tray as on. Turning the row off removes the entry.
    void autostartFollowsTheRow()
    {
        const QString entry = Autostart::entryFile();
        set(Settings::AutoRunAtStartup.name, 1);
        click(u"applyButton"_s);
        QVERIFY(QFile::exists(entry));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString exec = u"Exec="_s
            + Autostart::execValue(QCoreApplication::applicationDirPath() + u"/velmo"_s);
        QVERIFY(QString::fromUtf8(file.readAll()).split(u'\n').contains(exec));
        QCOMPARE(Settings::AutoRunAtStartup.read(*m_store), 1);
        QCOMPARE(Settings::HideToTray.read(*m_store), 1);
        QCOMPARE(tree().value(Settings::HideToTray.name), 1);

        set(Settings::AutoRunAtStartup.name, 0);
        click(u"applyButton"_s);
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(Settings::AutoRunAtStartup.read(*m_store), 0);
        QCOMPARE(m_log->errors(), QStringList());
    }

    // A plain file at the autostart folder's path makes creating the entry fail. The failure is
    // logged once, naming the folder, and the other settings are still saved.
    void unwritableAutostartIsLoggedAndTheSettingsSaved()
    {
        // A file where the autostart folder belongs.
        const QString folder = QFileInfo(Autostart::entryFile()).path();
        // Creates only the parent so that the blocker file can take the folder's place.
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        set(Settings::AutoRunAtStartup.name, 1);
        set(Settings::Flash.name, 1);
        click(u"applyButton"_s);
        const QStringList errors = m_log->errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(u"Velmo will not start with the desktop: "_s)
                && errors.first().contains(folder),
            qPrintable(errors.first()));
        QCOMPARE(Settings::AutoRunAtStartup.read(*m_store), 1);
        QCOMPARE(Settings::Flash.read(*m_store), 1);
    }

    // No existing actions file gives the success message. A broken file gives an error that starts
    // with the given text and leaves the file as it was.
    void addsTheFileManagerActions_data()
    {
        QTest::addColumn<QByteArray>("thunarActions");
        QTest::addColumn<QString>("message");
        QTest::newRow("none yet") << QByteArray()
                                  << u"Tarvo - File managers: \"Scan with Tarvo\" is now on the "
                                     "folder menus of Thunar and Nautilus."_s;
        QTest::newRow("broken actions file")
            << QByteArray("<actions><action>") << u"Tarvo ERROR: Thunar's actions in "_s;
    }

    void addsTheFileManagerActions()
    {
        QFETCH(QByteArray, thunarActions);
        QFETCH(QString, message);
        // Clears the data folder so actions from earlier rows are gone.
        QVERIFY(QDir(m_home.filePath(u"data"_s)).removeRecursively());
        const QString thunar = FileManagerActions::thunarFile();
        // An empty column means no actions file exists before the click.
        if (!thunarActions.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(thunar).path()));
            QFile file(thunar);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(thunarActions);
        }
        QCOMPARE(button(u"fileManagersButton"_s)->accessibleName(), u"Add to file managers"_s);
        click(u"fileManagersButton"_s);
        QCOMPARE(m_prompts.informed.size(), 1);
        QVERIFY2(
            m_prompts.informed.first().startsWith(message), qPrintable(m_prompts.informed.first()));
        // The script is made executable in both rows, even when the actions file could not be
        // used.
        QVERIFY(QFileInfo(FileManagerActions::nautilusScript()).isExecutable());
        QFile file(thunar);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        if (thunarActions.isEmpty())
            QVERIFY(written.contains(FileManagerActions::ThunarActionId.data()));
        else
            QCOMPARE(written, thunarActions);
    }

    void logLevelAppliesAtOnce_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("level");
        QTest::newRow("no logging") << 0 << int(LogFile::Off);
        QTest::newRow("errors") << 1 << int(LogFile::ErrorsOnly);
        QTest::newRow("info and errors") << 2 << int(LogFile::InfoAndErrors);
    }

    // Each choice takes effect on the log file's level as soon as it is saved.
    void logLevelAppliesAtOnce()
    {
        QFETCH(int, choice);
        QFETCH(int, level);
        // Starting at Developer, a level none of the choices gives, so the compare proves the save
        // changed it.
        LogFile::instance().SetLevel(LogFile::Developer);
        set(Settings::LogLevel.name, choice);
        set(Settings::Flash.name, 1);
        click(u"applyButton"_s);
        QCOMPARE(LogFile::instance().level(), level);
    }
};

// Creates the application object and runs every private slot.
QTEST_MAIN(TestSettingsDlg)
#include "tst_settingsdlg.moc"
