/*
 * Drives the queue-selection dialog, the password dialog and the password provider through their
 * widgets, each test under a temporary XDG home with a fresh settings file. Saved queues come from
 * a short-lived QueueRun whose clock returns a fixed time, so file names and list order are known.
 * The dialog then lists and previews them through the long-lived run's QueueFiles, which init
 * rebuilds after erasing the queue folder and the settings file. Countdowns advance by calling
 * tick directly, and modal entry points are driven from zero-delay single-shot timers that fire
 * inside the dialog's loop. The provider tests call askPassword on a std::thread while the main
 * thread finds and operates the dialog.
 */
#include "Grab.h"
#include "NoCleanup.h"
#include "QuietWindow.h"
#include "RecordingLogSink.h"
#include "ScriptedPrompts.h"
#include "common/Settings.h"
#include "extract/ExtractionQueue.h"
#include "extract/queuefile/QueueFiles.h"
#include "extract/zip/UnzipLibrary.h"
#include "platform/XdgPaths.h"
#include "tarvo/CPasswordDlg.h"
#include "tarvo/CQueueSelectDlg.h"
#include "tarvo/DialogPasswordProvider.h"
#include "tarvo/QueuePreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One job to save; the previews show a result of 1 as Done and 2 as Failed.
struct Job
{
    QString archive;
    QString destination;
    int result;
};

// A run of the queue with its files, as the engine builds them.
struct QueueRun
{
    // Members are built in declaration order, so unzip, cleanup, window and files all exist before
    // queue takes references to them. The attach to queue therefore has to wait for the
    // constructor body. The clock decides the name of each saved file.
    QueueRun(const QString &folder, LogSink &log, const SettingsStore &settings,
        QueueFiles::Clock clock = &QDateTime::currentDateTime)
        : files(folder, log, std::move(clock))
        , queue(JobServices { log, settings, unzip, cleanup, nullptr, QString() },
              ExtractionQueue::Owner { window, files })
    {
        files.attach(queue);
    }
    UnzipLibrary unzip;
    NoCleanup cleanup;
    QuietWindow window;
    QueueFiles files;
    ExtractionQueue queue;
};

