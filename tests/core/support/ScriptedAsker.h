#pragma once

// A user who gives the same answer to every question and whose questions a
// test can read back, each as "caption: text".

#include "common/QuestionAsker.h"

#include <QStringList>

class ScriptedAsker final : public QuestionAsker
{
public:
    bool askYesNo(const QString &text, const QString &caption) override
    {
        questions << caption + QStringLiteral(": ") + text;
        return answer;
    }

    bool answer = true;
    QStringList questions;
};
