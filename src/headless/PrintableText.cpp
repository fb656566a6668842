/*
 * Copies the text and replaces each C0 control, DEL and C1 control with '?'.
 */
#include "PrintableText.h"

QString PrintableText(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            c = u'?';
    }
    return result;
}
