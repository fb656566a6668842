/*
 * Each call scans from m_position to the next LF (or also CR with EndsLine), returns the text
 * before it, and steps past the mark, counting CR LF as one.
 */
#include "watch/LineReader.h"

bool LineReader::next(QByteArrayView &line)
{
    if (m_position >= m_text.size())
        return false;

    const QByteArrayView rest = m_text.sliced(m_position);
    const bool crEnds = m_loneCr == LoneCr::EndsLine;
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '\n' && !(crEnds && rest[end] == '\r'))
        ++end;

    line = rest.first(end);
    qsizetype consumed = end;
    if (end < rest.size()) {
        const bool crLf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
        consumed += crLf ? 2 : 1;
        // Here the scan stopped only at LF, so a CR before it is cut: "a\r\n" gives "a".
        if (!crEnds && line.endsWith('\r'))
            line.chop(1);
    }
    m_position += consumed;
    return true;
}
