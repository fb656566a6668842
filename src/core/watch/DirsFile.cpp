#include "watch/DirsFile.h"

#include "platform/XdgPaths.h"
#include "watch/LineReader.h"
#include "watch/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// C atoi: leading blanks, a sign, digits, anything after them ignored;
// text that starts otherwise reads as 0. Out of range clamps.
int atoiClamped(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr qint64 Limit = qint64(INT_MAX) + 1;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), Limit);
    if (negative)
        return int(-value);
    return int(std::min(value, qint64(INT_MAX)));
}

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
    if (!file.open(QIODevice::ReadOnly))
        return WatchList();
    return decode(file.readAll());
}

bool DirsFile::SaveDirs(const QString &path, const WatchList &list)
{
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
    while (lines.next(flag) && lines.next(source) && lines.next(destination)) {
        list.append(WatchEntry { atoiClamped(flag), pathFrom(source), pathFrom(destination) });
    }
    return list;
}

QByteArray DirsFile::encode(const WatchList &list)
{
    QByteArray bytes;
    for (const WatchEntry &entry : list.entries()) {
        bytes += QByteArray::number(entry.include) + "\r\n" + entry.source.toUtf8() + "\r\n"
            + entry.destination.toUtf8() + "\r\n";
    }
    return bytes;
}
