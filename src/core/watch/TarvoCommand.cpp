#include "watch/TarvoCommand.h"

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

} // namespace

ProgramCall TarvoCommand(const QString &velmoDir, const TarvoHandOver &handOver)
{
    ProgramCall call { tarvoProgram(velmoDir), {} };
    if (handOver.headless)
        call.arguments << u"--headless"_s;
    call.arguments << u"/ADDRAR:"_s + handOver.setFolder + handOver.firstVolume
                   << u"/DESTINATION:"_s + destinationOf(handOver);
    if (handOver.toTray)
        call.arguments << u"/TOTRAY"_s;
    return call;
}
