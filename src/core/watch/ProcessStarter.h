#pragma once

#include <QString>
#include <QStringList>

// Starts a program that outlives its starter, never through a shell. The
// watch cycle calls it on its worker thread.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};
