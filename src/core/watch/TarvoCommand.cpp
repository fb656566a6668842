#include "watch/TarvoCommand.h"

#include "common/CommandLineArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString tarvoProgram(const QString &velmoDir)
{
    if (!velmoDir.isEmpty()) {
        const QFileInfo beside(velmoDir + u"/tarvo"_s);
        if (beside.isFile() && beside.isExecutable())
            return beside.filePath();
    }
    const QString onPath = QStandardPaths::findExecutable(u"tarvo"_s);
    return onPath.isEmpty() ? u"tarvo"_s : onPath;
}

// The set's place below source: the set folder without source's characters.
// "/in" and "/in/Show/" give "/Show/", which tarvo takes after "dest/".
QString placeBelowSource(const QString &source, const QString &setFolder)
{
    if (setFolder.startsWith(source))
        return setFolder.sliced(source.size());

    // Spelled otherwise (a link, a doubled '/'): compare where both lead.
    // A set outside source goes to destination itself, never above it.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    const QString canonicalSet = QFileInfo(setFolder).canonicalFilePath();
    if (canonicalSource.isEmpty() || canonicalSet.isEmpty())
        return u"/"_s;
    const QString relative = QDir(canonicalSource).relativeFilePath(canonicalSet);
    if (relative == u"."_s || relative == u".."_s || relative.startsWith(u"../"_s)
        || QDir::isAbsolutePath(relative))
        return u"/"_s;
    return u'/' + relative + u'/';
}

QString destinationOf(const TarvoHandOver &handOver)
{
    // Without a destination the set is unpacked where it lies; "/" + place
    // would be a folder below the root of the file system.
    if (handOver.destination.isEmpty())
        return handOver.setFolder;
    const QString base
        = handOver.destination.endsWith(u'/') ? handOver.destination : handOver.destination + u'/';
    return base + placeBelowSource(handOver.source, handOver.setFolder);
}

const QString HeadlessFlag = u"--headless"_s;

// Reads the arguments by tarvo's own rules: anything but exactly this one
// request would put the set somewhere else, or nowhere.
QString refusalOf(const QStringList &arguments, const CommandRequest &request)
{
    const ParsedArguments parsed
        = ParseArguments(arguments, { { HeadlessFlag }, {} }, QDir::currentPath());
    if (!parsed.error.isEmpty())
        return u"Tarvo would refuse its arguments: "_s + parsed.error;
    if (parsed.requests.size() != 1 || parsed.requests.first().kind != request.kind)
        return u"Tarvo would not read one archive from its arguments"_s;
    const CommandRequest &read = parsed.requests.first();
    if (read.path != request.path)
        return u"Tarvo would read the archive as %1, not %2"_s.arg(read.path, request.path);
    if (read.destination != request.destination)
        return u"Tarvo would read the destination as %1, not %2"_s.arg(
            read.destination, request.destination);
    return {};
}

} // namespace

TarvoCall TarvoCommand(const QString &velmoDir, const TarvoHandOver &handOver)
{
    const CommandRequest request { CommandRequest::Kind::Extract,
        handOver.setFolder + handOver.firstVolume, destinationOf(handOver) };
    TarvoCall tarvo { { tarvoProgram(velmoDir), {} }, {} };
    if (handOver.headless)
        tarvo.call.arguments << HeadlessFlag;
    tarvo.call.arguments << RequestArguments(request, handOver.toTray);
    tarvo.refusal = refusalOf(tarvo.call.arguments, request);
    return tarvo;
}
