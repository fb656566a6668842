/*
 * Runs RunZipDriver on fixture archives through a FakeJob and checks four things: the outcome it
 * returns, the lines written to the fake log, the password questions asked, and the progress and
 * current-file events. It also checks what lands in a fresh temporary destination. UnzipLibrary is
 * either loaded normally or constructed with a lambda returning a version string, so the version
 * gate can be tried whatever library is installed. Each test gets its own QTemporaryDir from init,
 * and the destination inside it is only expected to exist once extraction has really started.
 */
#include "common/Settings.h"
#include "extract/zip/UnzipLibrary.h"
#include "extract/zip/ZipDriver.h"

#include "FakeJob.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// TARVO_TEST_DATA is a string literal joined to "/zip/" at compile time, so this only appends the
// file name.
QString fixture(const QString &name)
{
    return QStringLiteral(TARVO_TEST_DATA "/zip/") + name;
}

// An error entry as RecordingLogSink keeps it: black text.
QString errorLine(const QString &text)
{
    return u"*Error*: |"_s + text + u"|0,0,0"_s;
}

// The result of LoadUnzipLibrary is not checked here; libraryUnderneathLoads is the test that
// fails when the installed library cannot be loaded.
UnzipLibrary loadedLibrary()
{
    UnzipLibrary library;
    library.LoadUnzipLibrary();
    return library;
}

} // namespace

class TestZipDriver : public QObject
{
    Q_OBJECT

private:
    // Points inside the temporary folder but is never created by the test, so tests can check
    // whether the driver made it.
    QString dest() const { return m_tmp->filePath(u"dest"_s); }

    // Held in an optional so init can replace it with a new, empty folder before each test;
    // replacing it destroys the previous QTemporaryDir, which removes its folder.
    std::optional<QTemporaryDir> m_tmp;

private Q_SLOTS:
    void init()
    {
        m_tmp.emplace();
        QVERIFY(m_tmp->isValid());
    }

