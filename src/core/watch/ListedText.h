#pragma once

#include <QByteArrayView>
#include <QString>

// The lines of SFV lists and progress markers: a name, a space, a value.
namespace ListedText {

struct Split
{
    QString name;
    QString value;
};

// Splits at the line's last space: the name before it (which may hold
// spaces), the value after it with trailing white space removed. Without a
// space the name is empty and the whole line is the value. The line is read
// as UTF-8 when it is valid UTF-8, else as Latin-1 (lists made on Windows).
Split splitAtLastSpace(QByteArrayView line);

// The text as UTF-8 when it is valid UTF-8, else as Latin-1; a BOM is kept.
QString decode(QByteArrayView text);

// True when line holds nothing but white space (or nothing at all).
bool isBlank(QByteArrayView line);

} // namespace ListedText
