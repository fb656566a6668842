/*
 * Unit tests for SafeDestination, which keeps extracted entries inside one root folder. The first
 * table checks how relativePathOf cleans entry names and which names it refuses. The other tests
 * work in a temporary folder. Each one calls open() before any create call, then makes files,
 * folders, symlinks and hard links through the destination and checks the result on disk.
 * Descriptors returned by createFile are closed by the caller. One test passes its own write
 * function to the constructor so it can make a write fail with a chosen errno.
 */
#include "extract/SafeDestination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty string when the file cannot be opened, so a missing file never matches a
// non-empty expected text.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns false if creating or writing fails. The descriptor is closed after a write attempt
// whether or not it succeeded, and the reason text is thrown away.
bool writeFile(SafeDestination &destination, const QString &relative, const QByteArray &data)
{
    const SafeDestination::Result result = destination.createFile(relative);
    if (!result.ok())
        return false;
    QString reason;
    const bool written = destination.writeAll(result.fd, data.constData(), data.size(), &reason);
    ::close(result.fd);
    return written;
}

} // namespace

class TestSafeDestination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void relativePathOf_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("plain") << u"a.txt"_s << u"a.txt"_s;
        QTest::newRow("nested") << u"dir/sub/a.txt"_s << u"dir/sub/a.txt"_s;
        QTest::newRow("backslashes") << u"dir\\sub\\a.txt"_s << u"dir/sub/a.txt"_s;
        QTest::newRow("dot parts and doubled slashes") << u"./dir//./a.txt"_s << u"dir/a.txt"_s;
        QTest::newRow("folder entry") << u"dir/sub/"_s << u"dir/sub"_s;
        // Dots count as a parent step only when they form a whole part, so "..a" and "...d" stay
        // ordinary names.
        QTest::newRow("dots inside names") << u"..a/b..c/...d"_s << u"..a/b..c/...d"_s;
        // The colon gets no special meaning, so the entry is kept as a relative path.
        QTest::newRow("drive-like name stays inside") << u"C:/x.txt"_s << u"C:/x.txt"_s;
        QTest::newRow("parent") << u"../evil.txt"_s << QString();
        QTest::newRow("parent in the middle") << u"a/../../evil2.txt"_s << QString();
        // A parent step is refused even when the result would land back inside the root.
        QTest::newRow("harmless-looking parent") << u"a/../b"_s << QString();
        QTest::newRow("backslash parent") << u"..\\evil.txt"_s << QString();
        QTest::newRow("absolute") << u"/abs/evil.txt"_s << QString();
        QTest::newRow("absolute with backslash") << u"\\abs\\evil.txt"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        // Once the "." parts and slashes are dropped nothing is left, which counts the same as an
        // empty name.
        QTest::newRow("only dots and slashes") << u"./."_s << QString();
        // The _s literal keeps its full length, so the string really holds a NUL between "a" and
        // "b".
        QTest::newRow("NUL inside") << u"a\0b"_s << QString();
    }
    void relativePathOf()
    {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        // value_or turns a refused entry (an empty optional) into the empty string used by the
        // refused rows.
        QCOMPARE(SafeDestination::relativePathOf(entry).value_or(QString()), expected);
    }

    void filesAndFoldersAreCreatedInside()
    {
        QTemporaryDir dir;
        // Neither "out" nor "set" exists yet, so open() must create both levels.
        SafeDestination destination(dir.filePath(u"out/set"_s));
        QVERIFY(destination.open().ok());
        // The missing parent folders sub and deeper are created on the way.
        QVERIFY(writeFile(destination, u"sub/deeper/a.txt"_s, "hello"));
        QVERIFY(destination.createDirectory(u"empty/inner"_s).ok());
        // Creating a folder that already exists still reports ok.
        QVERIFY(destination.createDirectory(u"empty/inner"_s).ok());
        QCOMPARE(readText(dir.filePath(u"out/set/sub/deeper/a.txt"_s)), u"hello"_s);
        QVERIFY(QFileInfo(dir.filePath(u"out/set/empty/inner"_s)).isDir());
        // Overwriting truncates.
        QVERIFY(writeFile(destination, u"sub/deeper/a.txt"_s, "hi"));
        QCOMPARE(readText(dir.filePath(u"out/set/sub/deeper/a.txt"_s)), u"hi"_s);
    }

    void linksInTheWayAreNeverFollowed()
    {
        QTemporaryDir dir;
        const QString outside = dir.filePath(u"outside"_s);
        QVERIFY(QDir().mkpath(outside));
        SafeDestination destination(dir.filePath(u"out"_s));
        QVERIFY(destination.open().ok());
        // A link the user (or an earlier entry) left in the destination.
        QVERIFY(QFile::link(outside, dir.filePath(u"out/up"_s)));
        QVERIFY(QFile::link(outside + u"/target.txt"_s, dir.filePath(u"out/file.txt"_s)));

        // Walking through a linked folder is refused for new files, for new folders, and for a
        // folder whose own name is already a link.
        const SafeDestination::Result through = destination.createFile(u"up/pwned.txt"_s);
        QCOMPARE(through.status, SafeDestination::Status::Refused);
        QCOMPARE(destination.createDirectory(u"up/sub"_s).status, SafeDestination::Status::Refused);
        QCOMPARE(destination.createDirectory(u"up"_s).status, SafeDestination::Status::Refused);

        // A link named like the file is replaced, its target left alone.
        QVERIFY(writeFile(destination, u"file.txt"_s, "inside"));
        QVERIFY(!QFileInfo(dir.filePath(u"out/file.txt"_s)).isSymLink());
        // An empty "outside" folder shows that target.txt was never created through the link.
        QVERIFY(QDir(outside).isEmpty());
    }

    void symlinkTargets_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("sibling") << u"data_link"_s << u"data.txt"_s << true;
        // The link sits in a/b, so "../../x" resolves to x directly in the root and stays inside.
        QTest::newRow("up from a folder") << u"a/b/link"_s << u"../../x"_s << true;
        QTest::newRow("climbs out") << u"random_link"_s << u"../random123"_s << false;
        QTest::newRow("climbs out from a folder") << u"a/link"_s << u"../../x"_s << false;
        // Leaving the root and coming back in by its own name is still refused.
        QTest::newRow("out and back in") << u"link"_s << u"../out/x"_s << false;
        QTest::newRow("parent of the root") << u"up"_s << u".."_s << false;
        QTest::newRow("absolute") << u"passwd"_s << u"/etc/passwd"_s << false;
        QTest::newRow("empty") << u"link"_s << QString() << false;
        // Folder "a" does not exist, so "a/.." is not shortened to nothing and the link is
        // refused.
        QTest::newRow("through a folder that is not there") << u"link"_s << u"a/../b"_s << false;
        // The body creates "real" before every row, so a step through it is accepted.
        QTest::newRow("through a real folder") << u"link"_s << u"real/../b"_s << true;
        // Seen from "real", the first ".." reaches the root and the second goes above it.
        QTest::newRow("up from the root's own folder") << u"real/link"_s << u"../.."_s << false;
    }
    void symlinkTargets()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QTemporaryDir dir;
        SafeDestination destination(dir.filePath(u"out"_s));
        QVERIFY(destination.open().ok());
        QVERIFY(destination.createDirectory(u"real"_s).ok());
        const SafeDestination::Result result = destination.createSymlink(link, target);
        QCOMPARE(result.ok(), allowed);
        // A refused link leaves nothing at its path.
        QCOMPARE(QFileInfo(dir.filePath(u"out/"_s + link)).isSymLink(), allowed);
        if (!allowed)
            QCOMPARE(result.status, SafeDestination::Status::Refused);
    }

    // Each link on its own looks harmless; together "b" would lead to the
    // destination's parent.
    void linkThroughAnEarlierLinkIsRefused()
    {
        QTemporaryDir dir;
        SafeDestination destination(dir.filePath(u"out"_s));
        QVERIFY(destination.open().ok());
        // Link "a" points at the root itself.
        QVERIFY(destination.createSymlink(u"a"_s, u"."_s).ok());
        QCOMPARE(
            destination.createSymlink(u"b"_s, u"a/.."_s).status, SafeDestination::Status::Refused);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"out/b"_s)));
        // A link to link "a" on its own still resolves to the root, so it is accepted.
        QVERIFY(destination.createSymlink(u"c"_s, u"a"_s).ok());
    }

    void hardLinkToAnEarlierFile()
    {
        QTemporaryDir dir;
        SafeDestination destination(dir.filePath(u"out"_s));
        QVERIFY(destination.open().ok());
        QVERIFY(writeFile(destination, u"a/first.txt"_s, "same"));
        QVERIFY(destination.createHardLink(u"b/second.txt"_s, u"a/first.txt"_s).ok());
        QCOMPARE(readText(dir.filePath(u"out/b/second.txt"_s)), u"same"_s);
        QVERIFY(!destination.createHardLink(u"c.txt"_s, u"missing.txt"_s).ok());
    }

    void writeFailureCarriesTheSystemReason()
    {
        QTemporaryDir dir;
        qsizetype accepted = 0;
        int calls = 0;
        SafeDestination destination(
            dir.filePath(u"out"_s), [&](int fd, const void *data, size_t size) -> ssize_t {
                ++calls;
                // Once 300 KiB have been accepted, every later call fails with ENOSPC. With 128
                // KiB pieces, calls 1 to 3 bring the total to 384 KiB and call 4 fails. So a count
                // of 4 shows that writeAll stops at the first failure.
                if (accepted >= 300 * 1024) {
                    errno = ENOSPC;
                    return -1;
                }
                const ssize_t written = ::write(fd, data, size);
                accepted += written;
                return written;
            });
        QVERIFY(destination.open().ok());
        const SafeDestination::Result file = destination.createFile(u"big.bin"_s);
        QVERIFY(file.ok());
        const QByteArray data(1024 * 1024, 'x');
        QString reason;
        QVERIFY(!destination.writeAll(file.fd, data.constData(), data.size(), &reason));
        ::close(file.fd);
        // The reason is the system text for the errno left by the failed call.
        QCOMPARE(reason, qt_error_string(ENOSPC));
        QCOMPARE(calls, 4); // three pieces of 128 KiB went through
    }

    void missingRootIsCreated()
    {
        QTemporaryDir dir;
        // The root path has a trailing slash, and absolutePath is still expected to join names
        // with a single slash.
        SafeDestination destination(dir.filePath(u"new/deep/root/"_s));
        QVERIFY(destination.open().ok());
        QVERIFY(QFileInfo(dir.filePath(u"new/deep/root"_s)).isDir());
        QCOMPARE(destination.absolutePath(u"x"_s), dir.filePath(u"new/deep/root/x"_s));
    }
};

QTEST_GUILESS_MAIN(TestSafeDestination)
#include "tst_safedestination.moc"
