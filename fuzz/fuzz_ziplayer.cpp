// libFuzzer target for the ZIP layer: any bytes are listed and extracted into
// a scratch folder, and nothing may appear outside the destination.

#include "extract/zip/ZipLayer.h"

#include <QFile>
#include <QString>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// What one run may write: a bomb costs seconds, not the disk.
constexpr quint64 WriteBudget = quint64(64) << 20;

// scratch/in.zip, the destination scratch/out/, and an empty sibling of it.
struct Scratch
{
    // The folder mkdtemp made; every other path lies directly inside it.
    std::string root;
    std::string archive;
    std::string out;
    std::string sentinel;
};

// The folders are made once per process and reused by every run; the process aborts if they cannot
// be made.
const Scratch &scratch()
{
    static const Scratch made = [] {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/fuzz_ziplayer-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        const std::string root = pattern;
        Scratch folders { root, root + "/in.zip", root + "/out", root + "/sentinel" };
        // The sentinel stays empty unless an entry escapes out/, through "../" or a link, into the
        // folder beside it.
        if (::mkdir(folders.sentinel.c_str(), 0700) != 0)
            std::abort();
        return folders;
    }();
    return made;
}

// A folder that cannot be opened gives an empty set, so a run that never created out/ passes.
std::set<std::string> namesIn(const std::string &folder)
{
    std::set<std::string> names;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

bool isInside(const std::string &path, const std::string &folder)
{
    // The trailing '/' keeps "/x/out2" from counting as inside "/x/out".
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

// Every link the run left in out/ must lead into out/, links followed.
void checkLinks(const std::string &out)
{
    // When out/ does not exist because nothing was extracted, there are no links to check.
    char resolvedOut[PATH_MAX];
    if (!::realpath(out.c_str(), resolvedOut))
        return;
    // Static because the nftw callback is a captureless lambda turned into a function pointer and
    // cannot capture the resolved folder.
    static std::string root;
    root = resolvedOut;
    ::nftw(
        out.c_str(),
        [](const char *path, const struct stat *, int type, FTW *) {
            char resolved[PATH_MAX];
            // FTW_PHYS reports links as FTW_SL without following them. realpath resolves the whole
            // chain; a dangling link fails realpath and is skipped.
            if (type == FTW_SL && ::realpath(path, resolved) && !isInside(resolved, root))
                std::abort();
            return 0;
        },
        16, FTW_PHYS);
}

// Removes out/ for the next run, never following a link.
void removeOut(const std::string &out)
{
    ::nftw(
        out.c_str(),
        [](const char *path, const struct stat *, int, FTW *) { return std::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// False when the file cannot be opened, the write is short, or closing fails.
bool writeInput(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Scratch &folders = scratch();
    if (!writeInput(folders.archive, data, size))
        std::abort();

    // Counts the bytes written by both List and Extract against the budget.
    quint64 written = 0;
    bool passwordGiven = false;
    ZipLayer::Callbacks callbacks;
    callbacks.service = [](const QString &, quint64) { return 0; };
    // std::exchange returns the old flag, so the first request gets "x" and every later one gets
    // no password; each input runs both paths.
    callbacks.password = [&passwordGiven](const QString &) -> std::optional<QString> {
        if (std::exchange(passwordGiven, true))
            return std::nullopt;
        return QStringLiteral("x");
    };
    // Turns false once 64 MiB have been written, letting the layer stop a bomb.
    callbacks.checkpoint = [&written] { return written < WriteBudget; };
    callbacks.message = [](const QString &) {};
    // Failed writes return a negative count and are not added to the budget.
    callbacks.writer = [&written](int fd, const void *bytes, size_t count) {
        const ssize_t result = ::write(fd, bytes, count);
        if (result > 0)
            written += quint64(result);
        return result;
    };

    const QString archive = QFile::decodeName(folders.archive.c_str());
    quint64 total = 0;
    // Results are not checked; only what lands on disk matters here.
    ZipLayer::List(archive, &total, callbacks);
    ZipLayer::Extract(archive, QFile::decodeName(folders.out.c_str()), callbacks);

    // Any other name in the scratch root means something was written outside out/.
    const std::set<std::string> expected { "in.zip", "out", "sentinel" };
    for (const std::string &name : namesIn(folders.root)) {
        if (!expected.count(name))
            std::abort();
    }
    if (!namesIn(folders.sentinel).empty())
        std::abort();
    checkLinks(folders.out);
    // Empties out/ so the next run starts without it.
    removeOut(folders.out);
    return 0;
}
