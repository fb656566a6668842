#pragma once

// Makes RAR archives at test time with the rar program: sets whose names
// and layout no shipped fixture has.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace RarTool {

// The rar program; empty when it is not installed.
inline QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("rar"));
}

// Writes each file (name -> content) into folder, its folders made.
inline bool writeFiles(const QString &folder, const QList<std::pair<QString, QByteArray>> &files)
{
    for (const auto &[name, content] : files) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

// Stores the entries (paths below sourceFolder, in this order) in archive;
// with volumeKiB, as volumes of that size named archive's base.partN.rar.
inline bool makeArchive(const QString &archive, const QString &sourceFolder,
    const QStringList &entries, int volumeKiB = 0)
{
    // -cfg-: whatever the user set up for rar is not read.
    QStringList arguments { QStringLiteral("a"), QStringLiteral("-cfg-"), QStringLiteral("-idq"),
        QStringLiteral("-m0") };
    if (volumeKiB > 0)
        arguments << QStringLiteral("-v%1k").arg(volumeKiB);
    arguments << QFileInfo(archive).absoluteFilePath() << entries;
    QProcess rar;
    rar.setWorkingDirectory(sourceFolder);
    rar.start(program(), arguments);
    return rar.waitForFinished(60000) && rar.exitStatus() == QProcess::NormalExit
        && rar.exitCode() == 0;
}

// Incompressible bytes, so that the data spans volumes as sized.
inline QByteArray noise(int size)
{
    QByteArray data(size, '\0');
    quint32 state = 2463534242u;
    for (char &byte : data) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return data;
}

} // namespace RarTool
