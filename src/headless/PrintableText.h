#pragma once

#include <QString>

// Names from archives and folders are untrusted: a control character in one
// must not be able to move the cursor, retitle the window or otherwise drive
// the terminal. Control characters become '?'.
QString PrintableText(QStringView text);
