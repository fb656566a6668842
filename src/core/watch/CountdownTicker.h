#pragma once

#include <functional>

// What moves the watcher's countdown on: a tick a second while started.
// The real one is a timer; tests tick by hand.
class CountdownTicker
{
public:
    virtual ~CountdownTicker() = default;

    // What every tick calls; its owner sets it once.
    void setOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

protected:
    void tick()
    {
        if (m_onTick)
            m_onTick();
    }

private:
    std::function<void()> m_onTick;
};
