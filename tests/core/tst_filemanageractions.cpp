/*
 * Checks the Thunar, Nautilus and Dolphin entry points of FileManagerActions inside a throwaway
 * home by running each one and recording what it starts. initTestCase points the XDG config and
 * data folders into a temporary directory. It also writes a stub tarvo that appends each argument
 * it gets, one per line, to a record file; stubEnvironment puts it first on PATH. init wipes those
 * folders and the record before every test. Launches end in expectStartedWith, which also feeds
 * the recorded arguments back through ParseArguments.
 */
#include "common/CommandLineArguments.h"
#include "platform/FileManagerActions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// A Thunar action file holding only a user's own action. Tests expect its command and its
// still-escaped description to survive install and remove, and derive broken or older variants
// from it by text replacement.
const QByteArray UserActions = R"(<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<unique-id>1234-mine</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<description>Mine &amp; only mine</description>
	<patterns>*</patterns>
	<startup-notify/>
	<directories/>
</action>
</actions>
)";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &content)
{
    // Parent folders are created first, so tests can write into config/Thunar or the stub folder
    // before they exist; a failed QVERIFY here returns only from this helper, and the calling test
    // goes on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// How many actions carry the unique-id, counted by xmllint when it is there.
int actionsWithId(const QString &path, const QString &id)
{
    // With xmllint present, the count comes from an independent XPath query over action elements;
    // otherwise the fallback below counts every unique-id element with that text wherever it sits.
    // Both paths give -1 when the tool fails or the file does not parse, which no expected count
    // matches.
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (!xmllint.isEmpty()) {
        QProcess process;
        process.start(
            xmllint, { u"--xpath"_s, u"count(/actions/action[unique-id='%1'])"_s.arg(id), path });
        process.waitForFinished();
        if (process.exitCode() != 0)
            return -1;
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toInt();
    }
    QXmlStreamReader xml(readAll(path));
    int count = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"unique-id"_s
            && xml.readElementText() == id)
            ++count;
    }
    return xml.hasError() ? -1 : count;
}

// The text of the first element of that name within our action.
QString ourActionField(const QString &name)
{
    // ours is reset at every action start and set by that action's unique-id, so the value is
    // returned at the end of the first action carrying ThunarActionId; without one the result is
    // empty and the contains checks fail.
    QXmlStreamReader xml(readAll(FileManagerActions::thunarFile()));
    QString value;
    bool ours = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"action"_s)
            ours = false;
        else if (xml.isStartElement() && xml.name() == u"unique-id"_s)
            ours = xml.readElementText() == FileManagerActions::ThunarActionId;
        else if (xml.isStartElement() && xml.name() == name)
            value = xml.readElementText();
        else if (xml.isEndElement() && xml.name() == u"action"_s && ours)
            return value;
    }
    return {};
}

// The values of a desktop entry as "group/key", the key file's string
// escapes undone.
QHash<QString, QString> keyFile(const QString &path)
{
    QHash<QString, QString> values;
    QString group;
    for (const QString &line : QString::fromUtf8(readAll(path)).split(u'\n')) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Comment lines and lines whose '=' is missing or first are skipped, so blank lines add
        // nothing.
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        QString value;
        const QString raw = line.mid(equals + 1);
        // Undoes key-file escapes: \s gives a space, \n a newline, any other escaped character
        // stands for itself, so Exec=tarvo\s"a\\b" becomes tarvo "a\b"; a lone trailing backslash
        // is kept.
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == u'\\' && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                value += next == u's' ? u' ' : next == u'n' ? u'\n' : next;
            } else {
                value += raw.at(i);
            }
        }
        values.insert(group + u'/' + line.left(equals), value);
    }
    return values;
}

