/*
 * Turns each log call into one LogEntry, hands it to the front end's showEntry and mirrors its
 * text into the LogFile. The four public adders differ only in prefix, prefix colour and the
 * welcome flag. AddEntry fills in the stamp, the styling and the trailing CR LF, shows the entry
 * first and writes the file after.
 */
#include "LogSink.h"

#include "LogFile.h"

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView InformationPrefix = u"Information: ";
constexpr QStringView ErrorPrefix = u"*Error*: ";

QString timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // A zero-padded 24-hour clock in local time: 9:05:03 becomes "[09:05:03] ".
    return QString::asprintf("[%.2i:%.2i:%.2i] ", local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

LogSink::LogSink(LogFile &file)
    : m_file(file)
{ }

LogSink::~LogSink() = default;

void LogSink::AddPlain(const QString &text, LogColour colour, bool underline, bool bold)
{
    AddEntry(QString(), LogColours::Black, text, colour, underline, bold, false);
}

void LogSink::AddInformation(const QString &text, LogColour colour, bool underline, bool bold)
{
    AddEntry(InformationPrefix.toString(), LogColours::InformationPrefix, text, colour, underline,
        bold, false);
}

void LogSink::AddError(const QString &text, LogColour colour, bool underline, bool bold)
{
    AddEntry(ErrorPrefix.toString(), LogColours::ErrorPrefix, text, colour, underline, bold, false);
}

void LogSink::AddWelcome(const QString &text)
{
    AddEntry(QString(), LogColours::Black, text, LogColours::Welcome, true, true, true);
}

void LogSink::AddEntry(const QString &prefix, LogColour prefixColour, const QString &text,
    LogColour colour, bool underline, bool bold, bool welcome)
{
    LogEntry entry;
    if (welcome) {
        // The welcome line carries no time; the pane centres it instead.
        entry.stamp = u" "_s;
        entry.centred = true;
    } else {
        entry.stamp = timeStamp();
    }
    entry.prefix = prefix;
    entry.prefixColour = prefixColour;
    entry.text = text + u"\r\n"_s;
    entry.textColour = colour;
    entry.underline = underline;
    entry.bold = bold;
    showEntry(entry);

    // The text comes from archive names and the like: always data, never a format.
    const QByteArray utf8 = entry.text.toUtf8();
    // Error entries reach the file from the errors-only level up and Information entries from the
    // info level up. The DevInfo copy of every entry, plain and welcome ones included, is kept
    // only when the file's level is Developer.
    if (!prefix.isEmpty()) {
        if (prefix == InformationPrefix)
            m_file.Info(__FILE__, __LINE__, "%s", utf8.constData());
        else
            m_file.Error(__FILE__, __LINE__, "%s", utf8.constData());
    }
    m_file.DevInfo(__FILE__, __LINE__, "%s", utf8.constData());
}
