#include "watch/ListedText.h"

#include <QStringDecoder>

namespace {

// The C locale's white space.
bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArrayView withoutTrailingBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlankChar(text.back()))
        text.chop(1);
    return text;
}

} // namespace

namespace ListedText {

Split splitAtLastSpace(QByteArrayView line)
{
    const qsizetype space = line.lastIndexOf(' ');
    const QByteArrayView name = space < 0 ? QByteArrayView() : line.first(space);
    const QByteArrayView value = withoutTrailingBlanks(space < 0 ? line : line.sliced(space + 1));
    // One reading for the whole line: one bad byte makes all of it Latin-1.
    if (!line.isValidUtf8())
        return Split { QString::fromLatin1(name), QString::fromLatin1(value) };
    return Split { decode(name), decode(value) };
}

QString decode(QByteArrayView text)
{
    if (!text.isValidUtf8())
        return QString::fromLatin1(text);
    // A BOM is kept: it is part of a name.
    QStringDecoder utf8(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(text);
}

bool isBlank(QByteArrayView line)
{
    return withoutTrailingBlanks(line).isEmpty();
}

} // namespace ListedText
