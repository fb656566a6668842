#pragma once

// The countdown's second, ticked by the test; like a timer it does not
// tick while stopped.

#include "watch/CountdownTicker.h"

class ManualTicker final : public CountdownTicker
{
public:
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    void second()
    {
        if (m_active)
            tick();
    }

private:
    bool m_active = false;
};
