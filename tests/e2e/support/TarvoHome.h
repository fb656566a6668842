#pragma once

// A user's home for the built tarvo: its own config, state, data and runtime
// folders, so a test never touches the real user's settings, queues, trash
// or running instance.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

class TarvoHome
{
public:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Empties the home; false when it cannot be made.
    bool reset() const
    {
        for (const char *sub : { "config", "state", "data", "runtime", "in", "out" }) {
            const QString folder = path(QString::fromLatin1(sub));
            QDir(folder).removeRecursively();
            if (!QDir().mkpath(folder))
                return false;
        }
        return QFile::setPermissions(path(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The environment every program started here gets.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        // No window opens unless a test asks for one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    // Points this process's per-user folders at the home, for tests that
    // run the engine in-process.
    void enter() const
    {
        const QProcessEnvironment env = environment();
        for (const char *name :
            { "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR" })
            qputenv(name, QFile::encodeName(env.value(QString::fromLatin1(name))));
    }

    // Starts tarvo (or another program of the build) with exactly these
    // arguments. It has no controlling terminal, so nobody can be asked for
    // a password.
    void start(QProcess &process, const QStringList &arguments,
        const QString &workingDirectory = {},
        const QString &program = QStringLiteral("tarvo")) const
    {
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(workingDirectory);
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(QStringLiteral(TARVO_BIN_DIR "/") + program, arguments);
        process.closeWriteChannel();
    }

    // Runs tarvo to its end: its exit code, or -1 when it crashed or did not
    // end in time.
    int run(QProcess &process, const QStringList &arguments, int timeoutMs = 120000,
        const QString &workingDirectory = {},
        const QString &program = QStringLiteral("tarvo")) const
    {
        start(process, arguments, workingDirectory, program);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Runs a headless tarvo to its end, both its output channels in output.
    int runHeadless(const QStringList &arguments, QString *output, int timeoutMs = 120000,
        const QString &workingDirectory = {}) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const int status = run(process, QStringList { QStringLiteral("--headless") } + arguments,
            timeoutMs, workingDirectory);
        *output = QString::fromUtf8(process.readAll());
        return status;
    }

    // Whether a running instance takes hand-overs on the socket named after
    // serverName ("TarvoWnd", "VelmoWnd").
    bool listening(const QString &serverName) const
    {
        return !QDir(path(QStringLiteral("runtime")))
                    .entryList({ serverName + QStringLiteral("-*") }, QDir::System)
                    .isEmpty();
    }

    // Writes a file below the home, its folders created.
    bool write(const QString &relative, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Copies a file of the test data (its path below the data folder) to a
    // path below the home, its folders created.
    bool copyFixture(const QString &fixture, const QString &relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        return QFile::copy(QStringLiteral(TARVO_TEST_DATA "/") + fixture, path(relative));
    }
    // Copies the named files of a test data folder, or all its files when
    // none are named, into a folder below the home.
    bool copyFixtures(
        const QString &dataFolder, const QString &relative, QStringList names = {}) const
    {
        const QDir source(QStringLiteral(TARVO_TEST_DATA "/") + dataFolder);
        if (names.isEmpty())
            names = source.entryList(QDir::Files);
        QDir().mkpath(path(relative));
        for (const QString &name : std::as_const(names)) {
            if (!QFile::copy(source.filePath(name), path(relative + u'/' + name)))
                return false;
        }
        return true;
    }
    bool writeSettings(const QByteArray &lines) const
    {
        return write(QStringLiteral("config/Tarvo/Tarvo.conf"), "[Settings]\n" + lines);
    }

private:
    QTemporaryDir m_dir;
};
