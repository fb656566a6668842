#pragma once

#include <QByteArrayView>
#include <QString>

// Reads a number as C's atoi does: leading blanks, an optional sign, the
// decimal digits that follow; anything after them is ignored and text that
// starts otherwise reads as 0. A number out of int's range is clamped.
int atoiClamped(QByteArrayView text);
int atoiClamped(const QString &text);