    // Versions on both sides of the 1.7 minimum. Components compare as numbers, so 1.10.1 counts
    // as newer than 1.7. A major number alone, such as "2", is rejected, and empty or non-numeric
    // text fails too.
    void libraryVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("loads");
        QTest::newRow("too old") << u"0.9"_s << false;
        QTest::newRow("just too old") << u"1.6.9"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("garbage") << u"garbage"_s << false;
        QTest::newRow("major only") << u"2"_s << false;
        QTest::newRow("oldest") << u"1.7"_s << true;
        QTest::newRow("Debian 12") << u"1.7.3"_s << true;
        QTest::newRow("minor of two digits") << u"1.10.1"_s << true;
        QTest::newRow("next major") << u"2.0"_s << true;
    }
    void libraryVersions()
    {
        QFETCH(QString, version);
        QFETCH(bool, loads);
        // The lambda replaces the library's own version query, so only the given string decides
        // the outcome.
        UnzipLibrary library([version] { return version; });
        QCOMPARE(library.LoadUnzipLibrary(), loads);
        QCOMPARE(library.isLoaded(), loads);
        // A successful load leaves no failure reason, and FreeUnzipLibrary must clear isLoaded
        // again.
        if (loads) {
            QVERIFY(library.failureReason().isEmpty());
            library.FreeUnzipLibrary();
            QVERIFY(!library.isLoaded());
        } else {
            // Every rejected version, garbage and empty included, must give the same
            // minimum-version wording.
            QVERIFY2(library.failureReason().contains(u"1.7 or newer is needed"_s),
                qPrintable(library.failureReason()));
        }
    }

    // Checks the library installed where the tests run; every later test using loadedLibrary
    // depends on this load succeeding.
    void libraryUnderneathLoads()
    {
        UnzipLibrary library;
        QVERIFY2(library.LoadUnzipLibrary(), qPrintable(library.failureReason()));
    }

    void libraryNotLoaded()
    {
        // A rejected version leaves the library unloaded, which the driver must notice before it
        // touches the archive.
        UnzipLibrary library([] { return u"0.9"_s; });
        QVERIFY(!library.LoadUnzipLibrary());
        FakeJob fake(fixture(u"plain.zip"_s), dest());
        QCOMPARE(RunZipDriver(fake.context, library), DriverOutcome::Failed);
        QCOMPARE(
            fake.log.entries(), QStringList { errorLine(u"Unzip functions are not loaded!"_s) });
        // Failing before extraction must not create the destination.
        QVERIFY(!QFileInfo::exists(dest()));
    }

    // The retcode in the log is the listing's own code: 9 for data that is not a readable ZIP, 11
    // for a file that does not exist.
    void listingFailure_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("code");
        QTest::newRow("not a zip") << fixture(u"notzip.zip"_s) << 9;
        QTest::newRow("cut off") << fixture(u"truncated.zip"_s) << 9;
        QTest::newRow("missing") << fixture(u"missing.zip"_s) << 11;
    }
    void listingFailure()
    {
        QFETCH(QString, archive);
        QFETCH(int, code);
        FakeJob fake(archive, dest());
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Failed);
        // The archive path follows the ellipsis directly, with no separator between them.
        QCOMPARE(fake.log.entries(),
            QStringList { errorLine(u"Error listing (retcode=%1)..."_s.arg(code) + archive) });
        QVERIFY(!QFileInfo::exists(dest()));
    }

    void userGivesUpOnPassword()
    {
        const QString archive = fixture(u"zipcrypto.zip"_s);
        // No passwords are given to FakeJob here, so the driver asks once, gets no answer, and
        // logs both the closed dialog and the unzip failure with retcode 82.
        FakeJob fake(archive, dest());
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Failed);
        QCOMPARE(fake.user.questions, 1);
        QCOMPARE(fake.log.entries(),
            QStringList({ errorLine(u"Closed or timed out password dialog, failed unpacking..."_s),
                errorLine(u"Error unzipping (retcode=82)..."_s + archive) }));
    }

    void listedPasswordsComeFirst_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::newRow("zipcrypto") << fixture(u"zipcrypto.zip"_s);
        QTest::newRow("aes256") << fixture(u"aes256.zip"_s);
    }
    void listedPasswordsComeFirst()
    {
        QFETCH(QString, archive);
        // The first list holds passwords tried before asking, the second what the fake user would
        // type. Both archives open with the second listed password, so no question is asked and
        // the typed answer is never used.
        FakeJob fake(archive, dest(), { u"wrong"_s, u"tarvo-pw"_s }, { u"typed"_s });
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Succeeded);
        QCOMPARE(fake.user.questions, 0);
        QVERIFY(fake.log.entries().isEmpty());
        QCOMPARE(QFileInfo(dest() + u"/secret-data.bin"_s).size(), 4096);
    }

    void typedPasswordAfterTheList()
    {
        // Only a wrong password is listed, so the driver must fall back to asking exactly once.
        FakeJob fake(fixture(u"zipcrypto.zip"_s), dest(), { u"wrong"_s }, { u"tarvo-pw"_s });
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Succeeded);
        QCOMPARE(fake.user.questions, 1);
    }

    void progressAndCurrentFiles()
    {
        FakeJob fake(fixture(u"plain.zip"_s), dest());
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Succeeded);
        QVERIFY(fake.log.entries().isEmpty());
        // 5080 is the sum of plain.zip's three file sizes, 440 + 4480 + 160; the listed total and
        // the bytes done must both reach it.
        QCOMPARE(fake.job.totalBytes.load(), quint64(5080));
        QCOMPARE(fake.job.doneBytes.load(), quint64(5080));
        QVERIFY(!fake.events.percents.isEmpty());
        QCOMPARE(fake.events.percents.last(), 100);
        // Percentages must never go backwards and must end at 100.
        QVERIFY(std::is_sorted(fake.events.percents.cbegin(), fake.events.percents.cend()));
        // Only base names are reported, in archive order; folders get no event.
        QCOMPARE(fake.events.currentFiles,
            QStringList({ u"readme.txt"_s, u"deep.txt"_s, u"pack.zip"_s }));
    }

    void doneBytesStartFromZero()
    {
        FakeJob fake(fixture(u"plain.zip"_s), dest());
        // A count left over from an earlier job must be reset, not added to.
        fake.job.doneBytes = 12345;
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Succeeded);
        QCOMPARE(fake.job.doneBytes.load(), quint64(5080));
    }

    void emptyArchiveReachesHundred()
    {
        const QString archive = m_tmp->filePath(u"empty.zip"_s);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A bare end record with no entries, 4 + 18 = 22 bytes, written by hand.
        file.write(QByteArray("PK\x05\x06") + QByteArray(18, '\0'));
        file.close();
        FakeJob fake(archive, dest());
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Succeeded);
        // With a total of zero, the driver must still report 100, exactly once and with no other
        // percentage.
        QCOMPARE(fake.events.percents, QList<int> { 100 });
    }

    void innerArchives_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QStringList>("offers");
        // A setting of 1 offers each inner archive by its full path in the destination; 0 offers
        // none.
        QTest::newRow("on") << 1 << QStringList { u"/sub/pack.zip"_s };
        QTest::newRow("off") << 0 << QStringList();
    }
    void innerArchives()
    {
        QFETCH(int, setting);
        QFETCH(QStringList, offers);
        FakeJob fake(fixture(u"plain.zip"_s), dest());
        Settings::AddArchivesInArchives.write(fake.settings, setting);
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Succeeded);
        // The paths are made absolute here and not in the data function, since the temporary
        // folder is only made by init, after the data rows are built.
        for (QString &offer : offers)
            offer.prepend(dest());
        QCOMPARE(fake.events.offers, offers);
        // The inner archive is extracted and reported as a current file whatever the setting.
        QCOMPARE(fake.events.currentFiles.last(), u"pack.zip"_s);
    }

    void extractionFailureIsLogged()
    {
        const QString archive = fixture(u"zip-slip.zip"_s);
        FakeJob fake(archive, dest());
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Failed);
        // Every refused entry is named; the job fails once, at the end.
        const QString refused = u" would land outside the destination, refused"_s;
        // Names appear as stored in the archive and in archive order; the closing line carries
        // retcode 83.
        QCOMPARE(fake.log.entries(),
            QStringList(
                { errorLine(u"../evil.txt"_s + refused), errorLine(u"/abs/evil.txt"_s + refused),
                    errorLine(u"a/../../evil2.txt"_s + refused),
                    errorLine(u"Error unzipping (retcode=83)..."_s + archive) }));
    }

    void abortBeforeTheRun()
    {
        FakeJob fake(fixture(u"plain.zip"_s), dest());
        // An abort already set stops the run before anything is logged or created.
        fake.job.abort = true;
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Aborted);
        QVERIFY(fake.log.entries().isEmpty());
        QVERIFY(!QFileInfo::exists(dest()));
    }

    void abortWhileExtracting()
    {
        FakeJob fake(fixture(u"plain.zip"_s), dest());
        // The writer raises the abort flag during the first write, so the driver sees the abort
        // while the first file is still being written.
        fake.context.writer = [&fake](int fd, const void *data, size_t size) {
            fake.job.abort = true;
            return ::write(fd, data, size);
        };
        QCOMPARE(RunZipDriver(fake.context, loadedLibrary()), DriverOutcome::Aborted);
        QVERIFY(fake.log.entries().isEmpty());
        // A file cut short by the abort is not reported as a current file.
        QVERIFY(fake.events.currentFiles.isEmpty());
        // The later, deeper file must not exist, since extraction stops instead of carrying on.
        QVERIFY(!QFileInfo::exists(dest() + u"/docs/level1/level2/deep.txt"_s));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestZipDriver)
#include "tst_zipdriver.moc"
