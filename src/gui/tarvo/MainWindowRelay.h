#pragma once

#include "common/MainWindowSignals.h"

// The engine is attached before the window that draws it exists; until the
// window is set, what the engine asks of it does nothing.
class MainWindowRelay final : public MainWindowSignals
{
public:
    void setTarget(MainWindowSignals *target) { m_target = target; }

    void Flash() override
    {
        if (m_target)
            m_target->Flash();
    }
    void ToFront() override
    {
        if (m_target)
            m_target->ToFront();
    }
    void Raise() override
    {
        if (m_target)
            m_target->Raise();
    }

private:
    MainWindowSignals *m_target = nullptr;
};
