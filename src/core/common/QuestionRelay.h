#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QuestionAsker;

// Puts questions to an asker that may only run on the thread this relay was
// made on (the main thread, where message boxes live). A worker's question
// is posted there and waited for; a stop ends the wait at once and counts as
// no, so whoever stops and joins the worker never waits for an open box.
class QuestionRelay final
{
public:
    explicit QuestionRelay(QuestionAsker &asker);

    bool askYesNo(const QString &text, const QString &caption, const std::atomic<bool> &stop);

private:
    QuestionAsker &m_asker;
    // Lives on the asker's thread: the posted questions run there.
    QObject m_home;
};
