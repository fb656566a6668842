/*
 * Drives CountdownTicker's tick from a QTimer firing every 1000 ms.
 */
#include "watch/TimerTicker.h"

TimerTicker::TimerTicker()
{
    m_timer.setInterval(1000);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}
