#pragma once

#include <QString>

// Names from archives and folders are untrusted: a control character in one
// must not be able to fake a log line, move the cursor, retitle the window or
// otherwise drive a terminal. Control characters, the Unicode line and
// paragraph separators and halves of broken surrogate pairs become '?'.
QString PrintableText(QStringView text);
