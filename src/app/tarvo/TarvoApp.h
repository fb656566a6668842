#pragma once

#include "common/CommandLineArguments.h"
#include "common/SingleInstance.h"

class LogSink;
class QueueFiles;

// Tarvo's composition root: wires the core objects to the headless front
// end and runs the start-up order, the event loop and the shut-down.
class TarvoApp final
{
public:
    static ArgumentRules argumentRules();
    static QString helpText();

    explicit TarvoApp(ParsedArguments arguments);

    // The process's exit status.
    int run();

private:
    // A second start: hands every request to the running instance.
    SingleInstance::HandOver handOver(SingleInstance &instance);
    bool loadQueues(QueueFiles &queueFiles, LogSink &log) const;

    ParsedArguments m_arguments;
};
