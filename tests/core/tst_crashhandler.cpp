/*
 * Runs the crashprobe helper from the build's binary folder with a state folder as its argument.
 * It checks that the process still ends by crash and leaves exactly one crash-*.txt report there.
 * The report must begin with the version header and signal name and hold a backtrace.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCrashHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crashWritesAReportAndStillEndsTheProcess()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"state/Tarvo"_s);
        QProcess process;
        process.start(QStringLiteral(TARVO_BIN_DIR "/crashprobe"), { folder });
        // Waits up to 30 s; a hang fails here instead of blocking the run.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);

        const QStringList reports = QDir(folder).entryList({ u"crash-*.txt"_s }, QDir::Files);
        QCOMPARE(reports.size(), 1);
        QFile report(folder + u'/' + reports.first());
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        QVERIFY2(text.startsWith(u"Tarvo CrashReport v1, 2, 3, 4\nSignal: SIGSEGV"_s),
            qUtf8Printable(text));
        // More than three newlines means the report goes beyond its header lines.
        QVERIFY2(text.contains(u"Backtrace:\n"_s) && text.count(u'\n') > 3, qUtf8Printable(text));
    }
};

QTEST_GUILESS_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
