/*
 * Writes and removes the per-user desktop entry that starts the velmo program at login. enable()
 * builds the entry's text in memory, using execValue() to turn the program path into an Exec
 * value: first the launcher's argument quoting (quotedArgument), then the key file's string
 * escapes (stringValue). It then replaces the file as a whole. Both enable() and disable() report
 * success as an empty string and failure as a translated, readable reason.
 */
#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Characters that make the session's launcher read an Exec argument
// differently unless it stands in double quotes.
bool isReserved(QChar c)
{
    static const QString Reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
    return Reserved.contains(c);
}

// Inside double quotes these four still need a backslash.
bool escapedInQuotes(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// Wraps the argument in double quotes only when it holds a reserved character, and always doubles
// '%'. For example, "/a b$" holds a blank and '$', so it becomes "\"/a b\\$\"", with the '$'
// escaped inside the quotes. "50%" holds no reserved character, so it stays unquoted as "50%%".
QString quotedArgument(const QString &argument)
{
    QString result;
    const bool quote = std::any_of(argument.cbegin(), argument.cend(), isReserved);
    if (quote)
        result += u'"';
    for (const QChar c : argument) {
        if (c == u'%')
            result += u"%%"_s; // a lone percent sign would be a field code
        else if (quote && escapedInQuotes(c))
            result += u'\\' + QString(c);
        else
            result += c;
    }
    if (quote)
        result += u'"';
    return result;
}

// The escapes of a string value in the key file itself, applied after the
// Exec quoting: a backslash the quoting wrote becomes two.
QString stringValue(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c == u'\\')
            result += u"\\\\"_s;
        else if (c == u'\n')
            result += u"\\n"_s;
        else if (c == u'\t')
            result += u"\\t"_s;
        else if (c == u'\r')
            result += u"\\r"_s;
        else
            result += c;
    }
    return result;
}

} // namespace

namespace Autostart {

QString entryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/autostart/velmo.desktop"_s;
}

QString velmoBesideThisProgram()
{
    return QCoreApplication::applicationDirPath() + u"/velmo"_s;
}

// The order matters: quoting first, then key-file escaping. Tracing "/a b$": the quoting gives "/a
// b\$" in quotes, and stringValue then doubles that backslash to "/a b\\$", so reading the key
// file yields the quoted form again.
QString execValue(const QString &program)
{
    return stringValue(quotedArgument(program));
}

QString enable(const QString &program)
{
    const QString path = entryFile();
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return QCoreApplication::translate("Autostart", "Could not create the folder %1")
            .arg(QDir::toNativeSeparators(folder));
    // QSaveFile writes to a temporary file and replaces the entry only on commit(), so a failed
    // write leaves any earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QCoreApplication::translate("Autostart", "Could not write %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    // The entry is assembled completely before the single write. Only the Exec line depends on the
    // argument.
    const QString entry = u"[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Velmo\n"
                          "Comment=Watches download folders and hands complete archive sets to "
                          "Tarvo\n"
                          "Exec="_s
        + execValue(program)
        + u"\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n"_s;
    file.write(entry.toUtf8());
    if (!file.commit())
        return QCoreApplication::translate("Autostart", "Could not write %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

// Removing an entry that does not exist counts as success, so calling this twice is harmless.
QString disable()
{
    const QString path = entryFile();
    QFile file(path);
    // QFile::exists follows links, so a link whose target is gone would look absent. The isSymLink
    // test makes such a link get removed as well.
    if (!QFileInfo(path).isSymLink() && !file.exists())
        return {};
    if (!file.remove())
        return QCoreApplication::translate("Autostart", "Could not remove %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

} // namespace Autostart
