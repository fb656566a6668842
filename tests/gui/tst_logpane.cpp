/*
 * Exercises the log pane widget CLog and its LogEntryModel through Qt Test. init builds a fresh,
 * shown pane for every test. Each test feeds entries through the pane's Add* calls, or through the
 * model's own append, and reads back the model's roles, the painted viewport, the clipboard or the
 * scroll bar. The row count is polled through shows() rather than assumed to change at once, so
 * every test waits there before reading rows. A QAbstractItemModelTester rides on each pane's
 * model, so any model consistency breach fails the running test. The capacity test builds its own
 * capped model, apart from the pane.
 */
#include "Grab.h"
#include "common/LogFile.h"
#include "tarvo/CLog.h"
#include "tarvo/LogEntryModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QScrollBar>
#include <QTest>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Picks which CLog entry point the runs test calls; Welcome takes only the text, so its data row
// lists the colour and styles the pane is expected to apply by itself.
enum class Operation { Plain, Information, Error, Welcome };

// Builds a model entry by hand, with a fixed stamp and a CRLF-terminated text, to feed
// LogEntryModel::append without CLog; the capacity test still expects TextRole to give back the
// bare number.
LogEntry entry(const QString &text)
{
    LogEntry made;
    made.stamp = u"[12:00:00] "_s;
    made.text = text + u"\r\n"_s;
    return made;
}

// Turns a LogColour's three channels into a QColor, so data rows compare directly with the model's
// colour roles.
QColor colour(LogColour c)
{
    return QColor(c.red, c.green, c.blue);
}

} // namespace

class TestLogPane : public QObject
{
    Q_OBJECT

private:
    LogFile m_file; // never opened: no line is written
    // Recreated in init and destroyed in cleanup, so no entries or selection carry over from one
    // test to the next.
    std::unique_ptr<CLog> m_pane;

    LogEntryModel &model() const { return m_pane->entries(); }
    // Waits until the pane shows count entries.
    bool shows(int count) const
    {
        // qWaitFor processes events and polls until its default timeout, then returns false; the
        // test is exact, so overshooting the count fails as well.
        return QTest::qWaitFor([&] { return model().rowCount() == count; });
    }

private Q_SLOTS:
    void init()
    {
        m_pane = std::make_unique<CLog>(m_file);
        // Parented to the pane, the tester is deleted with it in cleanup; QtTest mode turns any
        // model violation into a failure of the current test.
        new QAbstractItemModelTester(&m_pane->entries(),
            QAbstractItemModelTester::FailureReportingMode::QtTest, m_pane.get());
        // The viewport grab and the scroll bar test need a real, exposed window with fixed
        // geometry; 200 pixels of height is what 200 entries overflow later.
        m_pane->resize(700, 200);
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
    }
    void cleanup() { m_pane.reset(); }

    void entryKeepsItsRuns_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QColor>("textColour");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QColor>("prefixColour");

