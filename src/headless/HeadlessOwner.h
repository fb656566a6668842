#pragma once

#include "common/MainWindowSignals.h"
#include "common/QuestionAsker.h"

// The queue's owner when there is no window: nobody to ask, so every
// question is answered yes, and nothing to flash or bring forward.
class HeadlessOwner final : public QuestionAsker, public MainWindowSignals
{
public:
    bool askYesNo(const QString &, const QString &) override { return true; }
    void Flash() override { }
    void ToFront() override { }
    void Raise() override { }
};
