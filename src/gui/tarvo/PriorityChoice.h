#pragma once

#include <QList>
#include <QObject>

class ExtractionQueue;
class LogSink;
class QAction;
class QComboBox;
class QWidget;
class SettingsStore;

// The extraction threads' priority as the user chooses it: the toolbar's
// box and the menu's five items, which carry the check mark of the box's
// selection. A choice is stored, given to the queue and logged.
class PriorityChoice final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PriorityChoice)

public:
    struct Services
    {
        const SettingsStore &settings;
        ExtractionQueue &queue;
        LogSink &log;
    };

    // The box and the actions are children of parent.
    PriorityChoice(Services services, QWidget &parent);

    QComboBox &box() const { return *m_box; }
    // From "High" down to "Low", as the menu lists them.
    const QList<QAction *> &menuActions() const { return m_actions; }

private:
    void choose(int level);
    void apply();
    void showChecks();

    Services m_services;
    QComboBox *m_box;
    QList<QAction *> m_actions;
};
