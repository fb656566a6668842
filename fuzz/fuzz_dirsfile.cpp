// libFuzzer target for dirs.cfg: any file loads; saving what was loaded
// and loading it again gives the same list.

#include "watch/DirsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir dir;
    static const QString input = dir.filePath(u"input.cfg"_s);
    static const QString saved = dir.filePath(u"saved.cfg"_s);
    if (!dir.isValid())
        std::abort();

    QFile file(input);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    const WatchList loaded = DirsFile::LoadDirs(input);
    if (!DirsFile::SaveDirs(saved, loaded))
        std::abort();
    if (!(DirsFile::LoadDirs(saved) == loaded))
        std::abort();
    return 0;
}
