#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class ExtractionQueue;
class TerminalLogSink;

// Keeps one line at the bottom of the terminal about the running job: its
// place in the queue, percent, current file and speed.
class TerminalProgressLine final : public QObject
{
    Q_OBJECT

public:
    TerminalProgressLine(
        ExtractionQueue &queue, TerminalLogSink &terminal, QObject *parent = nullptr);

private:
    void update();

    ExtractionQueue &m_queue;
    TerminalLogSink &m_terminal;
    QTimer m_timer;
    quint64 m_jobId = 0;
    int m_percent = 0;
    QString m_currentFile;
    quint64 m_lastBytes = 0;
    QElapsedTimer m_sinceLast;
    double m_bytesPerSecond = 0;
};
