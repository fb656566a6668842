#pragma once

#include "common/QuestionAsker.h"

#include <QString>

// The message boxes and file dialogs a window shows. The windows take them
// through this interface so that a test can give the next answer instead of
// waiting in a modal loop; DialogPrompts shows the real ones.
class Prompts : public QuestionAsker
{
public:
    // A box with an information icon and an OK button.
    virtual void inform(const QString &text, const QString &caption) = 0;
    // A folder the user chose, or empty when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &startFolder) = 0;
    // A program file the user chose, or empty when cancelled.
    virtual QString chooseProgram(const QString &caption) = 0;
};
