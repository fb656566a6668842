#pragma once

#include "watch/ProgramCall.h"

#include <QString>

#include <optional>

// The user's command for a finished set. The template is split into
// arguments first; then in each argument %1 becomes a's folder (up to and
// including its last '/'), %2 a itself and %3 b, in one scan, so text put in
// is never expanded again. Nothing to run when no program is left.
std::optional<ProgramCall> PostExecutionCommand(
    const QString &commandTemplate, const QString &a, const QString &b);
