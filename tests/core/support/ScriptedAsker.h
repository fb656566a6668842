#pragma once

// A user who gives the same answer to every question and whose questions a
// test can read back, each as "caption: text", with the thread that asked.

#include "common/QuestionAsker.h"

#include <QList>
#include <QStringList>
#include <QThread>

#include <functional>

class ScriptedAsker final : public QuestionAsker
{
public:
    bool askYesNo(const QString &text, const QString &caption) override
    {
        questions << caption + QStringLiteral(": ") + text;
        threads << QThread::currentThread();
        if (whileOpen)
            whileOpen();
        return answer;
    }

    bool answer = true;
    QStringList questions;
    QList<QThread *> threads;
    // Runs while the question is open, as a message box's own event loop would.
    std::function<void()> whileOpen;
};