// Splits an Exec value (its key-file escapes already undone) into arguments
// by the quoting rules of desktop entries.
QStringList splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Only inside quotes does a backslash take the next character literally; outside, it is an
        // ordinary character.
        if (inQuotes && c == u'\\' && i + 1 < exec.size()) {
            current += exec.at(++i);
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (!inQuotes && c == u' ') {
            // Runs of spaces outside quotes give no empty arguments, while "" gives one empty
            // argument. Example: tarvo  "/ADDDIR:\"x y\"" %f splits into tarvo, /ADDDIR:"x y" and
            // %f.
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

} // namespace

class TestFileManagerActions : public QObject
{
    Q_OBJECT

private:
    // Holds config, data, the stub folder and the record file, and is deleted with the test
    // object.
    QTemporaryDir m_home;
    QString m_record;
    QString m_stubFolder;

    QString path(const QString &name) const { return m_home.filePath(name); }

    // The arguments the stub tarvo was started with, one per line.
    QStringList recordedArguments() const
    {
        // Skipping empty parts drops the final newline; this relies on no folder name here
        // containing a newline.
        return QString::fromUtf8(readAll(m_record)).split(u'\n', Qt::SkipEmptyParts);
    }

    QProcessEnvironment stubEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Prepending the stub folder makes the bare command tarvo resolve to the stub, which reads
        // its record path from TARVO_STUB_RECORD.
        environment.insert(u"PATH"_s, m_stubFolder + u':' + environment.value(u"PATH"_s));
        environment.insert(u"TARVO_STUB_RECORD"_s, m_record);
        return environment;
    }

    void expectStartedWith(const QString &folder)
    {
        // Exactly one argument is expected: /ADDDIR: with the folder in double quotes. Parsing it
        // back must give no error, no tray start and a single Scan request for the same folder, so
        // quotes, spaces and /TOTRAY inside a name stay part of the path.
        QCOMPARE(recordedArguments(), QStringList { u"/ADDDIR:\"%1\""_s.arg(folder) });
        const ParsedArguments parsed = ParseArguments(recordedArguments(), {}, u"/"_s);
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.toTray, false);
        QCOMPARE(parsed.requests,
            (QList<CommandRequest> { { CommandRequest::Kind::Scan, folder, {} } }));
    }

    static void addHostileFolders()
    {
        // Names that break naive quoting: shell metacharacters, both quote kinds, a trailing
        // backslash, text that looks like the /TOTRAY switch, and a literal %f.
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << u"  my  downloads "_s;
        QTest::newRow("double quotes") << u"say \"hi\" there"_s;
        QTest::newRow("single quote") << u"it's mine"_s;
        QTest::newRow("dollar and backtick") << u"$HOME `id` $(id)"_s;
        QTest::newRow("backslash") << u"a\\b\\"_s;
        QTest::newRow("looks like a switch") << u"x /TOTRAY"_s;
        QTest::newRow("everything") << u"'; rm -rf \"$x\" \\ & %f"_s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The XDG variables are set before any FileManagerActions call, so thunarFile resolves
        // under the temporary home.
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(u"data"_s)));
        m_record = path(u"record"_s);
        m_stubFolder = path(u"stub"_s);
        const QString stub = m_stubFolder + u"/tarvo"_s;
        writeAll(stub,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> "
            "\"$TARVO_STUB_RECORD\"\n");
        // Read permission is kept because sh must open the script to run it.
        QVERIFY(QFile::setPermissions(stub, QFile::ReadOwner | QFile::ExeOwner));
    }

    void init()
    {
        // Every test starts with no Thunar file, Nautilus script or record, so an earlier install
        // cannot satisfy later checks.
        QVERIFY(QDir(path(u"config"_s)).removeRecursively());
        QVERIFY(QDir(path(u"data"_s)).removeRecursively());
        QFile::remove(m_record);
    }

    void thunarMergeTwiceKeepsOneActionAndTheUsers_data()
    {
        // existing is the file before install (empty means none is written); userActions is how
        // many copies of the user's action must remain.
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<int>("userActions");
        QTest::newRow("no file") << QByteArray() << 0;
        QTest::newRow("the user's action") << UserActions << 1;
        QByteArray twoOfOurs = UserActions;
        // An older action, inserted once before and once after the user's; a single action with
        // ThunarActionId must remain afterwards.
        const QByteArray ours = "<action><name>Old</name><unique-id>tarvo-scan-with-tarvo"
                                "</unique-id><command>old</command></action>\n";
        twoOfOurs.replace("<actions>\n", QByteArray(QByteArray("<actions>\n") + ours));
        twoOfOurs.replace("</actions>", QByteArray(ours + "</actions>"));
        QTest::newRow("ours twice from before") << twoOfOurs << 1;
    }

    void thunarMergeTwiceKeepsOneActionAndTheUsers()
    {
        QFETCH(QByteArray, existing);
        QFETCH(int, userActions);
        const QString file = FileManagerActions::thunarFile();
        QCOMPARE(file, path(u"config/Thunar/uca.xml"_s));
        if (!existing.isEmpty())
            writeAll(file, existing);

        // An empty list means no failures; the second install must leave the file byte for byte as
        // the first wrote it.
        QCOMPARE(FileManagerActions::install(u"tarvo"_s), QStringList());
        const QByteArray once = readAll(file);
        QCOMPARE(FileManagerActions::install(u"tarvo"_s), QStringList());
        QCOMPARE(readAll(file), once);

        QCOMPARE(actionsWithId(file, FileManagerActions::ThunarActionId), 1);
        QCOMPARE(actionsWithId(file, u"1234-mine"_s), userActions);
        if (userActions > 0)
            QVERIFY(once.contains("<command>exo-open --working-directory %f --launch "
                                  "TerminalEmulator</command>"));
        QVERIFY(ourActionField(u"command"_s).contains(u"%f"_s));
    }

    void brokenThunarFileIsLeftAsItIs_data()
    {
        QTest::addColumn<QByteArray>("broken");
        // Dropping every </action> leaves unbalanced XML; the other rows are not XML, or XML with
        // a root other than actions.
        QTest::newRow("unclosed action") << QByteArray(UserActions).replace("</action>", "");
        QTest::newRow("not XML") << QByteArray("actions = tarvo\n");
        QTest::newRow("another list") << QByteArray("<?xml version=\"1.0\"?>\n<menu/>\n");
    }

    void brokenThunarFileIsLeftAsItIs()
    {
        QFETCH(QByteArray, broken);
        const QString file = FileManagerActions::thunarFile();
        writeAll(file, broken);
        const QStringList failures = FileManagerActions::install(u"tarvo"_s);
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().contains(file), qPrintable(failures.first()));
        QVERIFY(!failures.first().contains(u'\n'));
        QCOMPARE(readAll(file), broken);
        // The other file manager still gets its part.
        QVERIFY(QFileInfo(FileManagerActions::nautilusScript()).isExecutable());
        QCOMPARE(FileManagerActions::remove().size(), 1);
        QCOMPARE(readAll(file), broken);
    }

    void removalKeepsTheUsersActions()
    {
        const QString file = FileManagerActions::thunarFile();
        writeAll(file, UserActions);
        QCOMPARE(FileManagerActions::install(u"tarvo"_s), QStringList());
        QVERIFY(QFile::exists(FileManagerActions::nautilusScript()));

        QCOMPARE(FileManagerActions::remove(), QStringList());
        QCOMPARE(actionsWithId(file, FileManagerActions::ThunarActionId), 0);
        QCOMPARE(actionsWithId(file, u"1234-mine"_s), 1);
        // The description stays escaped as &amp; after our action is removed.
        QVERIFY(readAll(file).contains("<description>Mine &amp; only mine</description>"));
        QVERIFY(!QFile::exists(FileManagerActions::nautilusScript()));

        // Nothing left to remove: no failure, and nothing is created.
        QCOMPARE(FileManagerActions::remove(), QStringList());
        QVERIFY(QDir(path(u"config"_s)).removeRecursively());
        QCOMPARE(FileManagerActions::remove(), QStringList());
        QVERIFY(!QFile::exists(file));
    }

    void nautilusScriptStartsTarvoWithTheFolder_data()
    {
        addHostileFolders();
        // Only this row passes the folder as a script argument; the test branches on its tag.
        QTest::addRow("by arguments") << u"a \"b\" $c \\d 'e'"_s;
    }

    void nautilusScriptStartsTarvoWithTheFolder()
    {
        QFETCH(QString, name);
        // The other rows go through NAUTILUS_SCRIPT_SELECTED_FILE_PATHS, a newline-separated list
        // that the script must prefer to its arguments.
        const bool byEnvironment = QTest::currentDataTag() != QByteArray("by arguments");
        const QString folder = path(u"downloads/"_s + name);
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(FileManagerActions::install(u"tarvo"_s), QStringList());

        QProcess script;
        QProcessEnvironment environment = stubEnvironment();
        if (byEnvironment) {
            // A plain file selected beside the folder is no folder to scan.
            writeAll(path(u"downloads/notes.txt"_s), "x");
            environment.insert(u"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"_s,
                folder + u'\n' + path(u"downloads/notes.txt"_s) + u'\n');
            // A decoy: a script reading this instead of the list would record the wrong folder.
            script.setArguments({ u"ignored when the list is set"_s });
        } else {
            // The script runs in downloads with the bare name, and the record must hold that name
            // unchanged inside /ADDDIR.
            script.setWorkingDirectory(path(u"downloads"_s));
            script.setArguments({ name });
        }
        script.setProcessEnvironment(environment);
        script.setProgram(FileManagerActions::nautilusScript());
        script.start();
        QVERIFY(script.waitForFinished());
        QCOMPARE(script.exitCode(), 0);
        if (byEnvironment)
            expectStartedWith(folder);
        else
            QCOMPARE(recordedArguments(), QStringList { u"/ADDDIR:\"%1\""_s.arg(name) });
    }

    void thunarCommandStartsTarvoWithTheFolder_data() { addHostileFolders(); }

    void thunarCommandStartsTarvoWithTheFolder()
    {
        QFETCH(QString, name);
        const QString folder = path(u"downloads/"_s + name);
        QCOMPARE(FileManagerActions::install(u"tarvo"_s), QStringList());
        // Thunar puts the folder in single quotes where %f stands and splits
        // the command as a shell would, without running one.
        QString quoted = folder;
        // sh single-quote escaping: each ' becomes '\'' (close, escaped quote, reopen), so it's
        // mine becomes 'it'\''s mine' around the full path.
        quoted.replace(u"'"_s, u"'\\''"_s);
        const QString command
            = ourActionField(u"command"_s).replace(u"%f"_s, u'\'' + quoted + u'\'');
        QProcess process;
        process.setProcessEnvironment(stubEnvironment());
        process.start(u"sh"_s, { u"-c"_s, command });
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        expectStartedWith(folder);
    }

    void dolphinMenuStartsTarvoWithTheFolder_data() { addHostileFolders(); }

    void dolphinMenuStartsTarvoWithTheFolder()
    {
        QFETCH(QString, name);
        const QString menu = QStringLiteral(TARVO_SERVICE_MENU);
        QVERIFY(QFileInfo(menu).isExecutable());
        const QHash<QString, QString> entry = keyFile(menu);
        QCOMPARE(entry.value(u"Desktop Entry/Type"_s), u"Service"_s);
        QCOMPARE(entry.value(u"Desktop Entry/MimeType"_s), u"inode/directory;"_s);
        QCOMPARE(entry.value(u"Desktop Entry/X-KDE-ServiceTypes"_s), u"KonqPopupMenu/Plugin"_s);
        // The first entry of Actions names the group; Actions=scan; gives keys under "Desktop
        // Action scan/".
        const QString action = entry.value(u"Desktop Entry/Actions"_s).section(u';', 0, 0);
        const QString group = u"Desktop Action "_s + action + u'/';
        QCOMPARE(entry.value(group + u"Name"_s), u"Scan with Tarvo"_s);
        const QString exec = entry.value(group + u"Exec"_s);
        QVERIFY(!exec.isEmpty());
        // Split by the entry's quoting rules, as a file manager starts it.
        QStringList arguments = splitExec(exec);
        // %f must be one whole argument and the last, so replacing it hands the folder over as a
        // single argument whatever it contains.
        QCOMPARE(arguments.count(u"%f"_s), 1);
        QCOMPARE(arguments.last(), u"%f"_s);
        arguments.last() = path(u"downloads/"_s + name);

        QProcess process;
        process.setProcessEnvironment(stubEnvironment());
        // Started without a shell, so the entry's own quoting alone decides what tarvo receives.
        process.start(arguments.takeFirst(), arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        expectStartedWith(path(u"downloads/"_s + name));
    }
};

QTEST_GUILESS_MAIN(TestFileManagerActions)
#include "tst_filemanageractions.moc"
