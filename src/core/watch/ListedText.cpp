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
    // A space never falls inside a UTF-8 sequence, so the line is valid
    // exactly when both halves are. A BOM is kept: it is part of a name.
    QStringDecoder utf8(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    Split split { utf8.decode(name), utf8.decode(value) };
    if (utf8.hasError())
        split = Split { QString::fromLatin1(name), QString::fromLatin1(value) };
    return split;
}

bool isBlank(QByteArrayView line)
{
    return withoutTrailingBlanks(line).isEmpty();
}

} // namespace ListedText
