#pragma once

#include <QString>

class CommandTarget;
class LogSink;

// Acts on a command-line tail, the program's own or one handed over by a
// second start: adds the scan, or creates the destination's folders and
// queues the archive.
class CommandProcessor final
{
public:
    CommandProcessor(CommandTarget &target, LogSink &log);

    void ProcessCommandLine(const QString &text);

private:
    CommandTarget &m_target;
    LogSink &m_log;
};

// Creates the folder before every '/' of the destination, from left to
// right; the last one only when the destination ends with '/'. Failures
// (the folder exists, no permission) are ignored: the job reports them.
void CreateDestinationFolders(const QString &destination);