        // Plain expects no prefix; information and error add their own prefix text in their own
        // prefix colours; welcome expects underline, bold and black for its empty prefix.
        QTest::newRow("plain") << Operation::Plain << colour(LogColours::Black) << false << false
                               << QString() << colour(LogColours::Black);
        QTest::newRow("information, started colour, bold")
            << Operation::Information << colour(LogColours::Started) << false << true
            << u"Information: "_s << colour(LogColours::InformationPrefix);
        QTest::newRow("error, file error colour, underlined")
            << Operation::Error << colour(LogColours::FileError) << true << false << u"*Error*: "_s
            << colour(LogColours::ErrorPrefix);
        QTest::newRow("welcome") << Operation::Welcome << colour(LogColours::Welcome) << true
                                 << true << QString() << colour(LogColours::Black);
    }

    void entryKeepsItsRuns()
    {
        QFETCH(Operation, operation);
        QFETCH(QColor, textColour);
        QFETCH(bool, underline);
        QFETCH(bool, bold);
        QFETCH(QString, prefix);
        QFETCH(QColor, prefixColour);

        const QString text = u"Welcome to Tarvo version 1"_s;
        // Converts the row's QColor back into the LogColour the Add* calls take; QColor channels
        // lie in 0..255, so quint8 holds them.
        const LogColour c { quint8(textColour.red()), quint8(textColour.green()),
            quint8(textColour.blue()) };
        // AddWelcome ignores c, underline and bold, so in that case the expectations come only
        // from the data row.
        switch (operation) {
        case Operation::Plain:
            m_pane->AddPlain(text, c, underline, bold);
            break;
        case Operation::Information:
            m_pane->AddInformation(text, c, underline, bold);
            break;
        case Operation::Error:
            m_pane->AddError(text, c, underline, bold);
            break;
        case Operation::Welcome:
            m_pane->AddWelcome(text);
            break;
        }
        QVERIFY(shows(1));
        const QModelIndex row = model().index(0);
        const bool welcome = operation == Operation::Welcome;
        QCOMPARE(row.data(LogEntryModel::PrefixRole).toString(), prefix);
        QCOMPARE(row.data(LogEntryModel::PrefixColourRole).value<QColor>(), prefixColour);
        QCOMPARE(row.data(LogEntryModel::TextRole).toString(), text);
        QCOMPARE(row.data(LogEntryModel::TextColourRole).value<QColor>(), textColour);
        QCOMPARE(row.data(LogEntryModel::UnderlineRole).toBool(), underline);
        QCOMPARE(row.data(LogEntryModel::BoldRole).toBool(), bold);
        QCOMPARE(row.data(LogEntryModel::CentredRole).toBool(), welcome);
        // Only the welcome line goes without a time.
        QCOMPARE(row.data(LogEntryModel::StampRole).toString().trimmed().isEmpty(), welcome);
        // The display role is the bare text for the welcome line and stamp + prefix + text for the
        // others, e.g. "<stamp>Information: Welcome to Tarvo version 1".
        QCOMPARE(row.data().toString(),
            welcome ? text : row.data(LogEntryModel::StampRole).toString() + prefix + text);
    }

    // The delegate paints the text run in its own colour, in its own place.
    void delegatePaintsTheRunColours()
    {
        // The text colour (0,160,0) passes the green test below (green > 120, red and blue < 60);
        // the error prefix must produce a pixel with red > 200 and green and blue < 60.
        m_pane->AddError(u"WWWWWWWWWWWWWWWW"_s, LogColour { 0, 160, 0 }, false, true);
        QVERIFY(shows(1));
        const QImage image = m_pane->viewport()->grab().toImage();
        bool red = false; // the prefix
        bool green = false; // the text
        // Every pixel is scanned, since the test asserts only that each colour appears somewhere,
        // not where.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                red = red || (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60);
                green = green || (pixel.green() > 120 && pixel.red() < 60 && pixel.blue() < 60);
            }
        }
        QVERIFY(red);
        QVERIFY(green);
        grabIfAsked(*m_pane, u"logpane-runs"_s);
    }

    void textShowsAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Each row's text must reach TextRole unchanged: no markup, no entity decoding, no format
        // substitution.
        QTest::newRow("markup") << u"<b>Movie</b>.rar"_s << u"<b>Movie</b>.rar"_s;
        QTest::newRow("ampersand and entity")
            << u"Tom & Jerry &amp;.zip"_s << u"Tom & Jerry &amp;.zip"_s;
        QTest::newRow("format") << u"100%s %d.rar"_s << u"100%s %d.rar"_s;
        // The newline is expected as '?', so a stamp-and-prefix sequence after it stays inside the
        // same row instead of faking a new one.
        QTest::newRow("line break cannot fake a line")
            << u"a.rar\n[12:00:00] *Error*: b"_s << u"a.rar?[12:00:00] *Error*: b"_s;
    }

    void textShowsAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        m_pane->AddInformation(text);
        QVERIFY(shows(1));
        QCOMPARE(model().index(0).data(LogEntryModel::TextRole).toString(), shown);
        // endsWith because the display text starts with the row's stamp.
        QVERIFY(model().index(0).data().toString().endsWith(u"Information: "_s + shown));
    }

    // Jobs and scans log from their own threads at once; every entry arrives
    // and each thread's entries stay in their order.
    void entriesFromThreadsArriveInOrder()
    {
        // 4 × 3000 = 12000 AddPlain calls come from threads other than the GUI one; shows(12000)
        // waits for all of them.
        constexpr int Threads = 4;
        constexpr int PerThread = 3000;
        std::vector<std::thread> workers;
        for (int t = 0; t < Threads; ++t)
            workers.emplace_back([this, t] {
                for (int n = 0; n < PerThread; ++n)
                    m_pane->AddPlain(u"%1 %2"_s.arg(t).arg(n));
            });
        for (std::thread &worker : workers)
            worker.join();
        QVERIFY(shows(Threads * PerThread));

        // next[t] is the n expected next from thread t; rows from different threads may
        // interleave, but "2 5" passes only after "2 0" to "2 4" have been seen.
        int next[Threads] = {};
        for (int row = 0; row < model().rowCount(); ++row) {
            const QStringList parts
                = model().index(row).data(LogEntryModel::TextRole).toString().split(u' ');
            const int thread = parts.at(0).toInt();
            QCOMPARE(parts.at(1).toInt(), next[thread]);
            ++next[thread];
        }
    }

    void copyGivesPlainText()
    {
        m_pane->AddPlain(u"first"_s);
        m_pane->AddError(u"<i>second</i> & more"_s, LogColours::FileError, true, true);
        m_pane->AddInformation(u"third"_s);
        QVERIFY(shows(3));
        const QString stamp = model().index(1).data(LogEntryModel::StampRole).toString();
        // Focus lets the key clicks below reach the pane.
        m_pane->setFocus();

        // The rows in list order, whichever way the user selected them.
        m_pane->setCurrentIndex(model().index(1));
        QTest::keyClick(m_pane.get(), Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(m_pane.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
            model().index(0).data(LogEntryModel::StampRole).toString() + u"first\n"_s + stamp
                + u"*Error*: <i>second</i> & more\n"_s);

        // Ctrl+A selects all three rows, so the copy holds three newline-terminated lines.
        QTest::keyClick(m_pane.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_pane.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().count(u'\n'), 3);
    }

    // The pane keeps its newest entries only, however they come.
    void capacityKeepsTheNewest_data()
    {
        QTest::addColumn<QList<int>>("batches");
        QTest::addColumn<int>("firstKept");
        QTest::addColumn<int>("rows");
        // With capacity 5: "over by batches" makes entries 0..6, and 7 − 5 = 2 drop, leaving 2..6;
        // "one batch over" makes 0..8, leaving 4..8.
        QTest::newRow("below") << QList<int> { 2, 2 } << 0 << 4;
        QTest::newRow("exactly full") << QList<int> { 3, 2 } << 0 << 5;
        QTest::newRow("over by batches") << QList<int> { 3, 4 } << 2 << 5;
        QTest::newRow("one batch over the whole capacity") << QList<int> { 2, 7 } << 4 << 5;
    }

    void capacityKeepsTheNewest()
    {
        QFETCH(QList<int>, batches);
        QFETCH(int, firstKept);
        QFETCH(int, rows);
        // Capped at 5 rows, as the data rows' counts show; the tester checks every removal that
        // the cap causes.
        LogEntryModel capped(5);
        QAbstractItemModelTester tester(&capped);
        // made numbers entries across batches, so TextRole shows which ones survived.
        int made = 0;
        for (const int size : batches) {
            QList<LogEntry> batch;
            for (int n = 0; n < size; ++n)
                batch << entry(QString::number(made++));
            capped.append(batch);
        }
        QCOMPARE(capped.rowCount(), rows);
        for (int row = 0; row < rows; ++row)
            QCOMPARE(capped.index(row).data(LogEntryModel::TextRole).toString(),
                QString::number(firstKept + row));
    }

    // New entries pull the view down only while the user is at the end.
    void followsTheEndOnlyAtTheEnd()
    {
        // 200 rows overflow the 200-pixel pane, giving the scroll bar a range; QTRY waits for the
        // view to settle at the bottom.
        for (int n = 0; n < 200; ++n)
            m_pane->AddPlain(QString::number(n));
        QVERIFY(shows(200));
        QScrollBar *bar = m_pane->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());

        // Moving off the end must stop the follow: after 50 more entries the value stays 0.
        bar->setValue(0);
        for (int n = 0; n < 50; ++n)
            m_pane->AddPlain(QString::number(n));
        QVERIFY(shows(250));
        // Any queued scroll runs before the check, so a late jump to the end would be caught.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
    }
};

QTEST_MAIN(TestLogPane)
#include "tst_logpane.moc"
