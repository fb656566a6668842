/*
 * Draws the progress line for whichever job the queue last reported as started. Signals for that
 * job's id store its percent and current file. A 500 ms timer then redraws the line from the
 * queue's rows, and the end of that job or of the whole queue stops the timer and clears the line.
 * Nothing is connected when the sink has no terminal, so no line is ever drawn there.
 */
#include "TerminalProgressLine.h"

#include "TerminalLogSink.h"
#include "extract/ExtractionQueue.h"

using namespace Qt::StringLiterals;

namespace {

QString fileNameOf(const QString &path)
{
    // Without any '/' lastIndexOf gives -1, and the whole path is kept.
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

QString speedText(double bytesPerSecond)
{
    return QString::number(bytesPerSecond / 1e6, 'f', 1) + u" MB/s"_s;
}

} // namespace

TerminalProgressLine::TerminalProgressLine(
    ExtractionQueue &queue, TerminalLogSink &terminal, QObject *parent)
    : QObject(parent)
    , m_queue(queue)
    , m_terminal(terminal)
{
    if (!terminal.isTerminal())
        return;
    connect(&queue, &ExtractionQueue::jobStarted, this, [this](quint64 id) {
        m_jobId = id;
        m_percent = 0;
        m_currentFile.clear();
        m_lastBytes = 0;
        m_bytesPerSecond = 0;
        m_sinceLast.start();
        m_timer.start();
        update();
    });
    connect(&queue, &ExtractionQueue::jobProgress, this, [this](quint64 id, int percent) {
        if (id == m_jobId)
            m_percent = percent;
    });
    connect(
        &queue, &ExtractionQueue::jobCurrentFile, this, [this](quint64 id, const QString &name) {
            if (id == m_jobId)
                m_currentFile = name;
        });
    connect(&queue, &ExtractionQueue::jobEnded, this, [this](quint64 id) {
        if (id != m_jobId)
            return;
        m_timer.stop();
        m_terminal.setStatusLine(QString());
    });
    connect(&queue, &ExtractionQueue::queueWorkedOff, this, [this] {
        m_timer.stop();
        m_terminal.setStatusLine(QString());
    });
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &TerminalProgressLine::update);
}

void TerminalProgressLine::update()
{
    const QList<ExtractionQueue::Row> rows = m_queue.rows();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const ExtractionQueue::Row &job = rows.at(row);
        if (job.id != m_jobId)
            continue;
        const qint64 elapsed = m_sinceLast.restart();
        // The speed comes from the bytes done since the last redraw: 2 000 000 more bytes over 500
        // ms give 4 000 000 B/s, shown as "4.0 MB/s". When the byte count has gone down, or no
        // time has passed, the previous speed stays.
        if (elapsed > 0 && job.doneBytes >= m_lastBytes)
            m_bytesPerSecond = double(job.doneBytes - m_lastBytes) * 1000.0 / double(elapsed);
        m_lastBytes = job.doneBytes;
        // The place is the row's index plus one over the count of rows, e.g. "[2/5] 40% Movie.rar:
        // a.avi  4.0 MB/s". A job no longer among the rows leaves the line as it was.
        m_terminal.setStatusLine(
            u"[%1/%2] %3% %4: %5  %6"_s.arg(row + 1)
                .arg(rows.size())
                .arg(m_percent)
                .arg(fileNameOf(job.archive), m_currentFile, speedText(m_bytesPerSecond)));
        return;
    }
}
