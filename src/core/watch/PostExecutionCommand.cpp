/*
 * Builds the program call for a finished set: the template is split by QProcess::splitCommand's
 * quoting rules, each argument is expanded, and the first argument becomes the program.
 */
#include "watch/PostExecutionCommand.h"

#include <QProcess>

namespace {

QString expand(const QString &argument, const QString &folder, const QString &a, const QString &b)
{
    QString expanded;
    expanded.reserve(argument.size());
    for (qsizetype i = 0; i < argument.size(); ++i) {
        // A '%' at the end, or before anything but 1, 2 or 3, is copied as it stands, so "%%1"
        // gives "%" and then the folder.
        if (argument.at(i) == u'%' && i + 1 < argument.size()) {
            const QChar digit = argument.at(i + 1);
            const QString *value = digit == u'1' ? &folder
                : digit == u'2'                  ? &a
                : digit == u'3'                  ? &b
                                                 : nullptr;
            if (value) {
                expanded += *value;
                // Skipping the digit continues after the inserted text, which is never scanned.
                ++i;
                continue;
            }
        }
        expanded += argument.at(i);
    }
    return expanded;
}

} // namespace

std::optional<ProgramCall> PostExecutionCommand(
    const QString &commandTemplate, const QString &a, const QString &b)
{
    QStringList arguments = QProcess::splitCommand(commandTemplate);
    if (arguments.isEmpty())
        return std::nullopt;
    // With no '/' in a, lastIndexOf gives -1 and the folder is empty; "/in/x.rar" gives "/in/".
    const QString folder = a.left(a.lastIndexOf(u'/') + 1);
    for (QString &argument : arguments)
        argument = expand(argument, folder, a, b);
    const QString program = arguments.takeFirst();
    // An empty program can come from a quoted "" or from a lone %1 whose folder is empty.
    if (program.isEmpty())
        return std::nullopt;
    return ProgramCall { program, arguments };
}
