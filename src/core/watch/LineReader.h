#pragma once

#include <QByteArrayView>

// Cuts text into lines without copying it. A line ends at LF, and a CR right
// before that LF belongs to the line end. Text after the last line end is a
// line of its own when there is any, so a final line end adds no empty line.
class LineReader final
{
public:
    enum class LoneCr {
        PartOfLine, // a CR not followed by LF is text
        EndsLine, // a CR not followed by LF ends a line too
    };

    LineReader(QByteArrayView text, LoneCr loneCr)
        : m_text(text)
        , m_loneCr(loneCr)
    { }

    // False once the text is used up.
    bool next(QByteArrayView &line);

private:
    QByteArrayView m_text;
    qsizetype m_position = 0;
    LoneCr m_loneCr;
};
