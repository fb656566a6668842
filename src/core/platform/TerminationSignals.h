#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a signal on the event loop, so the program
// ends cleanly (queue saved, last log line written) instead of dying.
class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // A reader that went away (a closed pipe, a journal that restarted) must
    // not end the program in the middle of an extraction: writes to it fail
    // instead of raising SIGPIPE.
    static void IgnoreClosedOutput();

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
