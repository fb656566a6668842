#include "common/CommandLineGrammar.h"

using namespace Qt::StringLiterals;

namespace {

enum class ValueEnd { EndOfText, NextSwitch };

// The value after a switch. A quoted value ends at its closing quote, since
// " /" may occur inside a path here; otherwise the switch's own rule holds.
QString switchValue(QStringView text, QStringView name, ValueEnd end)
{
    const qsizetype at = text.indexOf(name);
    QStringView value = text.mid(at + name.size());
    if (value.startsWith(u'"')) {
        const qsizetype closing = value.indexOf(u'"', 1);
        if (closing > 0)
            return value.mid(1, closing - 1).toString();
    }
    if (end == ValueEnd::NextSwitch) {
        const qsizetype next = value.indexOf(u" /", 1);
        if (next > 0)
            value = value.left(next);
    }
    QString result = value.toString();
    result.remove(u'"');
    return result;
}

} // namespace

CommandLineRequest ParseCommandLine(QStringView input)
{
    CommandLineRequest request;
    if (input.isEmpty())
        return request;

    QString text = input.toString();
    text.remove(u" /TOTRAY"_s);

    if (text.contains(u"/ADDDIR:"))
        request.scanFolder = switchValue(text, u"/ADDDIR:", ValueEnd::EndOfText);

    if (text.contains(u"/ADDRAR:")) {
        request.archive = switchValue(text, u"/ADDRAR:", ValueEnd::NextSwitch);
        if (text.contains(u"/DESTINATION:"))
            request.destination = switchValue(text, u"/DESTINATION:", ValueEnd::EndOfText);
    }
    return request;
}
