// Checks the hand-folded, allocation-free name rules against plain QString
// versions of the same rules, plus properties the scanner relies on.

#include "common/ArchiveNames.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Prints which rule failed and the input as UTF-8, then aborts, so the fuzzer keeps that input as
// a crashing case.
void check(bool condition, const char *what, const QString &input)
{
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s\ninput: %s\n", what, input.toUtf8().constData());
    std::abort();
}

// Archive names are ASCII tokens: only a-z are capitalised.
QString asciiUpper(QString text)
{
    // Only a-z are changed, so a name like "rär" becomes "RäR" and the plain rules compare
    // case-insensitively for ASCII only.
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

QString upperExtension(const QString &name)
{
    // Takes the text after the last dot, so "a.tar.rar" gives "RAR". A name without a dot gives an
    // empty string, which matches no extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : asciiUpper(name.sliced(dot + 1));
}

bool plainIsArchiveFile(const QString &name)
{
    const QString extension = upperExtension(name);
    return extension == u"RAR"_s || extension == u"001"_s || extension == u"ZIP"_s;
}

bool plainIsFirstVolume(const QString &path)
{
    // Only the first ".part" counts, and it must be lower case. The volume text runs from "part"
    // to the next dot: "a.part01.rar" gives "PART01" and is a first volume, "a.part2.rar" gives
    // "PART2" and is not, and "a.part1" has no closing dot, so it is not either.
    const qsizetype marker = path.indexOf(u".part"_s);
    if (marker < 0)
        return true;
    const QString tail = path.sliced(marker + 1);
    const qsizetype end = tail.indexOf(u'.');
    const QString volume = end < 0 ? QString() : asciiUpper(tail.first(end));
    return volume == u"PART1"_s || volume == u"PART01"_s || volume == u"PART001"_s;
}

bool plainLooksLikeArchive(const QString &name)
{
    // The archive extension may sit anywhere, not only at the end, so "x.rar.txt" and a folder
    // named "d.zip" both count.
    const QString upper = asciiUpper(name);
    return upper.contains(u".RAR"_s) || upper.contains(u".001"_s) || upper.contains(u".ZIP"_s);
}

bool plainIsZipName(const QString &path)
{
    return upperExtension(path) == u"ZIP"_s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters, so every byte input yields some string.
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const bool archive = IsArchiveFile(input);
    const bool first = IsFirstVolume(input);
    const bool looks = LooksLikeArchive(input);
    const bool zip = IsZipName(input);

    check(archive == plainIsArchiveFile(input), "IsArchiveFile matches the plain rule", input);
    check(first == plainIsFirstVolume(input), "IsFirstVolume matches the plain rule", input);
    check(looks == plainLooksLikeArchive(input), "LooksLikeArchive matches the plain rule", input);
    check(zip == plainIsZipName(input), "IsZipName matches the plain rule", input);

    // With no '/', lastIndexOf gives -1 and the slice starts at 0, so the whole input is the file
    // name.
    const QString fileName = input.sliced(input.lastIndexOf(u'/') + 1);
    // An extension taken from a dot in a folder name still contains a '/', so it can never equal
    // RAR, 001 or ZIP.
    check(IsArchiveFile(fileName) == archive, "a folder's extension never counts", input);
    check(!zip || (archive && IsArchiveFile(fileName)), "zip names are archive files", input);
    check(!archive || looks, "archive files look like archives", input);
    check(input.contains(u".part"_s) || first, "unmarked names open their set", input);

    // Whatever the name, giving it an archive extension makes it one.
    check(IsArchiveFile(QString(input + u".rar"_s)), "appended .rar", input);
    // Mixed case checks that the folded comparison ignores ASCII case.
    check(IsZipName(QString(input + u".ZiP"_s)), "appended .ZiP", input);
    // ".001x" ends in no archive extension but contains ".001", so only LooksLikeArchive must
    // hold.
    check(LooksLikeArchive(QString(input + u".001x"_s)), "appended .001x", input);

    // A folder decides for everything below it once its volume text is closed
    // by a '.', and a folder without ".part" changes nothing.
    const qsizetype marker = input.indexOf(u".part"_s);
    // Once a '.' closes the first marker's volume text, an appended path can change neither that
    // marker nor its volume: "x.part2.d" stays "PART2" under both appended names.
    if (marker >= 0 && input.indexOf(u'.', marker + 1) >= 0) {
        check(IsFirstVolume(QString(input + u"/Movie.part2.rar"_s)) == first, "folder decides",
            input);
        check(IsFirstVolume(QString(input + u"/Movie.part1.rar"_s)) == first, "folder decides",
            input);
    }
    // The prefix holds no ".part", so the first marker is the same one as before, only shifted.
    check(IsFirstVolume(QString(u"/d/dl/"_s + input)) == first, "unmarked parent folder", input);
    return 0;
}
