#pragma once

#include "watch/CountdownTicker.h"

#include <QTimer>

// Ticks once a second on the thread it was made on.
class TimerTicker final : public CountdownTicker
{
public:
    TimerTicker();

    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
