/*
 * Parses the leading decimal integer of a byte string as atoi does, but saturates instead of
 * overflowing; the QString overload parses its UTF-8 bytes, so only ASCII digits count.
 */
#include "common/LeadingNumber.h"

#include <algorithm>
#include <climits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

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
    // Capping at INT_MAX + 1 keeps value * 10 + 9 well inside qint64 and lets -value reach INT_MIN
    // exactly: "-99999999999" saturates at 2147483648 and returns INT_MIN.
    constexpr qint64 Limit = qint64(INT_MAX) + 1;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), Limit);
    if (negative)
        return int(-value);
    return int(std::min(value, qint64(INT_MAX)));
}

int atoiClamped(const QString &text)
{
    return atoiClamped(QByteArrayView(text.toUtf8()));
}
