/*
 * Tests the found, scan and extraction panes and the file browser against real engine lists, by
 * mouse, keyboard, context menu and screen reader. Each test builds a Lists fixture in a temporary
 * folder, adds rows through the engine, shows a pane on them and acts as a user would.
 * ScriptedPrompts gives back the answer or folder a test sets and records what was asked. Its
 * whileOpen hook lets a test look at the pane while a question is open. The helpers turn a row,
 * column or header section into the clicks or key presses that reach it, and viewOf attaches a
 * model tester that fails the test on any inconsistent model change.
 */
#include "Grab.h"
#include "NoCleanup.h"
#include "QuietWindow.h"
#include "RecordingLogSink.h"
#include "ScriptedPrompts.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "engine/ConfirmedCommands.h"
#include "extract/ExtractionQueue.h"
#include "extract/ThreadInfo.h"
#include "extract/zip/UnzipLibrary.h"
#include "scan/FoundList.h"
#include "scan/ScanJob.h"
#include "scan/ScanList.h"
#include "tarvo/ArchiveIcons.h"
#include "tarvo/CExtract.h"
#include "tarvo/CFileBrowser.h"
#include "tarvo/CFound.h"
#include "tarvo/CScan.h"
#include "widgets/CheckHeaderView.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Tarvo's lists as the engine holds them, with a user who answers from a
// script. Scans end at once without finding anything; summaries are read
// by readInfo.
struct Lists
{
    // Members are built in the order they are declared, not the order listed here. The queue is
    // given log, settings, unzip, cleanup and window, and the later lists are given the queue and
    // found list, so each must be declared above the member that uses it. Each test gets its own
    // settings file inside its temporary folder.
    explicit Lists(const QTemporaryDir &dir, FoundList::InfoReader readInfo = {})
        : settings(dir.filePath(u"Tarvo.conf"_s))
        , queue(JobServices { log, settings, unzip, cleanup, nullptr, QString() },
              ExtractionQueue::Owner { window, window })
        , found(FoundList::Services { queue, settings, log, std::move(readInfo) })
        , scans(ScanList::Services {
              log, settings, found, [](const ScanJob &, ScanReporter &) { return true; } })
        , commands({ scans, found, queue, settings, prompts })
    { }

    QStringList queuedArchives() const
    {
        QStringList archives;
        for (const ExtractionQueue::Row &row : queue.rows())
            archives << row.archive;
        return archives;
    }

    RecordingLogSink log;
    SettingsStore settings;
    UnzipLibrary unzip;
    NoCleanup cleanup;
    QuietWindow window;
    ScriptedPrompts prompts;
    ExtractionQueue queue;
    FoundList found;
    ScanList scans;
    ConfirmedCommands commands;
};

template<typename Pane> QTableView *viewOf(Pane &pane)
{
    // Each pane holds one list; findChild gives the first QTableView found among the pane's
    // children.
    auto *view = pane.template findChild<QTableView *>();
    // The tester is parented to the view, so it goes away with the pane. It checks every change
    // the model signals from here on and fails the running test through QtTest; each call adds one
    // more tester.
    new QAbstractItemModelTester(
        view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, view);
    return view;
}

// The pane's list, once the pane is on the screen; null if it never shows.
template<typename Pane> QTableView *shownView(Pane &pane)
{
    pane.resize(700, 200);
    pane.show();
    // Waiting until the pane is exposed makes sure cells are laid out before visualRect is read or
    // clicks are sent.
    return QTest::qWaitForWindowExposed(&pane) ? viewOf(pane) : nullptr;
}

QString cellText(QTableView *view, int row, int column, int role = Qt::DisplayRole)
{
    return view->model()->index(row, column).data(role).toString();
}

