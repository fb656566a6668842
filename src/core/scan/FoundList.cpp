#include "scan/FoundList.h"

#include "common/ArchiveNames.h"
#include "common/LogSink.h"
#include "common/QuestionAsker.h"
#include "common/Settings.h"
#include "extract/ArchiveQueue.h"
#include "scan/ArchiveInfo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

FoundList::FoundList(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.readInfo)
        m_services.readInfo
            = [](const QString &path) { return ArchiveInfo::ReadArchiveInfo(path); };
}

// Asks when the confirmation level is at least minimumLevel; true to go on.
bool FoundList::ask(int minimumLevel, const QString &text, const QString &caption)
{
    return Settings::ConfirmationLevel.read(m_services.settings) < minimumLevel
        || m_services.questions.askYesNo(text, caption);
}

void FoundList::queue(const QString &archive, const QString &destination)
{
    m_services.queue.AddExtraction(archive, destination, 0, true, -1);
}

void FoundList::AddArchive(const QString &path)
{
    if (Settings::IgnoreFound.read(m_services.settings) == 1) {
        queue(path, QString());
        return;
    }
    const QString info = Settings::ArcInfo.read(m_services.settings) == 1
        ? m_services.readInfo(path)
        : u"disabled"_s;
    m_rows.append({ path, info, IsZipName(path) });
    Q_EMIT rowAdded(int(m_rows.size()) - 1);
}

bool FoundList::ClearFoundList(bool quiet)
{
    if (!quiet && !ask(2, u"Do you want to clear the found list?"_s, u"Clear found?"_s))
        return false;
    m_rows.clear();
    Q_EMIT listCleared();
    return true;
}

bool FoundList::ExtractOne(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!ask(2, u"Do you want to extract select archive?"_s, u"Extract now?"_s))
        return false;
    const QString archive = m_rows.takeAt(row).archive;
    queue(archive, QString());
    Q_EMIT rowRemoved(row);
    m_services.log.AddInformation(archive + u" has been added to unpack queue"_s);
    return true;
}

bool FoundList::RemoveOne(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!ask(2, u"Do you want to remove current archive from the list?"_s,
            u"Remove from the list?"_s))
        return false;
    m_rows.removeAt(row);
    Q_EMIT rowRemoved(row);
    return true;
}

bool FoundList::ExtractAll()
{
    if (!ask(1, u"Do you want to extract all archives?"_s, u"Extract all?"_s))
        return false;
    for (const Row &row : std::as_const(m_rows)) {
        queue(row.archive, QString());
        m_services.log.AddInformation(row.archive + u" has been added to unpack queue"_s);
    }
    m_rows.clear();
    Q_EMIT listCleared();
    return true;
}

void FoundList::ExtractSelectedTo(QList<int> rows, const QString &destination)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([this](int row) { return row < 0 || row >= m_rows.size(); });
    if (destination.isEmpty() || rows.isEmpty())
        return;
    for (const int row : std::as_const(rows))
        queue(m_rows.at(row).archive, destination);
    // The last first, so the indexes of the others stay valid.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        m_rows.removeAt(*row);
        Q_EMIT rowRemoved(*row);
    }
}
