// Feeds arbitrary argument vectors (the input split at NUL bytes) to the
// command-line rules, and checks that every value travels whole: each
// request read back from its own switch arguments is the same request, and
// two paths given as options come back unchanged.
#include "common/CommandLineArguments.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QString WorkingDirectory = u"/work/dir"_s;

void requireSameAfterHandOver(const CommandRequest &request, bool toTray)
{
    const ParsedArguments again
        = ParseArguments(RequestArguments(request, toTray), {}, WorkingDirectory);
    if (!again.error.isEmpty() || again.requests != QList<CommandRequest> { request }
        || again.toTray != toTray)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList arguments;
    for (const QByteArray &piece : bytes.split('\0'))
        arguments << QString::fromUtf8(piece);

    const ParsedArguments parsed = ParseArguments(
        arguments, { { u"--headless"_s }, { u"--load-queue"_s } }, WorkingDirectory);
    if (parsed.error.isEmpty()) {
        for (const CommandRequest &request : parsed.requests) {
            if ((!request.path.isEmpty() && !QDir::isAbsolutePath(request.path))
                || (!request.destination.isEmpty() && !QDir::isAbsolutePath(request.destination)))
                std::abort();
            requireSameAfterHandOver(request, parsed.toTray);
        }
    }

    if (arguments.size() < 2 || arguments.at(0).isEmpty() || arguments.at(1).isEmpty())
        return 0;
    const QDir base(WorkingDirectory);
    const CommandRequest expected { CommandRequest::Kind::Extract,
        base.absoluteFilePath(arguments.at(0)), base.absoluteFilePath(arguments.at(1)) };
    const ParsedArguments options = ParseArguments(
        { u"--add-archive"_s, arguments.at(0), u"--destination"_s, arguments.at(1) }, {},
        WorkingDirectory);
    if (!options.error.isEmpty() || options.requests != QList<CommandRequest> { expected })
        std::abort();
    return 0;
}