bool isTicked(QTableView *view, int row, int column)
{
    // Only Qt::Checked counts, so a partly checked box reads as not ticked.
    return view->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Ticks a row's box as a person does: a click on the box, or Space on the
// cell.
void tickBox(QTableView *view, int row, int column, bool byMouse)
{
    const QModelIndex cell = view->model()->index(row, column);
    // The keyboard path makes the cell current and presses Space on the view.
    if (!byMouse) {
        view->setFocus();
        view->setCurrentIndex(cell);
        QTest::keyClick(view, Qt::Key_Space);
        return;
    }
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(cell);
    // Told only about the check indicator, the style gives the box's rect within the cell, in the
    // same viewport coordinates as visualRect, so the click lands on the box itself.
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box
        = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

CheckHeaderView *headerOf(QTableView *view)
{
    // Null if the view's header is not a CheckHeaderView.
    return qobject_cast<CheckHeaderView *>(view->horizontalHeader());
}

// Ticks a header box with the mouse, or from the keyboard: Tab into the
// header, Right to the box, Space.
void tickHeader(QTableView *view, int section, bool byMouse)
{
    CheckHeaderView *header = headerOf(view);
    // A failing QVERIFY returns from this helper only, but the test is still marked failed.
    QVERIFY(header);
    if (byMouse) {
        // Subtracting the viewport's position turns the box rect from header coordinates into the
        // viewport point that receives the click.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            header->boxRect(section).center() - header->viewport()->pos());
        return;
    }
    // Focus and Tab only move inside an active window, so the window is activated and waited for
    // first.
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus();
    // Tab from the view moves focus to the header, and Right then walks the header's focus section
    // over to the wanted column.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), header);
    while (header->focusSection() != section)
        QTest::keyClick(header, Qt::Key_Right);
    QTest::keyClick(header, Qt::Key_Space);
}

// Opens the view's context menu from the keyboard and gives back the
// action the test names, as the open menu shows it.
QAction *menuAction(QAbstractItemView *view, const QString &name)
{
    view->setFocus();
    // The context menu is opened with Shift+F10 and then looked up as a child of the view, so the
    // view must parent its menu to itself.
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = view->findChild<QMenu *>();
    // Null comes back when no menu was made or it did not show before qWaitFor gave up.
    if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return nullptr;
    QAction *action = nullptr;
    // Actions are matched by objectName, not by shown text; if two match, the last one wins.
    for (QAction *each : menu->actions()) {
        if (each->objectName() == name)
            action = each;
    }
    // The menu is hidden before returning, so the caller triggers the action with no menu left
    // open.
    menu->hide();
    return action;
}

void select(QTableView *view, const QList<int> &rows)
{
    // Whole rows are added one at a time. The order given is the selection order, which tests use
    // to show that commands follow list order instead.
    view->clearSelection();
    for (const int row : rows)
        view->selectionModel()->select(
            view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QImage imageOf(const QIcon &icon)
{
    // Icons are compared as 16 pixel images, so two icons count as equal only when they draw the
    // same pixels at that size.
    return icon.pixmap(16).toImage();
}

// Shows a pane at a pane's size and saves what it looks like when asked.
void grab(QWidget &pane, const QString &name)
{
    // Every pane is grabbed at the same size so the saved pictures line up with each other.
    pane.resize(760, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    grabIfAsked(pane, name);
}

} // namespace

class TestPanes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A tick on a row's "Extract" box queues that archive to its own folder
    // and the row goes; a tick on "Clear" drops the row. On No both stay
    // and no box is left ticked.
    void foundBoxes_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::addColumn<bool>("done");

        const int extract = FoundArchivesModel::ExtractColumn;
        const int clear = FoundArchivesModel::ClearColumn;
        const QString extractNow = u"Extract now?: Do you want to extract select archive?"_s;
        const QString removeNow
            = u"Remove from the list?: Do you want to remove current archive from the list?"_s;
        // Columns: the column ticked, the confirmation level, the scripted answer, mouse or
        // keyboard, the question expected, and whether the row leaves. At level 1 nothing is
        // asked, so the answer is never read and the row still goes; at level 2 the answer
        // decides. Mouse and keyboard alternate, so each column is ticked both ways.
        QTest::newRow("extract, not asked") << extract << 1 << false << true << QString() << true;
        QTest::newRow("extract, yes") << extract << 2 << true << false << extractNow << true;
        QTest::newRow("extract, no") << extract << 2 << false << true << extractNow << false;
        QTest::newRow("clear, not asked") << clear << 1 << false << false << QString() << true;
        QTest::newRow("clear, yes") << clear << 2 << true << true << removeNow << true;
        QTest::newRow("clear, no") << clear << 2 << false << false << removeNow << false;
    }
    void foundBoxes()
    {
        QFETCH(int, column);
        QFETCH(int, level);
        QFETCH(bool, answer);
        QFETCH(bool, byMouse);
        QFETCH(QString, question);
        QFETCH(bool, done);
        const QTemporaryDir dir;
        Lists lists(dir);
        Settings::ConfirmationLevel.write(lists.settings, level);
        lists.prompts.answer = answer;
        for (const QString &name : { u"/in/a/one.rar"_s, u"/in/b/two.zip"_s, u"/in/c/three.rar"_s })
            lists.found.AddArchive(name);
        CFound pane(lists.found, lists.commands, lists.prompts);
        QTableView *view = shownView(pane);
        QVERIFY(view);

        // Row 1 is /in/b/two.zip, so an extract of it goes to /in/b, the archive's own folder.
        tickBox(view, 1, column, byMouse);

        const bool extract = column == FoundArchivesModel::ExtractColumn;
        // QTRY_COMPARE keeps processing events until the value matches or it times out, so a
        // question asked after the click returns is still seen.
        QTRY_COMPARE(lists.prompts.questions.size(), question.isEmpty() ? 0 : 1);
        if (!question.isEmpty())
            QCOMPARE(lists.prompts.questions.first(), question);
        // Three rows become two when the ticked row leaves; after No all three stay.
        QTRY_COMPARE(view->model()->rowCount(), done ? 2 : 3);
        QCOMPARE(lists.queuedArchives(),
            done && extract ? QStringList { u"/in/b/two.zip"_s } : QStringList());
        if (done && extract) {
            QCOMPARE(lists.queue.rows().first().destination, u"/in/b"_s);
            QVERIFY(lists.log.entries().contains(
                u"Information: |/in/b/two.zip has been added to unpack queue|0,0,0"_s));
        }
        // Row 0 is the same either way, so only the ticked row was acted on.
        QCOMPARE(cellText(view, 0, FoundArchivesModel::ArchiveColumn), u"/in/a/one.rar"_s);
        // No box is left ticked, whether the command ran or the user said No.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            QVERIFY(!isTicked(view, row, column));
    }

    // The "Extract" header box queues every row in list order, the
    // "Clear" one empties the list; on No the rows stay. Either way the box
    // goes back to unticked.
    void foundHeaderBoxes_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<QString>("question");

        const int extract = FoundArchivesModel::ExtractColumn;
        const int clear = FoundArchivesModel::ClearColumn;
        const QString extractAll = u"Extract all?: Do you want to extract all archives?"_s;
        const QString clearAll = u"Clear found?: Do you want to clear the found list?"_s;
        QTest::newRow("extract, yes, mouse") << extract << true << true << extractAll;
        QTest::newRow("extract, yes, keyboard") << extract << true << false << extractAll;
        QTest::newRow("extract, no, mouse") << extract << false << true << extractAll;
        QTest::newRow("extract, no, keyboard") << extract << false << false << extractAll;
        QTest::newRow("clear, yes, keyboard") << clear << true << false << clearAll;
        QTest::newRow("clear, no, mouse") << clear << false << true << clearAll;
    }
    void foundHeaderBoxes()
    {
        QFETCH(int, column);
        QFETCH(bool, answer);
        QFETCH(bool, byMouse);
        QFETCH(QString, question);
        const QTemporaryDir dir;
        Lists lists(dir);
        // Level 2 makes every header tick ask first.
        Settings::ConfirmationLevel.write(lists.settings, 2);
        lists.prompts.answer = answer;
        const QStringList archives { u"/in/one.rar"_s, u"/in/two.zip"_s };
        for (const QString &archive : archives)
            lists.found.AddArchive(archive);
        CFound pane(lists.found, lists.commands, lists.prompts);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        CheckHeaderView *header = headerOf(view);
        bool tickedWhileAsked = false;
        QString readWhileAsked;
        // Runs while the question is open and records whether the header box shows as ticked then,
        // and what its accessible description says.
        lists.prompts.whileOpen = [&] {
            tickedWhileAsked = header->isChecked(column);
            readWhileAsked = header->accessibleDescription();
        };

        tickHeader(view, column, byMouse);

        QTRY_COMPARE(lists.prompts.questions, QStringList { question });
        QVERIFY(tickedWhileAsked);
        // Only the keyboard path checks the description: the section's title followed by " check
        // box, checked".
        if (!byMouse)
            QCOMPARE(readWhileAsked,
                view->model()->headerData(column, Qt::Horizontal).toString()
                    + u" check box, checked"_s);
        QVERIFY(!header->isChecked(column));
        // Yes empties the list for both columns: extract moves every row to the queue, and clear
        // drops them.
        QCOMPARE(view->model()->rowCount(), answer ? 0 : 2);
        const bool queued = answer && column == FoundArchivesModel::ExtractColumn;
        QCOMPARE(lists.queuedArchives(), queued ? archives : QStringList());
    }

    // The selected rows go to the chosen folder in list order and leave
    // the list; a cancelled dialog changes nothing.
    void extractToDestination_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("destination"); // empty: nothing queued
        QTest::newRow("folder") << u"/out/films"_s << u"/out/films"_s;
        QTest::newRow("cancelled") << QString() << QString();
    }
    void extractToDestination()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, destination);
        const QTemporaryDir dir;
        Lists lists(dir);
        // The folder the scripted dialog gives back; the "cancelled" row gives none.
        lists.prompts.folder = chosen;
        QStringList archives;
        for (int n = 1; n <= 5; ++n) {
            archives << u"/in/set%1.rar"_s.arg(n);
            lists.found.AddArchive(archives.last());
        }
        CFound pane(lists.found, lists.commands, lists.prompts);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        // Rows are selected as 4, 0, 2, so the queue order checked below (0, 2, 4) shows the
        // command follows list order, not selection order.
        select(view, { 4, 0, 2 });

        QAction *to = menuAction(view, u"extractToAction"_s);
        QVERIFY(to);
        QCOMPARE(to->text(), u"Extract all selected archives to different destination"_s);
        QVERIFY(to->isEnabled());
        to->trigger();

        // The folder is asked for once for the whole selection, not once per row.
        QCOMPARE(lists.prompts.folderQuestions, QStringList { u"Please select destination"_s });
        if (destination.isEmpty()) {
            QCOMPARE(view->model()->rowCount(), 5);
            QVERIFY(lists.queue.rows().isEmpty());
            return;
        }
        // set1, set3 and set5 are queued; set2 and set4 stay, in their old order.
        QCOMPARE(lists.queuedArchives(), (QStringList { archives[0], archives[2], archives[4] }));
        for (const ExtractionQueue::Row &row : lists.queue.rows())
            QCOMPARE(row.destination, destination);
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(cellText(view, 0, FoundArchivesModel::ArchiveColumn), archives[1]);
        QCOMPARE(cellText(view, 1, FoundArchivesModel::ArchiveColumn), archives[3]);
    }

    void extractToDestinationNeedsASelection()
    {
        const QTemporaryDir dir;
        Lists lists(dir);
        lists.found.AddArchive(u"/in/one.rar"_s);
        CFound pane(lists.found, lists.commands, lists.prompts);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        view->clearSelection();
        QAction *to = menuAction(view, u"extractToAction"_s);
        QVERIFY(to);
        // The action is disabled with nothing selected. The same object turns enabled once a row
        // is selected, with its menu closed.
        QVERIFY(!to->isEnabled());
        select(view, { 0 });
        QVERIFY(to->isEnabled());
    }

    // Delete removes the selected rows through the same questions as the
    // boxes; the first No keeps the rest.
    void deleteKeyRemovesSelectedFound_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<int>("questions");
        // Two rows are selected and asked about one by one. Yes twice leaves one row. No on the
        // first question stops there, leaving all three rows after a single question.
        QTest::newRow("yes") << true << 1 << 2;
        QTest::newRow("no") << false << 3 << 1;
    }
    void deleteKeyRemovesSelectedFound()
    {
        QFETCH(bool, answer);
        QFETCH(int, rowsLeft);
        QFETCH(int, questions);
        const QTemporaryDir dir;
        Lists lists(dir);
        Settings::ConfirmationLevel.write(lists.settings, 2);
        lists.prompts.answer = answer;
        for (const QString &name : { u"/in/1.rar"_s, u"/in/2.rar"_s, u"/in/3.rar"_s })
            lists.found.AddArchive(name);
        CFound pane(lists.found, lists.commands, lists.prompts);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        select(view, { 0, 2 });
        view->setFocus();
        // Delete acts on the selection while the view has focus.
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(lists.prompts.questions.size(), questions);
        QCOMPARE(view->model()->rowCount(), rowsLeft);
        // Removing found rows never queues them.
        QVERIFY(lists.queue.rows().isEmpty());
    }

    // ZIP and RAR rows carry different icons and say which kind they are.
    void foundKindsShown()
    {
        const QTemporaryDir dir;
        Lists lists(dir);
        lists.found.AddArchive(u"/in/pack.zip"_s);
        lists.found.AddArchive(u"/in/movie.part01.rar"_s);
        CFound pane(lists.found, lists.commands, lists.prompts);
        // viewOf is enough here: only model data is read, and nothing is clicked.
        QTableView *view = viewOf(pane);
        const QModelIndex zip = view->model()->index(0, FoundArchivesModel::ArchiveColumn);
        const QModelIndex rar = view->model()->index(1, FoundArchivesModel::ArchiveColumn);
        QCOMPARE(zip.data(Qt::AccessibleDescriptionRole).toString(), u"ZIP archive"_s);
        QCOMPARE(rar.data(Qt::AccessibleDescriptionRole).toString(), u"RAR archive"_s);
        const QImage zipIcon = imageOf(zip.data(Qt::DecorationRole).value<QIcon>());
        const QImage rarIcon = imageOf(rar.data(Qt::DecorationRole).value<QIcon>());
        QVERIFY(!zipIcon.isNull());
        QVERIFY(!rarIcon.isNull());
        // The two kinds differ in icon, and the ZIP row uses the icon that
        // ArchiveIcons::Kind(true) gives.
        QVERIFY(zipIcon != rarIcon);
        QCOMPARE(zipIcon, imageOf(ArchiveIcons::Kind(true).icon));
    }

    // A summary is read on a worker; its cell fills in once it is there.
    void summaryFilledWhenItArrives()
    {
        const QTemporaryDir dir;
        std::atomic<bool> release = false;
        // The reader blocks until release is set. Because release is set only later on this
        // thread, AddArchive below could never return if it waited for the reader.
        Lists lists(dir, [&release](const QString &) {
            while (!release)
                QThread::msleep(5);
            return u"Files: 3 - Total size: 700.00 MB"_s;
        });
        Settings::ArcInfo.write(lists.settings, 1);
        CFound pane(lists.found, lists.commands, lists.prompts);
        QTableView *view = viewOf(pane);
        lists.found.AddArchive(u"/in/movie.rar"_s);
        // The row appears at once, with an empty info cell, while the reader is still blocked.
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(cellText(view, 0, FoundArchivesModel::InfoColumn), QString());
        release = true;
        // The summary arrives later, so QTRY polls while events run until the cell fills in.
        QTRY_COMPARE(cellText(view, 0, FoundArchivesModel::InfoColumn),
            u"Files: 3 - Total size: 700.00 MB"_s);
    }

    // A tick on a scan's "Clear" box removes that scan; on No the box goes
    // back and the scan stays.
    void scanClearBox_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("removed");
        // At level 1 nothing is asked and the scan is removed whatever the answer; at level 2 Yes
        // removes it and No keeps it.
        QTest::newRow("not asked") << 1 << false << true << 0 << true;
        QTest::newRow("yes") << 2 << true << false << 1 << true;
        QTest::newRow("no") << 2 << false << true << 1 << false;
    }
    void scanClearBox()
    {
        QFETCH(int, level);
        QFETCH(bool, answer);
        QFETCH(bool, byMouse);
        QFETCH(int, questions);
        QFETCH(bool, removed);
        const QTemporaryDir dir;
        Lists lists(dir);
        Settings::ConfirmationLevel.write(lists.settings, level);
        lists.prompts.answer = answer;
        // Two scans: the test folder, then the system temporary folder.
        lists.scans.AddScan(dir.path());
        lists.scans.AddScan(QDir::tempPath());
        CScan pane(lists.scans, lists.commands);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        bool tickedWhileAsked = false;
        lists.prompts.whileOpen
            = [&] { tickedWhileAsked = isTicked(view, 0, ScanListModel::ClearColumn); };

        tickBox(view, 0, ScanListModel::ClearColumn, byMouse);

        QTRY_COMPARE(lists.prompts.questions.size(), questions);
        if (questions > 0) {
            QCOMPARE(lists.prompts.questions.first(),
                u"Remove now?: Do you want to remove selected scan?"_s);
            QVERIFY(tickedWhileAsked);
        }
        QTRY_COMPARE(view->model()->rowCount(), removed ? 1 : 2);
        // Row 0 is the box that was ticked, so the temporary folder's row is row 0 after a removal
        // and row 1 if both scans stay.
        QCOMPARE(cellText(view, removed ? 0 : 1, ScanListModel::DirectoryColumn),
            ScanList::DirectoryOf(QDir::tempPath()));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            QVERIFY(!isTicked(view, row, ScanListModel::ClearColumn));
    }

    // The context menu rescans the selected folders and removes one or
    // every scan; "Remove all" on No leaves every row and box as it was.
    void scanContextMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("folders"); // what the scan list holds after
        QTest::addColumn<int>("questions");

        // Row 1, "two", is selected in every case, and each command asks once. Rescan on Yes adds
        // a second scan of "two" at the end, Remove drops only "two", and Remove all empties the
        // list.
        QTest::newRow("rescan") << u"rescanAction"_s << true
                                << QStringList { u"one"_s, u"two"_s, u"two"_s } << 1;
        QTest::newRow("rescan, no")
            << u"rescanAction"_s << false << QStringList { u"one"_s, u"two"_s } << 1;
        QTest::newRow("remove") << u"removeScanAction"_s << true << QStringList { u"one"_s } << 1;
        QTest::newRow("remove all") << u"removeAllScansAction"_s << true << QStringList() << 1;
        QTest::newRow("remove all, no")
            << u"removeAllScansAction"_s << false << QStringList { u"one"_s, u"two"_s } << 1;
    }
    void scanContextMenu()
    {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        QFETCH(QStringList, folders);
        QFETCH(int, questions);
        const QTemporaryDir dir;
        Lists lists(dir);
        Settings::ConfirmationLevel.write(lists.settings, 2);
        lists.prompts.answer = answer;
        for (const QString &name : { u"one"_s, u"two"_s }) {
            QVERIFY(QDir(dir.path()).mkpath(name));
            lists.scans.AddScan(dir.filePath(name));
        }
        CScan pane(lists.scans, lists.commands);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        select(view, { 1 });

        QAction *command = menuAction(view, action);
        QVERIFY(command);
        QVERIFY(command->isEnabled());
        command->trigger();

        QCOMPARE(lists.prompts.questions.size(), questions);
        QStringList shown;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            // Only the folder's last path part is compared, because the directory cell holds the
            // full path under the temporary folder.
            shown << QFileInfo(cellText(view, row, ScanListModel::DirectoryColumn)).fileName();
            QVERIFY(!isTicked(view, row, ScanListModel::ClearColumn));
        }
        QCOMPARE(shown, folders);
    }

    // The "Clear" header box removes every scan after asking at level 2;
    // it never stays ticked.
    void scanHeaderRemovesAll_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void scanHeaderRemovesAll()
    {
        QFETCH(bool, answer);
        const QTemporaryDir dir;
        Lists lists(dir);
        Settings::ConfirmationLevel.write(lists.settings, 2);
        lists.prompts.answer = answer;
        lists.scans.AddScan(dir.path());
        CScan pane(lists.scans, lists.commands);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        // Only the mouse path is used here; after either answer the header box is unticked.
        tickHeader(view, ScanListModel::ClearColumn, true);
        QTRY_COMPARE(lists.prompts.questions,
            QStringList { u"Remove scans?: Do you want to remove all scans?"_s });
        QCOMPARE(view->model()->rowCount(), answer ? 0 : 1);
        QVERIFY(!headerOf(view)->isChecked(ScanListModel::ClearColumn));
    }

    // A tick on an "Abort" box aborts or clears that job; on No the box
    // goes back and the job stays.
    void abortBox_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("byMouse");
        // Yes goes with a mouse tick and No with a keyboard tick.
        QTest::newRow("yes") << true << true;
        QTest::newRow("no") << false << false;
    }
    void abortBox()
    {
        QFETCH(bool, answer);
        QFETCH(bool, byMouse);
        const QTemporaryDir dir;
        Lists lists(dir);
        lists.prompts.answer = answer;
        for (const QString &name : { u"/in/a.rar"_s, u"/in/b.zip"_s, u"/in/c.rar"_s })
            lists.queue.AddExtraction(name, QString(), ThreadInfo::Succeeded, false);
        CExtract pane(lists.queue, lists.commands);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        bool tickedWhileAsked = false;
        lists.prompts.whileOpen
            = [&] { tickedWhileAsked = isTicked(view, 1, ExtractionQueueModel::AbortColumn); };

        // Row 1 is /in/b.zip; on Yes it leaves, and a and c stay in their order.
        tickBox(view, 1, ExtractionQueueModel::AbortColumn, byMouse);

        QTRY_COMPARE(lists.prompts.questions,
            QStringList {
                u"Abort/clear extraction?: Do you want to abort/clear selected extraction?"_s });
        QVERIFY(tickedWhileAsked);
        if (answer) {
            QTRY_COMPARE(lists.queuedArchives(), (QStringList { u"/in/a.rar"_s, u"/in/c.rar"_s }));
            QVERIFY(
                lists.log.entries().contains(u"Information: |Clearing extract: /in/b.zip|0,0,0"_s));
            return;
        }
        // On No, every Abort box is unticked and all three jobs remain.
        for (int row = 0; row < 3; ++row)
            QVERIFY(!isTicked(view, row, ExtractionQueueModel::AbortColumn));
        QCOMPARE(lists.queue.rows().size(), 3);
    }

    void abortHeader_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void abortHeader()
    {
        QFETCH(bool, answer);
        const QTemporaryDir dir;
        Lists lists(dir);
        lists.prompts.answer = answer;
        lists.queue.AddExtraction(u"/in/a.rar"_s, QString(), ThreadInfo::Failed, false);
        CExtract pane(lists.queue, lists.commands);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        // Keyboard path only: Tab into the header, Right to the Abort section, then Space.
        tickHeader(view, ExtractionQueueModel::AbortColumn, false);
        QTRY_COMPARE(lists.prompts.questions,
            QStringList {
                u"Abort/Clear extraction?: Do you want to abort/clear each extraction?"_s });
        QCOMPARE(lists.queue.rows().size(), answer ? 0 : 1);
        QVERIFY(!headerOf(view)->isChecked(ExtractionQueueModel::AbortColumn));
    }

    // The archive cell tells kind and state apart; names from an archive
    // show their control characters as '?'; progress reads as "N %".
    void extractionRowsShown()
    {
        const QTemporaryDir dir;
        Lists lists(dir);
        lists.queue.AddExtraction(u"/in/done.rar"_s, QString(), ThreadInfo::Succeeded, false);
        lists.queue.AddExtraction(u"/in/failed.zip"_s, QString(), ThreadInfo::Failed, false);
        CExtract pane(lists.queue, lists.commands);
        QTableView *view = viewOf(pane);
        const quint64 id = lists.queue.rows().first().id;
        lists.queue.currentFile(id, u"evil\x1b]0;title\x07\nname.txt"_s);
        lists.queue.progress(id, 42);

        const int archive = ExtractionQueueModel::ArchiveColumn;
        QTRY_COMPARE(cellText(view, 0, ExtractionQueueModel::CurrentFileColumn),
            u"evil?]0;title??name.txt"_s);
        QTRY_COMPARE(
            cellText(view, 0, ExtractionQueueModel::ProgressColumn, Qt::AccessibleTextRole),
            u"42 %"_s);
        // The accessible description joins the archive kind and the job state.
        QCOMPARE(cellText(view, 0, archive, Qt::AccessibleDescriptionRole), u"RAR archive, done"_s);
        QCOMPARE(
            cellText(view, 1, archive, Qt::AccessibleDescriptionRole), u"ZIP archive, failed"_s);
        const QImage done
            = imageOf(view->model()->index(0, archive).data(Qt::DecorationRole).value<QIcon>());
        const QImage failed
            = imageOf(view->model()->index(1, archive).data(Qt::DecorationRole).value<QIcon>());
        QVERIFY(!done.isNull());
        QVERIFY(done != failed);
        // The done row's icon differs from the failed row's icon and from the plain icon of
        // ArchiveIcons::Kind(false), so the job state, not just the archive kind, changes the
        // icon.
        QVERIFY(done != imageOf(ArchiveIcons::Kind(false).icon));
    }

    // A screen reader finds the views by name and reads a box by its
    // column and a bar by its percentage.
    void screenReaderReadsTheList()
    {
        const QTemporaryDir dir;
        Lists lists(dir);
        lists.scans.AddScan(dir.path());
        CScan pane(lists.scans, lists.commands);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
        QVERIFY(list);
        QCOMPARE(list->text(QAccessible::Name), u"Directory scanning"_s);
        QAccessibleTableInterface *table = list->tableInterface();
        QVERIFY(table);
        // Cells are reached through the table interface by row and column. The Clear box is named
        // after its column and is checkable, and a new scan's progress reads "0 %".
        QAccessibleInterface *box = table->cellAt(0, ScanListModel::ClearColumn);
        QCOMPARE(box->text(QAccessible::Name), u"Clear"_s);
        QVERIFY(box->state().checkable);
        QCOMPARE(
            table->cellAt(0, ScanListModel::ProgressColumn)->text(QAccessible::Name), u"0 %"_s);
    }

    // "Scan with Tarvo" scans exactly the folder the tree points at, asked
    // about at level 2; "Open in file manager" hands that folder on.
    void fileBrowserCommands()
    {
        const QTemporaryDir home;
        const QString folder = home.filePath(u"Downloads/Set 1"_s);
        for (const QString &sample : { u"Music"_s, u"Pictures"_s, u"Downloads/Set 2"_s })
            QVERIFY(QDir(home.path()).mkpath(sample));
        QVERIFY(QDir().mkpath(folder));
        // HOME points at the sample home only while the browser is built, and is set back right
        // after. Whatever the browser reads from HOME at construction therefore comes from the
        // sample folders, while the rest of the run sees the old value.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const QTemporaryDir dir;
        Lists lists(dir);
        Settings::ConfirmationLevel.write(lists.settings, 2);
        CFileBrowser browser(lists.commands);
        qputenv("HOME", oldHome);
        QList<QUrl> opened;
        // The open hook records the URL and returns false, and the browser reports that failure
        // through one problem signal.
        browser.setOpenUrl([&opened](const QUrl &url) {
            opened << url;
            return false;
        });
        QSignalSpy problems(&browser, &CFileBrowser::problem);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // showFolder makes the tree point at folder, which both menu commands then act on.
        browser.showFolder(folder);
        QCOMPARE(browser.currentFolder(), folder);
        auto *tree = browser.findChild<QTreeView *>();

        QAction *scan = menuAction(tree, u"scanFolderAction"_s);
        QVERIFY(scan);
        QCOMPARE(scan->text(), u"Scan with Tarvo"_s);
        scan->trigger();
        // At level 2 the scan is asked about once, naming the folder, and the scan list then holds
        // that folder alone.
        QCOMPARE(lists.prompts.questions,
            QStringList { u"Scan now?: Do you want to add %1 to the scan?"_s.arg(folder) });
        QCOMPARE(lists.scans.rows().size(), 1);
        QCOMPARE(lists.scans.rows().first().directory, folder);

        // The menu is opened a second time for the other command, since menuAction hides it before
        // returning.
        QAction *open = menuAction(tree, u"openFolderAction"_s);
        QVERIFY(open);
        open->trigger();
        QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(folder) });
        QCOMPARE(problems.size(), 1);

        // The root's three entries can take several event rounds to load, so QTRY waits for them
        // before the picture is taken.
        QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 3);
        grab(browser, u"file-browser-pane"_s);
    }

    // The window opens small and is then maximised: the columns follow the
    // list until the user sizes one by hand, and keep the user's width then.
    void columnsFollowTheListUntilTheUserSizesOne()
    {
        const QTemporaryDir dir;
        Lists lists(dir);
        CExtract pane(lists.queue, lists.commands);
        QTableView *view = shownView(pane);
        QVERIFY(view);
        QHeaderView &header = *view->horizontalHeader();
        // The archive column's width while the pane is still at its first, smaller size.
        const int small = header.sectionSize(ExtractionQueueModel::ArchiveColumn);
        pane.resize(1900, 200);
        // Maximising widens the archive column by more than 600 pixels, and the current file
        // column grows past 150.
        QTRY_VERIFY(header.sectionSize(ExtractionQueueModel::ArchiveColumn) > small + 600);
        QVERIFY(header.sectionSize(ExtractionQueueModel::CurrentFileColumn) > 150);

        // A width of 222 set by hand pins the column: after the pane shrinks to 900, it keeps 222
        // instead of following the list.
        header.resizeSection(ExtractionQueueModel::ArchiveColumn, 222);
        pane.resize(900, 200);
        // Waits until the smaller size has reached the viewport before the width is read.
        QTRY_VERIFY(view->viewport()->width() < 1000);
        QCOMPARE(header.sectionSize(ExtractionQueueModel::ArchiveColumn), 222);
    }

    // What each pane looks like with a few rows (saved for a person to
    // look at when TARVO_GRAB_DIR is set).
    void panesWithSampleRows()
    {
        const QTemporaryDir dir;
        Lists lists(dir);
        for (const QString &name :
            { u"/home/me/Downloads/Holiday.part01.rar"_s, u"/home/me/Downloads/photos.zip"_s })
            lists.found.AddArchive(name);
        lists.scans.AddScan(dir.path());
        lists.scans.AddScan(QDir::tempPath());
        lists.queue.AddExtraction(
            u"/home/me/Downloads/Old.rar"_s, QString(), ThreadInfo::Succeeded, false);
        lists.queue.AddExtraction(
            u"/home/me/Downloads/Broken.zip"_s, QString(), ThreadInfo::Failed, false);
        CScan scan(lists.scans, lists.commands);
        CFound found(lists.found, lists.commands, lists.prompts);
        CExtract extract(lists.queue, lists.commands);
        // The first job's id is used to give it progress and a current file, so the extraction
        // pane shows a filled bar and a file name.
        const quint64 job = lists.queue.rows().first().id;
        lists.queue.progress(job, 64);
        lists.queue.currentFile(job, u"Old/readme.txt"_s);
        // These waits let the queue, the scans and the progress settle, so the pictures show the
        // finished state rather than one mid-update.
        QTRY_COMPARE(lists.queue.rows().size(), 2);
        QTRY_VERIFY(!lists.scans.isScanning());
        QTRY_COMPARE(
            viewOf(extract)->model()->index(0, ExtractionQueueModel::ProgressColumn).data(),
            QVariant(64));
        grab(scan, u"scan-pane"_s);
        grab(found, u"found-pane"_s);
        grab(extract, u"extraction-pane"_s);
    }
};

QTEST_MAIN(TestPanes)
#include "tst_panes.moc"
