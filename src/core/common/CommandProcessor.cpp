#include "common/CommandProcessor.h"

#include "common/CommandLineGrammar.h"
#include "common/CommandTarget.h"
#include "common/LogSink.h"

#include <QDir>

using namespace Qt::StringLiterals;

CommandProcessor::CommandProcessor(CommandTarget &target, LogSink &log)
    : m_target(target)
    , m_log(log)
{ }

void CommandProcessor::ProcessCommandLine(const QString &text)
{
    const CommandLineRequest request = ParseCommandLine(text);

    if (request.scanFolder) {
        // An empty folder would mean the working folder, which no scan uses.
        if (request.scanFolder->isEmpty()) {
            m_log.AddError(u"No folder given after /ADDDIR:"_s);
        } else {
            m_target.AddScan(*request.scanFolder);
            m_target.BringToFront();
        }
    }

    if (request.archive) {
        if (request.archive->isEmpty()) {
            m_log.AddError(u"No archive given after /ADDRAR:"_s);
            return;
        }
        CreateDestinationFolders(request.destination);
        m_target.AddExtraction(*request.archive, request.destination, 0, true, -1);
        m_target.BringToFront();
    }
}

void CreateDestinationFolders(const QString &destination)
{
    QDir root;
    for (qsizetype slash = destination.indexOf(u'/'); slash >= 0;
         slash = destination.indexOf(u'/', slash + 1)) {
        if (slash > 0)
            root.mkdir(destination.left(slash));
    }
}
