#pragma once

#include <QString>

// Asks the user a yes/no question (a message box on the desktop). Headless
// there is nobody to ask: the front end answers yes.
class QuestionAsker
{
public:
    virtual ~QuestionAsker() = default;
    virtual bool askYesNo(const QString &text, const QString &caption) = 0;
};
