/*
 * Carries out parsed command-line requests against a CommandTarget and logs through LogSink what
 * cannot be done. It reads argument lists handed over by a later start with the same parser, and
 * CreateDestinationFolders makes a destination's folders before the extraction is queued.
 */
#include "common/CommandProcessor.h"

#include "common/CommandLineArguments.h"
#include "common/CommandTarget.h"
#include "common/LogSink.h"

#include <QDir>

using namespace Qt::StringLiterals;

CommandProcessor::CommandProcessor(CommandTarget &target, LogSink &log)
    : m_target(target)
    , m_log(log)
{ }

void CommandProcessor::Process(const CommandRequest &request)
{
    if (request.kind == CommandRequest::Kind::Scan) {
        // An empty folder would mean the working folder, which no scan uses.
        if (request.path.isEmpty()) {
            m_log.AddError(u"No folder given after /ADDDIR:"_s);
            return;
        }
        m_target.AddScan(request.path);
        m_target.BringToFront();
        return;
    }

    if (request.path.isEmpty()) {
        m_log.AddError(u"No archive given after /ADDRAR:"_s);
        return;
    }
    // The folders are made before the archive is queued.
    CreateDestinationFolders(request.destination);
    m_target.AddExtraction(request.path, request.destination, 0, true);
    m_target.BringToFront();
}

void CommandProcessor::ProcessHandedOver(const QStringList &arguments)
{
    // A later start sends absolute paths; the root stands in for its folder.
    const ParsedArguments parsed = ParseArguments(arguments, {}, QDir::rootPath());
    // With empty rules, any flag or value option other than the aliases and --to-tray is unknown.
    // One error drops every request handed over, and toTray is not acted on here.
    if (!parsed.error.isEmpty()) {
        m_log.AddError(u"A later start handed over what cannot be used: "_s + parsed.error);
        return;
    }
    for (const CommandRequest &request : parsed.requests)
        Process(request);
}

void CreateDestinationFolders(const QString &destination)
{
    // A default QDir is the current folder, which a relative destination resolves against.
    QDir root;
    // For example, "/a/b/c" has slashes at 0, 2 and 4. The one at 0 is skipped, so "/a" and "/a/b"
    // are made, but not "/a/b/c".
    for (qsizetype slash = destination.indexOf(u'/'); slash >= 0;
         slash = destination.indexOf(u'/', slash + 1)) {
        if (slash > 0)
            root.mkdir(destination.left(slash));
    }
}
