/*
 * Checks how the watcher builds an external call without a shell. TarvoCommand turns a
 * TarvoHandOver into tarvo's program and switch arguments, or into a refusal text.
 * PostExecutionCommand expands %1, %2 and %3 in a user template into a program and its arguments.
 * Most checks are data-driven: each _data slot declares columns and rows, and QTest runs the slot
 * of the same name once per row, fetching the columns by name.
 */
#include "TestFiles.h"
#include "watch/PostExecutionCommand.h"
#include "watch/TarvoCommand.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCommands : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it; only setReachedThroughALink puts
    // its real folder and link here.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void tarvoArguments_data()
    {
        QTest::addColumn<TarvoHandOver>("handOver");
        QTest::addColumn<QStringList>("arguments");

        // The fifth and sixth values are the headless and toTray flags. The destination is the
        // destination folder, a slash, then what remains of the set folder after the source
        // prefix: /e/out + / + /Show/ gives /e/out//Show/, so the doubled slash is expected.
        const TarvoHandOver example { u"/d/in"_s, u"/e/out"_s, u"/d/in/Show/"_s,
            u"show.part01.rar"_s, false, true };
        QTest::newRow("example") << example
                                 << QStringList { u"/ADDRAR:\"/d/in/Show/show.part01.rar\""_s,
                                        u"/DESTINATION:\"/e/out//Show/\""_s, u"/TOTRAY"_s };

        // --headless comes before the switches, and /TOTRAY is left out when toTray is false.
        TarvoHandOver headless = example;
        headless.headless = true;
        headless.toTray = false;
        QTest::newRow("headless, not to tray")
            << headless
            << QStringList { u"--headless"_s, u"/ADDRAR:\"/d/in/Show/show.part01.rar\""_s,
                   u"/DESTINATION:\"/e/out//Show/\""_s };

        // A set folder equal to the source leaves just /, giving /e/out//.
        QTest::newRow("set directly in source")
            << TarvoHandOver { u"/in"_s, u"/e/out"_s, u"/in/"_s, u"a.rar"_s, false, false }
            << QStringList { u"/ADDRAR:\"/in/a.rar\""_s, u"/DESTINATION:\"/e/out//\""_s };
        // Removing /d/in/ from /d/in/Show/S1/ leaves Show/S1/, so only one slash follows /e/out.
        QTest::newRow("source ending in /") << TarvoHandOver { u"/d/in/"_s, u"/e/out"_s,
            u"/d/in/Show/S1/"_s, u"a.rar"_s, false, false }
                                            << QStringList { u"/ADDRAR:\"/d/in/Show/S1/a.rar\""_s,
                                                   u"/DESTINATION:\"/e/out/Show/S1/\""_s };
        // A trailing slash on the destination does not add a third slash.
        QTest::newRow("destination ending in /") << TarvoHandOver {
            u"/d/in"_s, u"/e/out/"_s, u"/d/in/Show/"_s, u"a.rar"_s, false, false
        } << QStringList { u"/ADDRAR:\"/d/in/Show/a.rar\""_s, u"/DESTINATION:\"/e/out//Show/\""_s };
        // Each switch is a single argument with its path in double quotes; inner quotes are not
        // escaped, and no shell reads the text.
        QTest::newRow("blanks, quotes and $ stay in one argument")
            << TarvoHandOver { u"/d/my in"_s, u"/e/my out"_s, u"/d/my in/a \"b\" $(c);/"_s,
                   u"x y.rar"_s, false, false }
            << QStringList { u"/ADDRAR:\"/d/my in/a \"b\" $(c);/x y.rar\""_s,
                   u"/DESTINATION:\"/e/my out//a \"b\" $(c);/\""_s };
        // A set folder outside the source goes straight to the destination, as the /e/out// result
        // shows.
        QTest::newRow("set outside source: destination itself") << TarvoHandOver {
            u"/d/other"_s, u"/e/out"_s, u"/d/in/Show/"_s, u"a.rar"_s, false, false
        } << QStringList { u"/ADDRAR:\"/d/in/Show/a.rar\""_s, u"/DESTINATION:\"/e/out//\""_s };
        // A source deeper than the set folder is not its prefix, so this also gives the bare
        // destination.
        QTest::newRow("source longer than the set folder") << TarvoHandOver {
            u"/d/in/Show/deeper/still"_s, u"/e/out"_s, u"/d/in/"_s, u"a.rar"_s, false, false
        } << QStringList { u"/ADDRAR:\"/d/in/a.rar\""_s, u"/DESTINATION:\"/e/out//\""_s };
        // With an empty destination, output goes to the set folder itself.
        QTest::newRow("no destination: beside the set")
            << TarvoHandOver { u"/d/in"_s, QString(), u"/d/in/Show/"_s, u"a.rar"_s, false, false }
            << QStringList { u"/ADDRAR:\"/d/in/Show/a.rar\""_s, u"/DESTINATION:\"/d/in/Show/\""_s };
        // Switch-like text inside paths stays within the quoted arguments; only the toTray flag
        // adds the real /TOTRAY.
        QTest::newRow("set folder named like switches")
            << TarvoHandOver { u"/d/in"_s, u"/e/out"_s,
                   u"/d/in/x /DESTINATION:/elsewhere /TOTRAY/"_s, u"a /TOTRAY"_s, false, true }
            << QStringList { u"/ADDRAR:\"/d/in/x /DESTINATION:/elsewhere /TOTRAY/a /TOTRAY\""_s,
                   u"/DESTINATION:\"/e/out//x /DESTINATION:/elsewhere /TOTRAY/\""_s, u"/TOTRAY"_s };
    }
    void tarvoArguments()
    {
        QFETCH(TarvoHandOver, handOver);
        QFETCH(QStringList, arguments);
        // The first parameter is the folder searched for tarvo beside velmo; it is empty here
        // because only the arguments and refusal are compared.
        const TarvoCall tarvo = TarvoCommand(QString(), handOver);
        QCOMPARE(tarvo.call.arguments, arguments);
        // Every row is a value tarvo must accept, so the refusal must be empty; if it is not, its
        // text is printed.
        QVERIFY2(tarvo.refusal.isEmpty(), qUtf8Printable(tarvo.refusal));
    }

    // Tarvo's own rules read the call: a destination they would read as
    // another folder (relative to wherever tarvo starts) is not handed over.
    void valuesTarvoWouldReadOtherwiseAreRefused()
    {
        // With a relative destination, tarvo would resolve out//Show/ against its own working
        // folder, which the expected text takes to be the test's current folder.
        const TarvoHandOver relative { u"/d/in"_s, u"out"_s, u"/d/in/Show/"_s, u"a.rar"_s, false,
            true };
        const TarvoCall tarvo = TarvoCommand(QString(), relative);
        QCOMPARE(tarvo.refusal,
            u"Tarvo would read the destination as %1/out//Show/, not out//Show/"_s.arg(
                QDir::currentPath()));
    }

    void setReachedThroughALink()
    {
        // The watch entry names a link to the real source folder.
        const QString real = m_dir.filePath(u"real"_s);
        QVERIFY(QDir().mkpath(real + u"/Show"_s));
        const QString link = m_dir.filePath(u"link"_s);
        // The source names this link while the set folder uses the real path; the expected /Show/
        // remainder shows the two are treated as one folder.
        QVERIFY(QFile::link(real, link));
        const TarvoHandOver handOver { link, u"/e/out"_s, real + u"/Show/"_s, u"a.rar"_s, false,
            false };
        QCOMPARE(TarvoCommand(QString(), handOver).call.arguments.last(),
            u"/DESTINATION:\"/e/out//Show/\""_s);
    }

    void tarvoProgram_data()
    {
        QTest::addColumn<bool>("besideVelmo");
        QTest::addColumn<bool>("besideIsExecutable");
        QTest::addColumn<bool>("onPath");
        QTest::addColumn<QString>("program"); // below the temporary folder
        // The rows give the lookup order: an executable tarvo beside velmo, then PATH, then the
        // bare name tarvo.
        QTest::newRow("beside velmo") << true << true << true << u"velmo/tarvo"_s;
        QTest::newRow("beside but not executable: PATH")
            << true << false << true << u"path/tarvo"_s;
        QTest::newRow("only on PATH") << false << false << true << u"path/tarvo"_s;
        QTest::newRow("nowhere: the bare name") << false << false << false << QString();
    }
    void tarvoProgram()
    {
        QFETCH(bool, besideVelmo);
        QFETCH(bool, besideIsExecutable);
        QFETCH(bool, onPath);
        QFETCH(QString, program);
        QTemporaryDir dir;
        const QString velmoDir = dir.filePath(u"velmo"_s);
        QVERIFY(QDir().mkpath(velmoDir));
        const QByteArray oldPath = qgetenv("PATH");
        // PATH is narrowed to one temporary folder so that no installed tarvo is found; the guard
        // restores the old value even when a QVERIFY returns early.
        const auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
        qputenv("PATH", QFile::encodeName(dir.filePath(u"path"_s)));
        if (besideVelmo)
            QVERIFY(TestFiles::write(velmoDir + u"/tarvo"_s, "#!/bin/sh\n"));
        // Only rows with besideVelmo set this flag, so the file exists before its permissions
        // change; otherwise the new file lacks owner execute.
        if (besideIsExecutable)
            QVERIFY(QFile::setPermissions(
                velmoDir + u"/tarvo"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (onPath) {
            const QString path = dir.filePath(u"path/tarvo"_s);
            QVERIFY(TestFiles::write(path, "#!/bin/sh\n"));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const TarvoHandOver handOver { u"/d"_s, u"/e"_s, u"/d/"_s, u"a.rar"_s, false, false };
        // An empty program column expects the bare name tarvo; other values are paths below the
        // temporary folder.
        QCOMPARE(TarvoCommand(velmoDir, handOver).call.program,
            program.isEmpty() ? u"tarvo"_s : dir.filePath(program));
    }

    void postExecution_data()
    {
        QTest::addColumn<QString>("commandTemplate");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QStringList>("call"); // program first

        // %1 is A's folder with its trailing slash, %2 is A and %3 is B.
        const QString a = u"/d/in/Show/movie.sfv"_s;
        const QString b = u"/d/in/Show/movie.part01.rar"_s;
        // Double quotes group a word and are removed, so the folder arrives as one argument.
        QTest::newRow("quoted %1, bare %3")
            << u"/usr/bin/notify \"%1\" %3"_s << a << b
            << QStringList { u"/usr/bin/notify"_s, u"/d/in/Show/"_s, b };
        QTest::newRow("all three in one argument")
            << u"run --set=%1|%2|%3"_s << a << b
            << QStringList { u"run"_s, u"--set=/d/in/Show/|"_s + a + u'|' + b };
        QTest::newRow("repeated") << u"run %3%3"_s << a << b << QStringList { u"run"_s, b + b };
        // An empty A empties both %1 and %2, and each quoted empty placeholder still yields an
        // empty argument.
        QTest::newRow("deleted list: %1 and %2 empty")
            << u"run \"%1\" \"%2\" x"_s << QString() << b
            << QStringList { u"run"_s, QString(), QString(), u"x"_s };
        // A has no folder part, so %1 is empty; even unquoted, it still leaves an empty argument.
        QTest::newRow("no folder in A")
            << u"run %1"_s << u"movie.sfv"_s << b << QStringList { u"run"_s, QString() };
        // Values are substituted once: a %2 or %3 inside A's text is copied literally.
        QTest::newRow("folder named a%2b is not expanded again")
            << u"run %1 %2"_s << u"/d/a%2b/%3.sfv"_s << b
            << QStringList { u"run"_s, u"/d/a%2b/"_s, u"/d/a%2b/%3.sfv"_s };
        // Only %1 to %3 expand: %4, %% and a lone % stay as written, and %%1 becomes % followed by
        // the value of %1.
        QTest::newRow("other percents stay")
            << u"run %4 %% %%1 100%"_s << a << b
            << QStringList { u"run"_s, u"%4"_s, u"%%"_s, u"%/d/in/Show/"_s, u"100%"_s };
        const QString nasty = u"/d/$(touch x); rm -rf ~ `id` 'q' \"dq\" & |/m.sfv"_s;
        // The template is split before substitution, so blanks, quotes and shell characters in a
        // value never create or split arguments.
        QTest::newRow("shell text arrives as text")
            << u"/bin/echo %2 %1"_s << nasty << b
            << QStringList { u"/bin/echo"_s, nasty,
                   u"/d/$(touch x); rm -rf ~ `id` 'q' \"dq\" & |/"_s };
        // The program itself may come from a placeholder, blanks included.
        QTest::newRow("program from a placeholder")
            << u"%3 --flag"_s << a << u"/opt/my tool"_s
            << QStringList { u"/opt/my tool"_s, u"--flag"_s };
    }
    void postExecution()
    {
        QFETCH(QString, commandTemplate);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QStringList, call);
        // No value means nothing to run, and every row here must yield a call.
        const std::optional<ProgramCall> command = PostExecutionCommand(commandTemplate, a, b);
        QVERIFY(command);
        QCOMPARE(command->program, call.first());
        QCOMPARE(command->arguments, call.mid(1));
    }

    void nothingToRun_data()
    {
        QTest::addColumn<QString>("commandTemplate");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
        // %2 is the empty A, so the program word expands to nothing and no call is made.
        QTest::newRow("program is an empty A") << u"%2 x"_s;
    }
    void nothingToRun()
    {
        QFETCH(QString, commandTemplate);
        QVERIFY(!PostExecutionCommand(commandTemplate, QString(), u"/b"_s));
    }
};

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
