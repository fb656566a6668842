#include "common/ArchiveNames.h"

// The scanner asks these for every file it walks, so nothing here allocates:
// upper-casing is done one character at a time while comparing.

namespace {

// The names we look for are ASCII, so only a-z are capitalised: a Turkish
// dotless i in "Movie.z\u0131p" does not make a ZIP archive of it.
constexpr char16_t upperFold(char16_t c) noexcept
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - (u'a' - u'A'));
    return c;
}

// upper is all capitals and digits.
bool equalsUpper(QStringView text, QStringView upper) noexcept
{
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (upperFold(text[i].unicode()) != upper[i].unicode())
            return false;
    }
    return true;
}

constexpr QStringView kArchiveExtensions[] = { u"RAR", u"001", u"ZIP" };

bool isArchiveExtension(QStringView extension) noexcept
{
    for (QStringView candidate : kArchiveExtensions) {
        if (equalsUpper(extension, candidate))
            return true;
    }
    return false;
}

// Text after the last '.', empty when there is none. Given a whole path, a
// '.' in a folder name yields text holding a '/', which matches no extension,
// so callers need not cut the file name out first.
QStringView extensionOf(QStringView name) noexcept
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.sliced(dot + 1);
}

bool isDigits(QStringView text) noexcept
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// r00 ... r99, then s00 and on: how the old naming numbers the volumes
// after base.rar.
bool isOldVolumeExtension(QStringView extension) noexcept
{
    if (extension.size() != 3 || !isDigits(extension.sliced(1)))
        return false;
    const char16_t letter = upperFold(extension[0].unicode());
    return letter >= u'R' && letter <= u'Z';
}

// The number of digits N of a stem "base.partN", base set; 0 for any other.
qsizetype partDigits(QStringView stem, QStringView *base) noexcept
{
    const qsizetype dot = stem.lastIndexOf(u'.');
    if (dot < 0)
        return 0;
    const QStringView last = stem.sliced(dot + 1);
    if (last.size() < 5 || !equalsUpper(last.first(4), u"PART") || !isDigits(last.sliced(4)))
        return 0;
    *base = stem.first(dot);
    return last.size() - 4;
}

} // namespace

bool IsArchiveFile(QStringView fileName)
{
    return isArchiveExtension(extensionOf(fileName));
}

bool IsFirstVolume(QStringView path)
{
    // Deliberately case-sensitive and over the whole path: a folder's ".part"
    // decides for everything below it, and ".PART2" sets count as unmarked.
    const qsizetype marker = path.indexOf(u".part");
    if (marker < 0)
        return true;

    const QStringView tail = path.sliced(marker + 1);
    const qsizetype end = tail.indexOf(u'.');
    if (end < 0)
        return false; // the volume text is empty
    // The text starts with the lower-case "part" just found; only the number
    // after it is left to check, and digits capitalise to themselves.
    const QStringView number = tail.first(end).sliced(4);
    return number == u"1" || number == u"01" || number == u"001";
}

bool LooksLikeArchive(QStringView fileName)
{
    for (qsizetype dot = fileName.indexOf(u'.'); dot >= 0 && dot + 3 < fileName.size();
         dot = fileName.indexOf(u'.', dot + 1)) {
        if (isArchiveExtension(fileName.sliced(dot + 1, 3)))
            return true;
    }
    return false;
}

bool IsZipName(QStringView path)
{
    return equalsUpper(extensionOf(path), u"ZIP");
}

bool IsVolumeName(QStringView firstVolume, QStringView fileName)
{
    if (fileName == firstVolume)
        return true;
    const qsizetype firstDot = firstVolume.lastIndexOf(u'.');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (firstDot < 0 || dot < 0)
        return false;
    const QStringView firstStem = firstVolume.first(firstDot);
    const QStringView firstExtension = firstVolume.sliced(firstDot + 1);
    const QStringView stem = fileName.first(dot);
    const QStringView extension = fileName.sliced(dot + 1);

    if (isDigits(firstExtension))
        return stem == firstStem && extension.size() == firstExtension.size()
            && isDigits(extension);
    if (!equalsUpper(firstExtension, u"RAR"))
        return false;
    if (stem == firstStem && (equalsUpper(extension, u"RAR") || isOldVolumeExtension(extension)))
        return true;
    QStringView firstBase;
    QStringView base;
    const qsizetype digits = partDigits(firstStem, &firstBase);
    return digits > 0 && equalsUpper(extension, u"RAR") && partDigits(stem, &base) == digits
        && base == firstBase;
}
