/*
 * Runs each user command on the scan list, found list or extraction queue, asking a yes/no
 * question first when needed. confirmed() compares the stored confirmation level with a command's
 * minimum and asks only when the level reaches it. The id commands check that the row exists, then
 * ask, then pass on the target's own result.
 */
#include "engine/ConfirmedCommands.h"

#include "common/QuestionAsker.h"
#include "common/Settings.h"
#include "extract/ExtractionQueue.h"
#include "scan/FoundList.h"
#include "scan/ScanList.h"

using namespace Qt::StringLiterals;

ConfirmedCommands::ConfirmedCommands(Targets targets)
    : m_targets(targets)
{ }

bool ConfirmedCommands::confirmed(
    int minimumLevel, const QString &text, const QString &caption) const
{
    // The level is read from the settings file at every call, so a change takes effect at once.
    // With level 1, a minimum-1 command such as AbortAll asks (1 < 1 is false), while a minimum-2
    // command such as AddScan runs unasked (1 < 2); level 0 asks nothing.
    return Settings::ConfirmationLevel.read(m_targets.settings) < minimumLevel
        || m_targets.questions.askYesNo(text, caption);
}

bool ConfirmedCommands::AddScan(const QString &folder)
{
    if (!confirmed(2, u"Do you want to add "_s + ScanList::DirectoryOf(folder) + u" to the scan?"_s,
            u"Scan now?"_s))
        return false;
    m_targets.scans.AddScan(folder);
    return true;
}

bool ConfirmedCommands::RemoveScan(quint64 id)
{
    // The order of the checks matters: an id with no row is refused before any question is asked.
    // The removal's own false covers an id that went away while the box was open.
    return m_targets.scans.rowOf(id) >= 0
        && confirmed(2, u"Do you want to remove selected scan?"_s, u"Remove now?"_s)
        && m_targets.scans.RemoveScan(id);
}

bool ConfirmedCommands::RemoveAllScans()
{
    if (!confirmed(2, u"Do you want to remove all scans?"_s, u"Remove scans?"_s))
        return false;
    m_targets.scans.RemoveAllScans();
    return true;
}

bool ConfirmedCommands::ExtractFound(quint64 id)
{
    return m_targets.found.rowOf(id) >= 0
        && confirmed(2, u"Do you want to extract select archive?"_s, u"Extract now?"_s)
        && m_targets.found.ExtractOne(id);
}

bool ConfirmedCommands::RemoveFound(quint64 id)
{
    return m_targets.found.rowOf(id) >= 0
        && confirmed(2, u"Do you want to remove current archive from the list?"_s,
            u"Remove from the list?"_s)
        && m_targets.found.RemoveOne(id);
}

bool ConfirmedCommands::ExtractAllFound()
{
    if (!confirmed(1, u"Do you want to extract all archives?"_s, u"Extract all?"_s))
        return false;
    m_targets.found.ExtractAll();
    return true;
}

bool ConfirmedCommands::ClearFound()
{
    if (!confirmed(2, u"Do you want to clear the found list?"_s, u"Clear found?"_s))
        return false;
    m_targets.found.ClearFoundList();
    return true;
}

bool ConfirmedCommands::AbortJob(quint64 id)
{
    return m_targets.queue.rowOf(id) >= 0
        && confirmed(
            1, u"Do you want to abort/clear selected extraction?"_s, u"Abort/clear extraction?"_s)
        && m_targets.queue.AbortSelected(id);
}

bool ConfirmedCommands::AbortAll()
{
    if (!confirmed(
            1, u"Do you want to abort/clear each extraction?"_s, u"Abort/Clear extraction?"_s))
        return false;
    m_targets.queue.AbortAll();
    return true;
}