// Returns null when no child has that name; callers dereference the result directly.
template<typename T> T *child(QWidget &parent, const QString &name)
{
    return parent.findChild<T *>(name);
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // Root of the temporary config and state directories set in initTestCase; it lasts for the
    // whole run.
    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_settings;
    RecordingLogSink m_log;
    ScriptedPrompts m_prompts;
    std::unique_ptr<QueueRun> m_run; // the running program's queue

    // Lies under the state dir, which initTestCase points into the temporary home.
    QString queueFolder() const { return XdgPaths::stateDir() + u"/queues"_s; }

    // A queue file an earlier run saved, named after the time given.
    QString saveQueue(const QTime &at, const QList<Job> &jobs)
    {
        // A separate run, destroyed on return, whose clock pins a fixed day and the given time;
        // for example QTime(8, 5, 9) gives the list entry ending in 08.05.09.upq.
        QueueRun earlier(
            queueFolder(), m_log, *m_settings, [at] { return QDateTime(QDate(2009, 3, 14), at); });
        for (const Job &job : jobs)
            earlier.queue.AddExtraction(job.archive, job.destination, job.result, false);
        earlier.files.SaveQueue();
        // The path SaveQueue just wrote; tests use it to delete the file or to expect it back.
        return earlier.files.currentFile();
    }

    // Saves an earlier queue of two jobs, one whose name contains markup characters, and a later
    // queue of one job. Returns the later queue's path, which lists second.
    QString twoQueues()
    {
        saveQueue(QTime(8, 5, 9),
            { { u"/in/Movie.part01.rar"_s, u"/out/Movie"_s, 1 },
                { u"/in/<b>Docs</b> & co.zip"_s, u"/out/Docs"_s, 2 } });
        return saveQueue(QTime(9, 0, 0), { { u"/in/Music.rar"_s, u"/out/Music"_s, 2 } });
    }

    // Reads the long-lived run's files, so queues saved after init are listed; show rather than
    // exec, so the test goes on while the dialog is open.
    std::unique_ptr<CQueueSelectDlg> openQueueDialog()
    {
        auto dialog = std::make_unique<CQueueSelectDlg>(m_run->files, *m_settings, m_prompts);
        dialog->show();
        return dialog;
    }

    // Selects a row with a real left click on the centre of its rect, so the selection goes
    // through the viewport's mouse handling.
    static void select(CQueueSelectDlg &dialog, int row)
    {
        QListWidget *list = child<QListWidget>(dialog, u"queueList"_s);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Turns each preview row into "archive -> destination [tooltip]", where the tooltip of column
    // 0 holds the job's status or archive type, such as Done or RAR.
    static QStringList previewRows(CQueueSelectDlg &dialog)
    {
        auto *preview = child<QueuePreview>(dialog, u"queuePreview"_s);
        QStringList rows;
        for (int row = 0; row < preview->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = preview->topLevelItem(row);
            rows << item->text(0) + u" -> "_s + item->text(1) + u" ["_s + item->toolTip(0) + u']';
        }
        return rows;
    }

private Q_SLOTS:
    // Runs before any path is read, so XdgPaths resolves the settings file and queue folder inside
    // the temporary home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toUtf8());
        qputenv("XDG_STATE_HOME", m_home.filePath(u"state"_s).toUtf8());
    }

    // Erases the previous test's saved queues and settings, and builds the run last so it starts
    // against the empty folder.
    void init()
    {
        QDir(queueFolder()).removeRecursively();
        QFile::remove(XdgPaths::settingsFile());
        m_settings = std::make_unique<SettingsStore>(XdgPaths::settingsFile());
        // A fresh ScriptedPrompts drops the questions, notices and answer recorded before.
        m_prompts = ScriptedPrompts();
        m_run = std::make_unique<QueueRun>(queueFolder(), m_log, *m_settings);
    }

    // Destroys the run after each test, before the next init wipes its folder.
    void cleanup() { m_run.reset(); }

    void listsAndPreviewsSavedQueues()
    {
        twoQueues();
        const auto dialog = openQueueDialog();
        QListWidget *list = child<QListWidget>(*dialog, u"queueList"_s);
        QCOMPARE(list->count(), 2);
        // The names come from the fixed clock, and earlier times sort first.
        QCOMPARE(list->item(0)->text(), u"2009.03.14 @ 08.05.09.upq"_s);
        QCOMPARE(list->item(1)->text(), u"2009.03.14 @ 09.00.00.upq"_s);

        select(*dialog, 0);
        QCOMPARE(previewRows(*dialog),
            QStringList({ u"/in/Movie.part01.rar -> /out/Movie [Done]"_s,
                u"/in/<b>Docs</b> & co.zip -> /out/Docs [Failed]"_s }));
        grabIfAsked(*dialog, u"queue-select"_s);

        // Ignoring the status shows every job as it would load: not done.
        QTest::keyClick(child<QCheckBox>(*dialog, u"ignoreStatus"_s), Qt::Key_Space);
        QCOMPARE(previewRows(*dialog),
            QStringList({ u"/in/Movie.part01.rar -> /out/Movie [RAR]"_s,
                u"/in/<b>Docs</b> & co.zip -> /out/Docs [ZIP]"_s }));

        select(*dialog, 1);
        QCOMPARE(previewRows(*dialog), QStringList({ u"/in/Music.rar -> /out/Music [RAR]"_s }));
    }

    // The later file is removed after the list was built. Selecting it reports the failed open
    // through the prompts and leaves the earlier queue's two-row preview in place.
    void previewOfAVanishedFileSaysSo()
    {
        const QString second = twoQueues();
        const auto dialog = openQueueDialog();
        select(*dialog, 0);
        QVERIFY(QFile::remove(second));
        select(*dialog, 1);
        QCOMPARE(m_prompts.informed, QStringList({ u"Tarvo: Error opening logfile "_s + second }));
        QCOMPARE(previewRows(*dialog).size(), 2);
    }

    void loadGivesTheSelectedQueue()
    {
        const QString second = twoQueues();
        const auto dialog = openQueueDialog();
        select(*dialog, 1);
        QTest::keyClick(child<QCheckBox>(*dialog, u"ignoreStatus"_s), Qt::Key_Space);
        QTest::mouseClick(child<QPushButton>(*dialog, u"loadButton"_s), Qt::LeftButton);
        // The ignore-status tick is still readable after Load has accepted.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedQueue(), second);
        QVERIFY(dialog->ignoreStatus());
    }

    // Level 0 gives no notice; levels 1 and 2 both show the same one.
    void loadWithoutSelection_data()
    {
        QTest::addColumn<int>("confirmationLevel");
        QTest::addColumn<QStringList>("informed");
        const QStringList told { u"Tarvo: Please select a queue to load first!"_s };
        QTest::newRow("level 0 says nothing") << 0 << QStringList();
        QTest::newRow("level 1") << 1 << told;
        QTest::newRow("level 2") << 2 << told;
    }

    // Load with no row selected keeps the dialog open and gives no selected queue.
    void loadWithoutSelection()
    {
        QFETCH(int, confirmationLevel);
        QFETCH(QStringList, informed);
        Settings::ConfirmationLevel.write(*m_settings, confirmationLevel);
        twoQueues();
        const auto dialog = openQueueDialog();
        QTest::mouseClick(child<QPushButton>(*dialog, u"loadButton"_s), Qt::LeftButton);
        QCOMPARE(m_prompts.informed, informed);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->selectedQueue().isEmpty());
    }

    // The whole road: the dialog runs modally, the user loads a queue, its
    // jobs join the running queue with their results.
    void showQueueSelectionLoadsIntoTheQueue_data()
    {
        QTest::addColumn<bool>("ignoreStatus");
        QTest::addColumn<QList<int>>("results");
        QTest::newRow("results kept") << false << QList<int> { 1, 2 };
        QTest::newRow("status ignored: the jobs run") << true << QList<int> { 0, 0 };
    }

    // ShowQueueSelection blocks in the modal dialog. The single-shot timer fires inside that loop,
    // selects the earlier two-job queue and loads it, so both jobs are in the run's queue when the
    // call returns.
    void showQueueSelectionLoadsIntoTheQueue()
    {
        QFETCH(bool, ignoreStatus);
        QFETCH(QList<int>, results);
        twoQueues();
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<CQueueSelectDlg *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = true;
            select(*dialog, 0);
            if (ignoreStatus)
                QTest::keyClick(child<QCheckBox>(*dialog, u"ignoreStatus"_s), Qt::Key_Space);
            QTest::mouseClick(child<QPushButton>(*dialog, u"loadButton"_s), Qt::LeftButton);
        });
        CQueueSelectDlg::ShowQueueSelection(m_run->files, *m_settings, m_prompts, nullptr);
        // A QVERIFY inside the lambda only leaves the lambda, so this check is what fails the test
        // if no dialog was ever the active modal widget.
        QVERIFY(shown);

        const QList<ExtractionQueue::Row> rows = m_run->queue.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).archive, u"/in/Movie.part01.rar"_s);
        QCOMPARE(rows.at(1).destination, u"/out/Docs"_s);
        if (!ignoreStatus) {
            QCOMPARE(rows.at(0).result, results.at(0));
            QCOMPARE(rows.at(1).result, results.at(1));
        } else {
            // Loaded as new jobs: each ran (and failed, its archive being
            // nowhere) instead of keeping its saved result.
            QTRY_VERIFY(!m_run->queue.IsExtracting());
            QCOMPARE(m_log.errors().size(), 2);
        }
    }

    // Only a display value of 1 shows the dialog, and only when at least one queue is saved; 0 and
    // 2 both keep it hidden.
    void shownAtStartupOnlyWhenWantedAndSaved_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("shown");
        QTest::newRow("wanted, saved") << 1 << true << true;
        QTest::newRow("wanted, nothing saved") << 1 << false << false;
        QTest::newRow("not wanted") << 0 << true << false;
        QTest::newRow("other value") << 2 << true << false;
    }

    void shownAtStartupOnlyWhenWantedAndSaved()
    {
        QFETCH(int, display);
        QFETCH(bool, saved);
        QFETCH(bool, shown);
        Settings::DisplayQSelectAtStartup.write(*m_settings, display);
        if (saved)
            twoQueues();
        bool appeared = false;
        // Closes whatever modal widget is open. If ShowAtStartup opens nothing it returns at once,
        // and the timer then fires during processEvents below, finds no modal widget and leaves
        // appeared false.
        QTimer::singleShot(0, this, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                appeared = dialog->objectName() == u"queueSelectDialog"_s;
                dialog->close();
            }
        });
        CQueueSelectDlg::ShowAtStartup(m_run->files, *m_settings, m_prompts, nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(appeared, shown);
    }

    // At level 0 the queue is deleted without reading the answer; at levels 1 and 2 the scripted
    // answer decides.
    void deleteAsksAtItsLevel_data()
    {
        QTest::addColumn<int>("confirmationLevel");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("level 0 deletes without asking") << 0 << false << false << true;
        QTest::newRow("level 1, yes") << 1 << true << true << true;
        QTest::newRow("level 1, no") << 1 << false << true << false;
        QTest::newRow("level 2, yes") << 2 << true << true << true;
    }

    void deleteAsksAtItsLevel()
    {
        QFETCH(int, confirmationLevel);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);
        Settings::ConfirmationLevel.write(*m_settings, confirmationLevel);
        m_prompts.answer = answer;
        const QString second = twoQueues();
        const auto dialog = openQueueDialog();
        select(*dialog, 1);
        QTest::mouseClick(child<QPushButton>(*dialog, u"deleteButton"_s), Qt::LeftButton);

        QCOMPARE(m_prompts.questions,
            asked
                ? QStringList { u"Delete queue?: Do you want to delete current selected queue?"_s }
                : QStringList());
        // A deletion removes the file and its row and empties the preview, yet the dialog stays
        // open while another queue is left.
        QCOMPARE(QFile::exists(second), !deleted);
        QCOMPARE(child<QListWidget>(*dialog, u"queueList"_s)->count(), deleted ? 1 : 2);
        QCOMPARE(previewRows(*dialog).isEmpty(), deleted);
        QVERIFY(dialog->isVisible());
    }

    // With only one saved queue, deleting it hides the dialog and leaves no selection.
    void deletingTheLastQueueCloses()
    {
        saveQueue(QTime(8, 0, 0), { { u"/in/a.rar"_s, u"/out/a"_s, 1 } });
        const auto dialog = openQueueDialog();
        select(*dialog, 0);
        QTest::mouseClick(child<QPushButton>(*dialog, u"deleteButton"_s), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!m_run->files.HasSavedQueues());
        QVERIFY(dialog->selectedQueue().isEmpty());
    }

    void deleteAll_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    // At the default level Delete all asks once. Yes removes both files and closes the dialog; no
    // keeps both files and leaves the dialog open.
    void deleteAll()
    {
        QFETCH(bool, answer);
        m_prompts.answer = answer;
        twoQueues();
        const auto dialog = openQueueDialog();
        QTest::mouseClick(child<QPushButton>(*dialog, u"deleteAllButton"_s), Qt::LeftButton);
        QCOMPARE(m_prompts.questions,
            QStringList({ u"Delete all queues?: Do you want to delete all queues?"_s }));
        QCOMPARE(m_run->files.savedQueues().size(), answer ? 0 : 2);
        QCOMPARE(dialog->isVisible(), !answer);
    }

    // texts gives the button text after each tick before the last one. A timeout of 3 shows [2]
    // then [1], and the next tick closes; 1 closes on the first tick. 0 and negative values keep
    // plain Close and never close.
    void countdownClosesAtZero_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QStringList>("texts"); // after each tick while open
        QTest::addColumn<bool>("closes");
        QTest::newRow("3 s") << 3 << QStringList { u"Close [2]"_s, u"Close [1]"_s } << true;
        QTest::newRow("1 s") << 1 << QStringList() << true;
        QTest::newRow("0: no countdown")
            << 0 << QStringList { u"Close"_s, u"Close"_s, u"Close"_s } << false;
        QTest::newRow("negative: no countdown") << -4 << QStringList { u"Close"_s } << false;
    }

    void countdownClosesAtZero()
    {
        QFETCH(int, timeout);
        QFETCH(QStringList, texts);
        QFETCH(bool, closes);
        Settings::AutoCloseTimeout.write(*m_settings, timeout);
        const auto dialog = openQueueDialog();
        QPushButton *close = child<QPushButton>(*dialog, u"closeButton"_s);
        QCOMPARE(close->text(), u"Close"_s);
        for (const QString &text : texts) {
            dialog->tick();
            QCOMPARE(close->text(), text);
            QVERIFY(dialog->isVisible());
        }
        // This is the tick after the listed ones: it closes the dialog as Rejected only when a
        // countdown was running.
        dialog->tick();
        QCOMPARE(!dialog->isVisible(), closes);
        if (closes)
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    void touchingTheDialogStopsTheCountdown_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("left click") << false;
        QTest::newRow("key") << true;
    }

    // With a timeout of 2, one tick shows [1]. A click or key in the list then restores plain
    // Close, and five more ticks do not close the dialog.
    void touchingTheDialogStopsTheCountdown()
    {
        QFETCH(bool, byKey);
        Settings::AutoCloseTimeout.write(*m_settings, 2);
        twoQueues();
        const auto dialog = openQueueDialog();
        dialog->tick();
        QPushButton *close = child<QPushButton>(*dialog, u"closeButton"_s);
        QCOMPARE(close->text(), u"Close [1]"_s);
        QListWidget *list = child<QListWidget>(*dialog, u"queueList"_s);
        if (byKey)
            QTest::keyClick(list, Qt::Key_Down);
        else
            QTest::mouseClick(list->viewport(), Qt::LeftButton);
        QCOMPARE(close->text(), u"Close"_s);
        for (int n = 0; n < 5; ++n)
            dialog->tick();
        QVERIFY(dialog->isVisible());
    }

    void optionBoxesWriteAtOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initiallyTicked");
        QTest::newRow("Display on startup") << u"DisplayQSelectAtStartup"_s << true;
        QTest::newRow("Autosave queue on Change") << u"AutoSaveOnChange"_s << true;
        QTest::newRow("Autosave queue on Exit") << u"AutoSaveOnExit"_s << false;
    }

    // Each click writes the file at once; 7 is returned only if the key is missing, so reading 0
    // or 1 proves the write.
    void optionBoxesWriteAtOnce()
    {
        QFETCH(QString, key);
        QFETCH(bool, initiallyTicked);
        const auto dialog = openQueueDialog();
        auto *box = child<QCheckBox>(*dialog, key);
        QVERIFY(box);
        QCOMPARE(box->isChecked(), initiallyTicked);
        QTest::mouseClick(box, Qt::LeftButton);
        // Another reader of the settings file sees it before the dialog closes.
        const SettingsStore other(XdgPaths::settingsFile());
        QCOMPARE(other.GetProfileInt(SettingsStore::Section, key, 7), initiallyTicked ? 0 : 1);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(other.GetProfileInt(SettingsStore::Section, key, 7), initiallyTicked ? 1 : 0);
    }

    // The first tick shows Close [30] and the dialog closes when the count reaches 0, so it takes
    // 31 ticks in all; markup in the archive name is shown as typed.
    void passwordDialogCountsDownAndGivesUp()
    {
        CPasswordDlg dialog(u"/in/<b>Secret</b> & co.rar"_s);
        dialog.show();
        QCOMPARE(child<QLabel>(dialog, u"archiveName"_s)->text(), u"/in/<b>Secret</b> & co.rar"_s);
        QCOMPARE(child<QLabel>(dialog, u"archiveName"_s)->textFormat(), Qt::PlainText);
        grabIfAsked(dialog, u"password"_s);
        QPushButton *cancel = child<QPushButton>(dialog, u"cancelButton"_s);
        QCOMPARE(cancel->text(), u"Cancel"_s);
        dialog.tick();
        QCOMPARE(cancel->text(), u"Close [30]"_s);
        for (int n = 2; n <= 30; ++n)
            dialog.tick();
        QCOMPARE(cancel->text(), u"Close [1]"_s);
        QVERIFY(dialog.isVisible());
        dialog.tick();
        QCOMPARE(cancel->text(), u"Close [0]"_s);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void passwordDialogButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << u"okButton"_s << int(QDialog::Accepted);
        QTest::newRow("Cancel") << u"cancelButton"_s << int(QDialog::Rejected);
    }

    // Both buttons leave the typed text readable from password(); only the dialog result differs.
    void passwordDialogButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        CPasswordDlg dialog(u"a.rar"_s);
        dialog.show();
        QLineEdit *field = child<QLineEdit>(dialog, u"password"_s);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QTest::keyClicks(field, u"s3cr&t"_s);
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.password(), u"s3cr&t"_s);
    }

    // A job asks on its own thread; the dialog opens on the main thread in
    // the window, and what the user did there is the job's answer.
    void providerAsksOnTheMainThread_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("OK") << u"ok"_s << std::optional<QString>(u"pass word"_s);
        QTest::newRow("Cancel") << u"cancel"_s << std::optional<QString>();
        QTest::newRow("time-out") << u"timeout"_s << std::optional<QString>();
    }

    void providerAsksOnTheMainThread()
    {
        QFETCH(QString, action);
        QFETCH(std::optional<QString>, expected);
        QWidget window;
        window.show();
        DialogPasswordProvider provider(&window);
        std::atomic<bool> abort = false;
        std::atomic<bool> done = false;
        std::optional<QString> answer;
        std::thread job([&] {
            answer = provider.askPassword(u"/in/locked.rar"_s, abort);
            done = true;
        });

        QPointer<CPasswordDlg> dialog;
        // Polls until the provider has created the dialog as a child of the window.
        QTRY_VERIFY((dialog = window.findChild<CPasswordDlg *>(u"passwordDialog"_s)));
        QTRY_VERIFY(dialog->isVisible());
        // The dialog belongs to the test's main thread even though the job thread asked.
        QCOMPARE(dialog->thread(), QThread::currentThread());
        QTest::keyClicks(child<QLineEdit>(*dialog, u"password"_s), u"pass word"_s);
        if (action == u"timeout"_s) {
            // CountdownStart + 1 ticks bring the count to zero and close the dialog, which is the
            // time-out row.
            for (int n = 0; n <= CPasswordDlg::CountdownStart; ++n)
                dialog->tick();
        } else {
            QTest::mouseClick(
                child<QPushButton>(*dialog, action == u"ok"_s ? u"okButton"_s : u"cancelButton"_s),
                Qt::LeftButton);
        }
        // QTRY_VERIFY keeps the main loop running while waiting, and the dialog needs that loop;
        // join only afterwards, once done is set.
        QTRY_VERIFY(done.load());
        job.join();
        QCOMPARE(answer, expected);
        // The QPointer becomes null once the dialog object has been deleted.
        QTRY_VERIFY(!dialog);
    }

    // The queue stops a job that waits for its password: the wait ends at
    // once, the job gets nothing and the dialog goes away.
    void abortEndsTheWaitAndClosesTheDialog()
    {
        QWidget window;
        window.show();
        DialogPasswordProvider provider(&window);
        std::atomic<bool> abort = false;
        std::atomic<bool> done = false;
        std::optional<QString> answer = u"untouched"_s;
        std::thread job([&] {
            answer = provider.askPassword(u"/in/locked.rar"_s, abort);
            done = true;
        });
        QPointer<CPasswordDlg> dialog;
        QTRY_VERIFY((dialog = window.findChild<CPasswordDlg *>(u"passwordDialog"_s)));
        QTest::keyClicks(child<QLineEdit>(*dialog, u"password"_s), u"half"_s);

        // Setting abort alone must unblock askPassword; otherwise the join below would never
        // return.
        abort = true;
        job.join(); // returns without the main thread's help
        QVERIFY(done.load());
        QCOMPARE(answer, std::nullopt);
        // The dialog is removed later through the event loop.
        QTRY_VERIFY(!dialog);
    }

    // A job stopped before its question came up never opens a dialog.
    void abortBeforeTheDialogOpensShowsNone()
    {
        QWidget window;
        DialogPasswordProvider provider(&window);
        // abort is already set when the call starts, so askPassword returns nullopt.
        const std::atomic<bool> abort = true;
        std::optional<QString> answer = u"untouched"_s;
        std::thread job([&] { answer = provider.askPassword(u"/in/locked.rar"_s, abort); });
        job.join();
        // Runs any posted dialog creation before the check that no dialog exists.
        QCoreApplication::processEvents();
        QCOMPARE(answer, std::nullopt);
        QVERIFY(!window.findChild<CPasswordDlg *>());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
