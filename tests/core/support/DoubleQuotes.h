#pragma once

#include <QString>
#include <QStringView>

// Test texts are written with ' for each double quote, which keeps them
// readable and out of the way of moc.
inline QString dq(QStringView text)
{
    QString result = text.toString();
    result.replace(u'\'', u'"');
    return result;
}
