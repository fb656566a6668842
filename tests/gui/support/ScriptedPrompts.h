#pragma once

// A user at the window's message boxes and folder dialog: gives preset
// answers, and a test reads back what was shown, each as "caption: text".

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
        if (whileOpen)
            whileOpen();
    }

    QString chooseFolder(const QString &caption, const QString &) override
    {
        folderQuestions << caption;
        if (whileOpen)
            whileOpen();
        return folders.isEmpty() ? folder : folders.takeFirst();
    }

    QString chooseProgram(const QString &caption) override
    {
        programQuestions << caption;
        return program;
    }

    bool answer = true;
    QString folder; // empty: cancelled
    QStringList folders; // answered one by one before folder
    QString program; // empty: cancelled
    QStringList questions;
    QStringList informed;
    QStringList folderQuestions;
    QStringList programQuestions;
    // Runs while a box is open, as its own event loop would.
    std::function<void()> whileOpen;
};
