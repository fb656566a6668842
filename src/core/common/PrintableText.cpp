/*
 * Copies the text and replaces each UTF-16 unit that could steer a display with '?', one unit for
 * one, so the length and all other characters are kept.
 */
#include "common/PrintableText.h"

namespace {

bool breaksLines(char16_t u)
{
    return u == 0x2028 || u == 0x2029;
}

bool isControl(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

} // namespace

QString PrintableText(QStringView text)
{
    QString result = text.toString();
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t u = result.at(i).unicode();
        // A whole surrogate pair is skipped together; only an unpaired half reaches the test
        // below.
        if (QChar::isHighSurrogate(u) && i + 1 < result.size()
            && QChar::isLowSurrogate(result.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (isControl(u) || breaksLines(u) || QChar::isSurrogate(u))
            result[i] = u'?';
    }
    return result;
}
