// Feeds arbitrary text to the command-line grammar, and checks that any two
// paths passed as options come back unchanged from the tail built of them.
#include "common/CommandLineGrammar.h"
#include "common/CommandLineTail.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

bool holdsSwitch(const QString &text)
{
    for (const QString &name : { u"/ADDRAR:"_s, u"/DESTINATION:"_s, u" /TOTRAY"_s })
        if (text.contains(name))
            return true;
    return text.contains(u'"');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    (void)ParseCommandLine(text);

    const qsizetype split = bytes.indexOf('\0');
    if (split <= 0)
        return 0;
    const QString archive = QString::fromUtf8(bytes.left(split));
    const QString destination = QString::fromUtf8(bytes.mid(split + 1));
    const QString workingDirectory = u"/work/dir"_s;
    const QDir base(workingDirectory);
    const QString expectedArchive = base.absoluteFilePath(archive);
    const QString expectedDestination = base.absoluteFilePath(destination);
    if (destination.isEmpty() || holdsSwitch(expectedArchive) || holdsSwitch(expectedDestination))
        return 0;

    const ParsedArguments parsed = ParseArguments(
        { u"--add-archive"_s, archive, u"--destination"_s, destination, u"--to-tray"_s }, {},
        workingDirectory);
    if (!parsed.error.isEmpty() || parsed.tails.size() != 1)
        std::abort();
    const CommandLineRequest request = ParseCommandLine(parsed.tails.first());
    if (request.archive != expectedArchive || request.destination != expectedDestination)
        std::abort();
    return 0;
}
