#pragma once

#include <QString>
#include <QStringList>

class CommandTarget;
class LogSink;
struct CommandRequest;

// Acts on the requests of a command line, the program's own or one handed
// over by a later start: adds the scan, or creates the destination's folders
// and queues the archive.
class CommandProcessor final
{
public:
    CommandProcessor(CommandTarget &target, LogSink &log);

    void Process(const CommandRequest &request);
    // Arguments a later start handed over, read by the rules of the
    // program's own command line.
    void ProcessHandedOver(const QStringList &arguments);

private:
    CommandTarget &m_target;
    LogSink &m_log;
};

// Creates the folder before every '/' of the destination, from left to
// right; the last one only when the destination ends with '/'. Failures
// (the folder exists, no permission) are ignored: the job reports them.
void CreateDestinationFolders(const QString &destination);
