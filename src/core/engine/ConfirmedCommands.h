#pragma once

#include <QString>

class ExtractionQueue;
class FoundList;
class QuestionAsker;
class ScanList;
class SettingsStore;

// What the user triggers in Tarvo's lists and menus: asked about first,
// when the confirmation level wants it, and then done by id. A question's
// box serves events while it is open, so a hand-over may empty a list
// meanwhile; an id that is gone by the answer is left alone. Main thread
// only. Each returns false when the user said no or the id is gone.
class ConfirmedCommands final
{
public:
    struct Targets
    {
        ScanList &scans;
        FoundList &found;
        ExtractionQueue &queue;
        const SettingsStore &settings;
        QuestionAsker &questions;
    };

    explicit ConfirmedCommands(Targets targets);

    bool AddScan(const QString &folder);
    bool RemoveScan(quint64 id);
    bool RemoveAllScans();

    bool ExtractFound(quint64 id);
    bool RemoveFound(quint64 id);
    bool ExtractAllFound();
    bool ClearFound();

    // On false every "Abort" box goes back to unticked.
    bool AbortJob(quint64 id);
    bool AbortAll();

private:
    // True when the level is below minimumLevel or the user said yes.
    bool confirmed(int minimumLevel, const QString &text, const QString &caption) const;

    Targets m_targets;
};
