/*
 * Checks the settings key table against a hand-kept list of every expected key, with its type and
 * its defaults. rows() holds that list. The data-driven test finds each name through intKey() and
 * textKey() and compares read() and readForPage() on a store whose file nothing writes.
 * tableHoldsNoOtherKey() checks that the two key lists together hold exactly the listed names,
 * with none repeated. The last test checks that two store objects on one file see each other's
 * writes at the next read.
 */
#include "common/Settings.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Linear search by exact, case-sensitive name. It returns null when no integer key has that name,
// which the tests use to prove a name is not of the other type.
const Settings::IntKey *intKey(const QString &name)
{
    for (const Settings::IntKey *key : Settings::intKeys())
        if (key->name == name)
            return key;
    return nullptr;
}

// Same search over the text keys. Null means no text key carries the name.
const Settings::TextKey *textKey(const QString &name)
{
    for (const Settings::TextKey *key : Settings::textKeys())
        if (key->name == name)
            return key;
    return nullptr;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Made once for the whole test object. The default checks use a file in it that is never
    // written, while the write-through test uses storeFile(), so the two never share values.
    QTemporaryDir m_dir;

    QString storeFile() const { return m_dir.filePath(u"Tarvo/Tarvo.conf"_s); }

    // One expected key. Integer defaults are kept as decimal text so one column type serves both
    // kinds of key.
    struct Row
    {
        QString name;
        bool isText;
        // Decimal text for integer keys. For example, ReScan's 300 is kept as "300" and compared
        // against QString::number of the value read.
        QString readerDefault;
        QString pageDefault;
        // False for keys that are in the table but have no row on the options page.
        bool onPage;
    };

    // Every value of both programs: its type, what a reader gets from an empty
    // store, what the options page shows then, and whether the page has a row.
    static QList<Row> rows()
    {
        // Integer row whose reader and page defaults are the same number. It appears on the page
        // unless onPage is passed as false.
        const auto flag = [](const QString &name, int value, bool onPage = true) {
            return Row { name, false, QString::number(value), QString::number(value), onPage };
        };
        // Integer row with no page row. For example, hidden("ScreenX", -1) gives {ScreenX, false,
        // "-1", "-1", false}.
        const auto hidden
            = [&](const QString &name, int value) { return flag(name, value, false); };
        // Text row that takes the reader and page defaults separately, because for DirectoryFilter
        // they differ.
        const auto text = [](const QString &name, const QString &value, const QString &page,
                              bool onPage = true) {
            return Row { name, true, value, page, onPage };
        };
        // Used as both defaults of LeaveExtensions, so the two must match exactly, order included.
        const QString keepList = u"AVI,MPG,MPEG,NFO,ISO,IMG,BIN,CUE,RM,RMVB,RMV,MP3,OGG,IDX,SUB,"
                                 "TXT,BMP,JPG,GIF,VOB,EXE,DIZ,MSI,CAB,RTF,DOC,INI,INX,HDR,EX_,"
                                 "REG,PDF,DAT,ACE,JAR,TAR,GZIP,ARJ,BZ2,UHARC,GZ"_s;
        // discs is what readers get for DirectoryFilter and dvds is what the page shows. Both
        // start with the nine CD entries and differ only in the last nine.
        const QString discs = u"CD1,CD2,CD3,CD4,CD5,CD6,CD7,CD8,CD9,DISC1,DISC2,DISC3,DISC4,DISC5,"
                              "DISC6,DISC7,DISC8,DISC9"_s;
        const QString dvds = u"CD1,CD2,CD3,CD4,CD5,CD6,CD7,CD8,CD9,DVD1,DVD2,DVD3,DVD4,DVD5,DVD6,"
                             "DVD7,DVD8,DVD9"_s;
        return {
            flag(u"ClearScan"_s, 0),
            flag(u"ArcInfo"_s, 0),
            flag(u"ClearFound"_s, 0),
            flag(u"IgnoreFound"_s, 0),
            flag(u"Flash"_s, 0),
            flag(u"ToFront"_s, 0),
            flag(u"AddArchivesInArchives"_s, 1),
            flag(u"Recycle"_s, 1),
            flag(u"CleanArchive"_s, 0),
            flag(u"CleanByFilter"_s, 0),
            text(u"LeaveExtensions"_s, keepList, keepList),
            flag(u"RemoveEmptyDirs"_s, 0),
            flag(u"RenameDirectory"_s, 0),
            text(u"DirectoryFilter"_s, discs, dvds),
            text(u"DirectoryFrontAdd"_s, u"[|DATE|] "_s, u"[|DATE|] "_s),
            text(u"DirectoryBackAdd"_s, u" [ @ |TIME|]"_s, u" [ @ |TIME|]"_s),
            flag(u"DisplayQSelectAtStartup"_s, 1),
            flag(u"AutoSaveOnChange"_s, 1),
            flag(u"AutoSaveOnExit"_s, 0),
            flag(u"CheckUpdateAtStartup"_s, 1),
            flag(u"IgnoreNagScreen"_s, 0),
            flag(u"ConfirmationLevel"_s, 1),
            flag(u"LogLevel"_s, 1),
            flag(u"ReScan"_s, 300),
            text(u"PostExecution"_s, QString(), QString()),
            // Velmo leaves the list alone; the page shows the box ticked.
            Row { u"RenameSFV"_s, false, u"0"_s, u"1"_s, true },
            flag(u"DeleteSFV"_s, 0),
            flag(u"DeleteVelmo"_s, 1),
            flag(u"HideToTray"_s, 0),
            flag(u"AutoRunAtStartup"_s, 0),
            flag(u"AddQuietToTarvo"_s, 1),
            hidden(u"ThreadPriority"_s, 2),
            hidden(u"AutoCloseTimeout"_s, 15),
            hidden(u"ScreenX"_s, -1),
            hidden(u"ScreenY"_s, -1),
            hidden(u"ScreenCX"_s, -1),
            hidden(u"ScreenCY"_s, -1),
            hidden(u"ScreenMaximized"_s, 0),
            hidden(u"CreateNoCheckFile"_s, 1),
            text(u"UpdateHost"_s, QString(), QString(), false),
        };
    }

private Q_SLOTS:
    // Fails the run at once if the temporary directory could not be made, since every test builds
    // its paths in it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // One data row per table entry, named after the key so a failure names it.
    void emptyStoreGivesEachKeyItsDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isText");
        QTest::addColumn<QString>("readerDefault");
        QTest::addColumn<QString>("pageDefault");
        QTest::addColumn<bool>("onPage");
        for (const Row &row : rows())
            QTest::newRow(qPrintable(row.name))
                << row.name << row.isText << row.readerDefault << row.pageDefault << row.onPage;
    }
    void emptyStoreGivesEachKeyItsDefaults()
    {
        QFETCH(QString, name);
        QFETCH(bool, isText);
        QFETCH(QString, readerDefault);
        QFETCH(QString, pageDefault);
        QFETCH(bool, onPage);
        // A file no test here writes to, so every read falls back to a default.
        const SettingsStore empty(m_dir.filePath(u"empty.conf"_s));

        // Set on either branch so the page flag can be checked through the common base type.
        const Settings::Key *key = nullptr;
        if (isText) {
            const Settings::TextKey *text = textKey(name);
            QVERIFY2(text, "not a text key");
            // A name must belong to one list only. A key present in both lists would make both
            // lookups succeed.
            QVERIFY(!intKey(name));
            QCOMPARE(text->read(empty), readerDefault);
            QCOMPARE(text->readForPage(empty), pageDefault);
            key = text;
        } else {
            const Settings::IntKey *number = intKey(name);
            QVERIFY2(number, "not an integer key");
            QVERIFY(!textKey(name));
            // Integers are compared as decimal text, matching how rows() stores them.
            QCOMPARE(QString::number(number->read(empty)), readerDefault);
            QCOMPARE(QString::number(number->readForPage(empty)), pageDefault);
            key = number;
        }
        // Only Page::Shown counts as on the page. Any other Page value must go with onPage false.
        QCOMPARE(key->page == Settings::Page::Shown, onPage);
    }

    // The options page and "Defaults" walk the table: a key the programs
    // read must not be missing from it under another name.
    void tableHoldsNoOtherKey()
    {
        QSet<QString> expected;
        for (const Row &row : rows())
            expected.insert(row.name);
        QStringList names;
        for (const Settings::IntKey *key : Settings::intKeys())
            names << key->name;
        for (const Settings::TextKey *key : Settings::textKeys())
            names << key->name;
        // Turning the list into a set drops duplicates, so equal sizes prove no name occurs twice,
        // within one list or across both.
        const QSet<QString> held(names.cbegin(), names.cend());
        QCOMPARE(held.size(), names.size()); // no key twice
        QCOMPARE(held, expected);
    }

    // Both programs read at use: a value another store object wrote to the
    // same file is what the next read returns, for readers and the page alike.
    void writeThroughAnotherStoreIsSeenAtNextRead()
    {
        // Two store objects on one file. The reader never writes, so what it reads can only come
        // from the file.
        const SettingsStore reader(storeFile());
        const SettingsStore writer(storeFile());
        // A fresh file gives RenameSFV's reader default, 0.
        QCOMPARE(Settings::RenameSFV.read(reader), 0);

        Settings::RenameSFV.write(writer, 1);
        QCOMPARE(Settings::RenameSFV.read(reader), 1);
        Settings::RenameSFV.write(writer, 0);
        // After 0 is written the page reads 0, not its empty-store default of 1, so a stored value
        // wins over the page default.
        QCOMPARE(Settings::RenameSFV.readForPage(reader), 0);

        // Text keys too: the stored value replaces both defaults, which differ for this key.
        Settings::DirectoryFilter.write(writer, u"PART1,PART2"_s);
        QCOMPARE(Settings::DirectoryFilter.read(reader), u"PART1,PART2"_s);
        QCOMPARE(Settings::DirectoryFilter.readForPage(reader), u"PART1,PART2"_s);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
