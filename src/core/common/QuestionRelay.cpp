#include "common/QuestionRelay.h"

#include "common/PendingAnswer.h"
#include "common/QuestionAsker.h"

#include <QThread>

#include <memory>

QuestionRelay::QuestionRelay(QuestionAsker &asker)
    : m_asker(asker)
{ }

bool QuestionRelay::askYesNo(
    const QString &text, const QString &caption, const std::atomic<bool> &stop)
{
    if (QThread::currentThread() == m_home.thread())
        return m_asker.askYesNo(text, caption);

    const auto pending = std::make_shared<PendingAnswer<bool>>();
    QuestionAsker *asker = &m_asker;
    QMetaObject::invokeMethod(
        &m_home,
        [pending, asker, text, caption] {
            // The worker stopped before its question came up: nobody to ask for.
            if (pending->wanted())
                pending->give(asker->askYesNo(text, caption));
        },
        Qt::QueuedConnection);

    // A yes that came together with the stop still counts as no.
    return pending->wait(stop).value_or(false);
}
