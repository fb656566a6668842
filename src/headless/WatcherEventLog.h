#pragma once

class LogSink;
class VelmoEngine;

// Every event of the watcher as one log line: passes, sets, Tarvo's starts
// and the post-execution command, each failure as an error.
namespace WatcherEventLog {

void Show(VelmoEngine &engine, LogSink &log);

} // namespace WatcherEventLog
