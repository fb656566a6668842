#pragma once

// A user at the desktop who gives preset answers: the same yes or no to
// every question and a preset folder (empty: cancelled) to every folder
// dialog. A test reads back what was asked, each as "caption: text".

#include "widgets/Prompts.h"

#include <QStringList>

#include <functional>

class ScriptedPrompts final : public Prompts
{
public:
    bool askYesNo(const QString &text, const QString &caption) override
    {
        questions << caption + QStringLiteral(": ") + text;
        if (whileOpen)
            whileOpen();
        return answer;
    }
    void inform(const QString &text, const QString &caption) override
    {
        informed << caption + QStringLiteral(": ") + text;
    }
    QString chooseFolder(const QString &caption, const QString &) override
    {
        folderCaptions << caption;
        return folder;
    }

    bool answer = true;
    QString folder;
    QStringList questions;
    QStringList informed;
    QStringList folderCaptions;
    // Runs while a question is open, as a message box's own event loop would.
    std::function<void()> whileOpen;
};
