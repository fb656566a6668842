#pragma once

// A user who answers every box at once: the same answer to every question,
// a preset folder to every folder dialog. A test reads back what was shown,
// each as "caption: text".

#include "widgets/Prompts.h"

#include <QStringList>

class ScriptedPrompts final : public Prompts
{
public:
    bool askYesNo(const QString &text, const QString &caption) override
    {
        questions << caption + QStringLiteral(": ") + text;
        return answer;
    }
    void inform(const QString &text, const QString &caption) override
    {
        informed << caption + QStringLiteral(": ") + text;
    }
    QString chooseFolder(const QString &caption, const QString &) override
    {
        questions << caption;
        return folder;
    }

    bool answer = true;
    QString folder;
    QStringList questions;
    QStringList informed;
};
