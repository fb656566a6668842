/*
 * Declares a ProcessStarter whose startDetached override starts a program with its arguments.
 */
#pragma once

#include "watch/ProcessStarter.h"

class DetachedProcessStarter final : public ProcessStarter
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
};
