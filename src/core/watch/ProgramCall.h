#pragma once

#include <QString>
#include <QStringList>

// A program and its arguments, each handed over as it stands: nothing here
// is ever read by a shell.
struct ProgramCall
{
    QString program;
    QStringList arguments;

    friend bool operator==(const ProgramCall &, const ProgramCall &) = default;
};
