/*
 * Tests how WebUpdateNotice reacts to each UpdateCheck signal by emitting the signals directly, so
 * no network is involved. Each test builds a SettingsStore and UpdateCheck for installed version
 * 1,5,0,1909, then hands the notice a prompts object and a page-opening callback. The callback
 * records requested pages and returns whether a browser opened. ScriptedPrompts stands in for
 * dialogs by replaying a set answer and recording questions and notices. The last test uses
 * DialogPrompts to inspect the real message box.
 */
#include "Grab.h"
#include "ScriptedPrompts.h"
#include "common/SettingsStore.h"
#include "tarvo/WebUpdateNotice.h"
#include "update/UpdateCheck.h"
#include "widgets/DialogPrompts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Passed as the download page on every emitted signal and expected back unchanged in the opener's
// recorded list.
const QUrl Page(u"http://updates.example.org/tarvo/?CurrentVersion=1,5,0,1909"_s);

QString question(const QString &available)
{
    // Expected question text; the available version is appended verbatim, so markup such as <b>
    // must appear literally.
    return u"Tarvo - Webupdate notice: There is a new version of Tarvo available, do you want "
           "to download it now?!\n\nUpdates may fix some bugs you have encountered :)\nCurrent "
           "installed version: 1,5,0,1909\nAvailable version: "_s
        + available;
}

} // namespace

class TestWebUpdateNotice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Same path given to SettingsStore and WebUpdateNotice, and it also appears in the expected
    // no-host message.
    QString storeFile() const { return m_dir.filePath(u"Tarvo.conf"_s); }

private Q_SLOTS:
    // The temporary directory must exist before storeFile() paths are used by later tests.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void differentVersionOffersTheDownloadPage_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::addColumn<QStringList>("informed");

        QTest::newRow("yes") << true << true << QList<QUrl> { Page } << QStringList {};
        // Declining must open nothing even though a browser would open.
        QTest::newRow("no") << false << true << QList<QUrl> {} << QStringList {};
        // A yes answer still calls the opener; its false return must add a notice naming the page.
        QTest::newRow("yes, but no browser")
            << true << false << QList<QUrl> { Page }
            << QStringList { u"Tarvo - Webupdate: No web browser could open "_s + Page.toString() };
    }
    void differentVersionOffersTheDownloadPage()
    {
        QFETCH(bool, answer);
        QFETCH(bool, browserOpens);
        QFETCH(QList<QUrl>, opened);
        QFETCH(QStringList, informed);

        const SettingsStore store(storeFile());
        UpdateCheck check(store, u"1,5,0,1909"_s);
        ScriptedPrompts prompts;
        prompts.answer = answer;
        QList<QUrl> pages;
        const WebUpdateNotice notice(check, prompts, storeFile(), [&](const QUrl &page) {
            pages << page;
            return browserOpens;
        });

        // QTRY_COMPARE keeps processing events until the question is recorded or it times out,
        // after which pages and notices are checked.
        Q_EMIT check.otherVersionAvailable(u"1,5,0,1909"_s, u"<b>2</b>"_s, Page);
        QTRY_COMPARE(prompts.questions, QStringList { question(u"<b>2</b>"_s) });
        QCOMPARE(pages, opened);
        QCOMPARE(prompts.informed, informed);
    }

    void checkTheUserAskedForIsAnswered_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("informed");

        QTest::newRow("same version") << 0 << u"Tarvo - Webupdate: There is no available updates"_s;
        QTest::newRow("no host") << 1
                                 << u"Tarvo - Webupdate: No update host is set. Name one as "
                                    "UpdateHost in the [Settings] group of "_s
                + storeFile();
        QTest::newRow("invalid host")
            << 2
            << u"Tarvo - Webupdate: The update host \"a b\" is not a host name with an optional "
               ":port"_s;
    }
    void checkTheUserAskedForIsAnswered()
    {
        QFETCH(int, outcome);
        QFETCH(QString, informed);

        const SettingsStore store(storeFile());
        UpdateCheck check(store, u"1,5,0,1909"_s);
        ScriptedPrompts prompts;
        const WebUpdateNotice notice(
            check, prompts, storeFile(), [](const QUrl &) { return true; });

        // Selects the signal matching the data row: 0 same version, 1 no host, 2 the invalid host
        // "a b".
        if (outcome == 0)
            Q_EMIT check.noUpdateAvailable();
        else if (outcome == 1)
            Q_EMIT check.noUpdateHost();
        else
            Q_EMIT check.invalidUpdateHost(u"a b"_s);
        QTRY_COMPARE(prompts.informed, QStringList { informed });
        // These outcomes only inform the user and must never ask a question.
        QVERIFY(prompts.questions.isEmpty());
    }

    // The real question box shows the server's text as typed, never as markup.
    void questionBoxShowsTheVersionAsPlainText()
    {
        QWidget window;
        window.resize(640, 480);
        window.show();
        const SettingsStore store(storeFile());
        UpdateCheck check(store, u"1,5,0,1909"_s);
        DialogPrompts prompts(&window);
        bool opened = false;
        const WebUpdateNotice notice(check, prompts, storeFile(), [&](const QUrl &) {
            opened = true;
            return true;
        });
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Parented to the window so it is deleted with it; every 10 ms it looks for a visible
        // QMessageBox child.
        auto *poll = new QTimer(&window);
        connect(poll, &QTimer::timeout, poll, [&] {
            auto *box = window.findChild<QMessageBox *>();
            if (!box || !box->isVisible())
                return;
            // Stopping first keeps the box from being read and clicked a second time.
            poll->stop();
            text = box->windowTitle() + u": "_s + box->text();
            format = box->textFormat();
            icon = box->icon();
            grabIfAsked(*box, u"webupdate-question"_s);
            // Clicking Yes should make the notice call the opener, which sets opened.
            box->button(QMessageBox::Yes)->click();
        });
        poll->start(10);

        // The bold tags make the plain-text check meaningful, since rich text would render them
        // instead of showing them.
        const QString available = u"<b>1,6,0,2000</b>"_s;
        Q_EMIT check.otherVersionAvailable(u"1,5,0,1909"_s, available, Page);
        // Waits until the Yes click has reached the opener; only then are the recorded text,
        // format and icon complete.
        QTRY_VERIFY(opened);
        QCOMPARE(text, question(available));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Question);
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestWebUpdateNotice)
#include "tst_webupdatenotice.moc"
