/*
 * Checks PrintableText, which turns a name into text fit to show on a terminal; each data row
 * gives an input and the exact expected output. Control characters, DEL, the C1 range, line and
 * paragraph separators and unpaired surrogates each become one '?', while printable characters,
 * the no-break space and whole surrogate pairs pass unchanged.
 */
#include "common/PrintableText.h"

#include <QTest>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Code units as they come, broken surrogate pairs included.
QString units(std::initializer_list<char16_t> codes)
{
    // fromUtf16 with an explicit length keeps unpaired surrogates as given, so rows can feed
    // malformed UTF-16 in.
    return QString::fromUtf16(codes.begin(), qsizetype(codes.size()));
}

} // namespace

class TestPrintableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesWhatCouldDriveATerminalOrFakeALine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"Movie.2024.part1.rar"_s << u"Movie.2024.part1.rar"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("line feed") << u"a\nfake line"_s << u"a?fake line"_s;
        QTest::newRow("carriage return") << u"a\rb"_s << u"a?b"_s;
        // The explicit length of 5 keeps the embedded NUL in the input.
        QTest::newRow("tab and NUL") << QString::fromUtf16(u"a\tb\0c", 5) << u"a?b?c"_s;
        QTest::newRow("escape sequence") << u"\x1b[2J\x1b]0;title\x07x"_s << u"?[2J?]0;title?x"_s;
        QTest::newRow("DEL") << u"a\x7f"_s << u"a?"_s;
        QTest::newRow("C1 controls") << u"\u0080a\u009b31m\u009f"_s << u"?a?31m?"_s;
        QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_s << u"a?b?c"_s;
        QTest::newRow("printable neighbours kept")
            << u" ~\u00a0\u00e9\u20ac\u4e2d"_s << u" ~\u00a0\u00e9\u20ac\u4e2d"_s;
        QTest::newRow("surrogate pair kept") << u"a\U0001F600b"_s << u"a\U0001F600b"_s;
        QTest::newRow("lone high surrogate") << units({ u'a', 0xD83D, u'b' }) << u"a?b"_s;
        QTest::newRow("lone low surrogate") << units({ u'a', 0xDE00 }) << u"a?"_s;
        QTest::newRow("high surrogate at the end") << units({ u'a', 0xD83D }) << u"a?"_s;
        // Each unpaired unit is replaced on its own, so a reversed pair gives two marks.
        QTest::newRow("reversed pair") << units({ 0xDE00, 0xD83D }) << u"??"_s;
    }
    void replacesWhatCouldDriveATerminalOrFakeALine()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(PrintableText(name), shown);
    }
};

QTEST_GUILESS_MAIN(TestPrintableText)
#include "tst_printabletext.moc"
