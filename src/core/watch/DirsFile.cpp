/*
 * Reads and writes the watch list's file. LoadDirs reads the whole file, and decode splits it into
 * lines that it takes three at a time as entries. SaveDirs creates the folder first, then replaces
 * the file with what encode produces. Each path is decoded from UTF-8 on its own.
 */
#include "watch/DirsFile.h"

#include "common/LeadingNumber.h"
#include "platform/XdgPaths.h"
#include "watch/LineReader.h"
#include "watch/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// Invalid bytes become replacement characters; a BOM stays, as any
// character of a path does.
QString pathFrom(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

} // namespace

QString DirsFile::defaultPath()
{
    return XdgPaths::configDir() + u"/dirs.cfg"_s;
}

WatchList DirsFile::LoadDirs(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty list as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return WatchList();
    return decode(file.readAll());
}

bool DirsFile::SaveDirs(const QString &path, const WatchList &list)
{
    // The folder's creation is not checked; only ReplaceFile's result is returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ReplaceFile(path, encode(list), AtPath::FollowLink);
}

WatchList DirsFile::decode(QByteArrayView bytes)
{
    WatchList list;
    // Paths may hold any byte but LF, a lone CR included.
    LineReader lines(bytes, LineReader::LoneCr::PartOfLine);
    QByteArrayView flag;
    QByteArrayView source;
    QByteArrayView destination;
    // Example: seven lines give two entries; the seventh line, a group cut short, is dropped.
    while (lines.next(flag) && lines.next(source) && lines.next(destination)) {
        list.append(WatchEntry { atoiClamped(flag), pathFrom(source), pathFrom(destination) });
    }
    return list;
}

QByteArray DirsFile::encode(const WatchList &list)
{
    QByteArray bytes;
    for (const WatchEntry &entry : list.entries()) {
        // Example: include 1, source "/a" and destination "/b" become "1\r\n/a\r\n/b\r\n".
        bytes += QByteArray::number(entry.include) + "\r\n" + entry.source.toUtf8() + "\r\n"
            + entry.destination.toUtf8() + "\r\n";
    }
    return bytes;
}
