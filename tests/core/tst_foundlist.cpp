/*
 * Checks FoundList, which either queues found archives for extraction or keeps them as rows with
 * an optional summary, and FoundArchivesModel, the item model over those rows. init gives each
 * test a fresh settings file, log sink and RecordingQueue. makeList builds a list whose summary
 * reader records each path and can block on a semaphore, keeping rows pending until the test
 * releases permits. Rows are addressed by id, and tests check the queue calls, log entries and
 * signals each operation leaves.
 */
#include "RecordingLogSink.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "extract/ArchiveQueue.h"
#include "scan/FoundArchivesModel.h"
#include "scan/FoundList.h"

#include <QAbstractItemModelTester>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every call as "archive|destination|preset|autosave".
class RecordingQueue final : public ArchiveQueue
{
public:
    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave) override
    {
        // autoSave is written as 1 or 0, and an empty destination shows as two adjacent bars, as
        // in /in/a.rar||0|1.
        calls << u"%1|%2|%3|%4"_s.arg(archive, destination).arg(presetResult).arg(autoSave ? 1 : 0);
    }

    QStringList calls;
};

} // namespace

class TestFoundList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RecordingLogSink> m_log;
    std::unique_ptr<RecordingQueue> m_queue;
    // Summaries are read on workers.
    QMutex m_infoMutex;
    // Every path passed to the summary reader, in completion order.
    QStringList m_infoRead;

    std::unique_ptr<FoundList> makeList(QSemaphore *gate = nullptr)
    {
        // Each summary read takes one permit when a gate is given, so a test releases as many
        // permits as reads it wants finished; the reader captures this, so a list must not outlive
        // the test object.
        return std::make_unique<FoundList>(FoundList::Services {
            *m_queue, *m_settings, *m_log, [this, gate](const QString &path) -> QString {
                if (gate)
                    gate->acquire();
                const QMutexLocker lock(&m_infoMutex);
                m_infoRead << path;
                return u"info of "_s + path;
            } });
    }

    QStringList infoRead()
    {
        const QMutexLocker lock(&m_infoMutex);
        // Sorted because workers finish in no fixed order.
        QStringList sorted = m_infoRead;
        sorted.sort();
        return sorted;
    }

    void setSetting(const Settings::IntKey &key, int value) { key.write(*m_settings, value); }

    static QStringList archives(const FoundList &list)
    {
        QStringList result;
        for (const FoundList::Row &row : list.rows())
            result << row.archive;
        return result;
    }

    // Ids are taken from the current row order, so take them before a removal shifts rows.
    static quint64 idAt(const FoundList &list, int row) { return list.rows().at(row).id; }
    static QList<quint64> idsAt(const FoundList &list, const QList<int> &rows)
    {
        QList<quint64> ids;
        for (const int row : rows)
            ids << idAt(list, row);
        return ids;
    }

    static void fill(FoundList &list, int count)
    {
        for (int i = 0; i < count; ++i)
            list.AddArchive(u"/in/a%1.rar"_s.arg(i));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(m_dir->filePath(u"Tarvo.conf"_s));
        m_log = std::make_unique<RecordingLogSink>();
        m_queue = std::make_unique<RecordingQueue>();
        m_infoRead.clear();
    }

    void addArchiveListsWithInfoWhenAsked()
    {
        auto list = makeList();
        list->AddArchive(u"/in/a.rar"_s);
        // ArcInfo is read at each AddArchive: the first row, added while it was off, gets
        // "disabled" at once and no read, and the two later ones get summaries.
        setSetting(Settings::ArcInfo, 1);
        list->AddArchive(u"/in/b.ZIP"_s);
        // The same path added twice gives two rows, each with its own read.
        list->AddArchive(u"/in/b.ZIP"_s);

        QCOMPARE(list->rows().size(), 3);
        QCOMPARE(list->rows().at(0).info, u"disabled"_s);
        QVERIFY(!list->rows().at(0).infoPending);
        QTRY_VERIFY(!list->rows().at(1).infoPending && !list->rows().at(2).infoPending);
        QCOMPARE(list->rows().at(1).info, u"info of /in/b.ZIP"_s);
        QCOMPARE(list->rows().at(2).info, u"info of /in/b.ZIP"_s);
        QCOMPARE(infoRead(), QStringList({ u"/in/b.ZIP"_s, u"/in/b.ZIP"_s }));
        QVERIFY(!list->rows().at(0).zip);
        QVERIFY(list->rows().at(1).zip);
        QVERIFY(m_queue->calls.isEmpty());
        QVERIFY(m_log->entries().isEmpty());
    }

    // The row is listed before its summary is read; the summary fills the
    // row with that id when it arrives, and a row removed meanwhile drops
    // its summary without touching the others.
    void summaryFillsItsRowWhenItArrives()
    {
        setSetting(Settings::ArcInfo, 1);
        QSemaphore gate;
        auto list = makeList(&gate);
        QSignalSpy added(list.get(), &FoundList::rowAdded);
        QSignalSpy arrived(list.get(), &FoundList::infoArrived);
        QSignalSpy removed(list.get(), &FoundList::rowRemoved);
        // With the gate closed all three reads block, so every row is pending with empty info.
        fill(*list, 3);

        QCOMPARE(added.size(), 3);
        QCOMPARE(list->rows().size(), 3);
        for (const FoundList::Row &row : list->rows())
            QVERIFY(row.infoPending && row.info.isEmpty());
        const quint64 first = list->rows().at(0).id;
        const quint64 second = list->rows().at(1).id;
        const quint64 third = list->rows().at(2).id;
        QCOMPARE(added.at(1).at(0).value<quint64>(), second);

        // A second RemoveOne of the same id returns false; rowOf then gives -1, and later rows
        // move up one position.
        QVERIFY(list->RemoveOne(second));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).value<quint64>(), second);
        QVERIFY(!list->RemoveOne(second));
        QCOMPARE(list->rowOf(second), -1);
        QCOMPARE(list->rowOf(third), 1);

        // Three permits, one per read including the removed row's, yet infoArrived fires only for
        // the first and third ids.
        gate.release(3);
        QTRY_COMPARE(arrived.size(), 2);
        QCOMPARE(arrived.at(0).at(0).value<quint64>(), first);
        QCOMPARE(arrived.at(1).at(0).value<quint64>(), third);
        QCOMPARE(archives(*list), QStringList({ u"/in/a0.rar"_s, u"/in/a2.rar"_s }));
        QCOMPARE(list->rows().at(0).info, u"info of /in/a0.rar"_s);
        QCOMPARE(list->rows().at(1).info, u"info of /in/a2.rar"_s);
        QVERIFY(!list->rows().at(1).infoPending);
    }

    // A list closed while its summaries are still being read goes quietly.
    void closingWhileReadingIsSafe()
    {
        setSetting(Settings::ArcInfo, 1);
        QSemaphore gate;
        auto list = makeList(&gate);
        fill(*list, 4);
        gate.release(4);
        // Reads may still be running when the list is destroyed, and processEvents then delivers
        // anything they posted; the test has no checks beyond getting through both steps.
        list.reset();
        QCoreApplication::processEvents();
    }

    // The model follows the list through summaries arriving, rows going
    // one by one and all at once; the tester checks every step.
    void modelFollowsTheList()
    {
        setSetting(Settings::ArcInfo, 1);
        QSemaphore gate;
        auto list = makeList(&gate);
        list->AddArchive(u"/in/before.rar"_s);
        // Built after one row exists, so rowsInserted below counts only the four later additions.
        FoundArchivesModel model(*list);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        const auto shown = [&model](int column) {
            QStringList cells;
            for (int row = 0; row < model.rowCount(); ++row)
                cells << model.index(row, column).data().toString();
            return cells;
        };

        list->AddArchive(u"/in/b.ZIP"_s);
        fill(*list, 3);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(shown(FoundArchivesModel::ArchiveColumn),
            QStringList({ u"/in/before.rar"_s, u"/in/b.ZIP"_s, u"/in/a0.rar"_s, u"/in/a1.rar"_s,
                u"/in/a2.rar"_s }));
        // Pending rows show an empty info cell.
        QCOMPARE(shown(FoundArchivesModel::InfoColumn), QStringList(5, QString()));
        QCOMPARE(model.index(1, FoundArchivesModel::ArchiveColumn)
                     .data(FoundArchivesModel::KindRole)
                     .toString(),
            u"ZIP"_s);
        QCOMPARE(model.index(2, FoundArchivesModel::ArchiveColumn)
                     .data(FoundArchivesModel::KindRole)
                     .toString(),
            u"RAR"_s);
        QCOMPARE(model.index(3, FoundArchivesModel::InfoColumn)
                     .data(FoundArchivesModel::IdRole)
                     .value<quint64>(),
            list->rows().at(3).id);
        QCOMPARE(model.headerData(FoundArchivesModel::InfoColumn, Qt::Horizontal).toString(),
            u"Archive info"_s);

        // A row removed before its summary is read, then the summaries.
        QCOMPARE(inserted.size(), 4);
        QVERIFY(list->RemoveOne(idAt(*list, 1)));
        QCOMPARE(removed.size(), 1);
        // rowsRemoved carries parent, first and last; first is 1, the removed b.ZIP row.
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        // Five permits for five reads, but dataChanged fires four times because the removed row's
        // summary is dropped.
        gate.release(5);
        QTRY_COMPARE(changed.size(), 4);
        QCOMPARE(shown(FoundArchivesModel::InfoColumn),
            QStringList({ u"info of /in/before.rar"_s, u"info of /in/a0.rar"_s,
                u"info of /in/a1.rar"_s, u"info of /in/a2.rar"_s }));

        // After the removal, rows 0 and 2 are before.rar and a1.rar, leaving a0 and a2.
        list->ExtractSelectedTo(idsAt(*list, { 0, 2 }), u"/out/"_s);
        QCOMPARE(shown(FoundArchivesModel::ArchiveColumn),
            QStringList({ u"/in/a0.rar"_s, u"/in/a2.rar"_s }));
        list->ClearFoundList();
        QCOMPARE(model.rowCount(), 0);
    }

    void ignoreFoundQueuesAtOnce()
    {
        setSetting(Settings::IgnoreFound, 1);
        setSetting(Settings::ArcInfo, 1);
        auto list = makeList();
        QSignalSpy added(list.get(), &FoundList::rowAdded);
        list->AddArchive(u"/in/a.rar"_s);
        // With IgnoreFound on, the archive goes straight to the queue with an empty destination:
        // no row, no rowAdded, no summary read despite ArcInfo, no log entry.
        QCOMPARE(m_queue->calls, QStringList({ u"/in/a.rar||0|1"_s }));
        QVERIFY(list->rows().isEmpty());
        QCOMPARE(added.size(), 0);
        QVERIFY(m_infoRead.isEmpty());
        QVERIFY(m_log->entries().isEmpty());
    }

    void extractOneQueuesAndDropsTheRow()
    {
        auto list = makeList();
        fill(*list, 3);
        const quint64 id = idAt(*list, 1);
        // Queues with an empty destination, drops the row and logs one entry; a repeated id
        // returns false and queues nothing.
        QVERIFY(list->ExtractOne(id));
        QCOMPARE(m_queue->calls, QStringList({ u"/in/a1.rar||0|1"_s }));
        QCOMPARE(archives(*list), QStringList({ u"/in/a0.rar"_s, u"/in/a2.rar"_s }));
        QCOMPARE(m_log->entries(),
            QStringList({ u"Information: |/in/a1.rar has been added to unpack queue|0,0,0"_s }));
        QVERIFY(!list->ExtractOne(id));
        QCOMPARE(m_queue->calls.size(), 1);
    }

    void extractAllQueuesInOrder()
    {
        auto list = makeList();
        fill(*list, 3);
        // Queued in row order with one log entry each, leaving the list empty.
        list->ExtractAll();
        QCOMPARE(m_queue->calls,
            QStringList({ u"/in/a0.rar||0|1"_s, u"/in/a1.rar||0|1"_s, u"/in/a2.rar||0|1"_s }));
        QVERIFY(list->rows().isEmpty());
        QCOMPARE(m_log->entries().size(), 3);
    }

    void extractSelectedToOtherFolder()
    {
        auto list = makeList();
        fill(*list, 5);
        // The selection is out of order and repeats row 3, yet each archive is queued once, in
        // list order, with the given destination and no log entry.
        const QList<quint64> selected = idsAt(*list, { 3, 0, 2, 3 });
        list->ExtractSelectedTo(selected, u"/out/"_s);
        QCOMPARE(m_queue->calls,
            QStringList({ u"/in/a0.rar|/out/|0|1"_s, u"/in/a2.rar|/out/|0|1"_s,
                u"/in/a3.rar|/out/|0|1"_s }));
        QCOMPARE(archives(*list), QStringList({ u"/in/a1.rar"_s, u"/in/a4.rar"_s }));
        QVERIFY(m_log->entries().isEmpty());

        // An empty destination, then ids already gone, both leave rows and queue unchanged.
        list->ExtractSelectedTo(idsAt(*list, { 0 }), QString());
        list->ExtractSelectedTo(selected, u"/out/"_s);
        QCOMPARE(list->rows().size(), 2);
        QCOMPARE(m_queue->calls.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestFoundList)
#include "tst_foundlist.moc"
