#pragma once

#include <QString>

// Writes a report (subject, signal, backtrace) into a folder when the
// program crashes, then lets the crash take its course.
namespace CrashHandler {

// The report goes to folder/crash-<pid>.txt. Call once at start-up.
void Install(const QString &folder, const QString &subject);

} // namespace CrashHandler
