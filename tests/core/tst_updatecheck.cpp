/*
 * Tests UpdateCheck against a local TCP server that plays the update host. Each test points the
 * update host setting at the server, starts a check, accepts its connection, reads the HTTP
 * request and answers with response parts. It then compares what the check signalled, as collected
 * by Told. init recreates the settings file before each test, with only the loopback host set.
 * answer feeds parts one at a time and waits on the check's reads() counter, so each part is read
 * on its own. Other tests cover parsing of the host setting, failed connections, a check replacing
 * a running one, and bounded reading of large responses.
 */
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "common/Version.h"
#include "update/UpdateCheck.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Two minutes, long enough for the 10 MiB response test and for each answered part.
constexpr int TransferTimeoutMs = 120000;

// The current version passed to the constructor, in the comma form the responses use.
const QString Current = u"1,5,0,1909"_s;

// The whole request, byte for byte; after the blank line that ends the headers it carries one more
// "\r\n", which requestFrom waits for.
QByteArray expectedRequest(const QByteArray &hostLine)
{
    return "GET /tarvo/version.txt HTTP/1.0\r\n"
           "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
           "application/vnd.ms-excel, application/msword, application/vnd.ms-powerpoint, */*\r\n"
           "Accept-Language: en-us\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "User-Agent: Mozilla/4.0\r\n"
           "Host: "
        + hostLine + "\r\n\r\n\r\n";
}

// What the check told the front end, in order.
struct Told
{
    // Each signal appends one line to said, and otherVersionAvailable also records its page. The
    // check is the connection context, so the lambdas are dropped when the check is destroyed.
    explicit Told(UpdateCheck &check)
    {
        QObject::connect(&check, &UpdateCheck::otherVersionAvailable, &check,
            [this](const QString &current, const QString &available, const QUrl &page) {
                said << u"other %1 -> %2"_s.arg(current, available);
                pages << page;
            });
        QObject::connect(
            &check, &UpdateCheck::noUpdateAvailable, &check, [this] { said << u"no update"_s; });
        QObject::connect(
            &check, &UpdateCheck::noUpdateHost, &check, [this] { said << u"no host"_s; });
        QObject::connect(&check, &UpdateCheck::invalidUpdateHost, &check,
            [this](const QString &setting) { said << u"invalid host " + setting; });
    }

    QStringList said;
    QList<QUrl> pages;
};

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_store;
    QTcpServer m_server;

    void setHost(const QString &host) { Settings::UpdateHost.write(*m_store, host); }
    QString loopbackHost() const { return u"127.0.0.1:%1"_s.arg(m_server.serverPort()); }

    // The server's side of the check's connection, once it is accepted.
    QTcpSocket *accept()
    {
        // Waits up to 30 seconds and gives nullptr on timeout, which the callers' QVERIFY catches.
        if (!QTest::qWaitFor([this] { return m_server.hasPendingConnections(); }, 30000))
            return nullptr;
        return m_server.nextPendingConnection();
    }

    // Everything the check sent, up to the request's end.
    static QByteArray requestFrom(QTcpSocket &peer)
    {
        QByteArray request;
        // Collects bytes until the request's triple CRLF ending. On timeout it warns and returns
        // what arrived, so the comparison that follows shows it.
        if (!QTest::qWaitFor(
                [&] {
                    request += peer.readAll();
                    return request.endsWith("\r\n\r\n\r\n");
                },
                30000))
            qWarning("the request did not end");
        return request;
    }

    // Sends each part on its own and waits until the check has read it, so
    // that every part arrives with a readable notification of its own.
    static bool answer(QTcpSocket &peer, const UpdateCheck &check, const QByteArrayList &parts)
    {
        // sent starts from the bytes already counted and is a running total, so each wait ends
        // only once the check has read this part too. It returns false if a part is not read
        // within the timeout.
        qint64 sent = check.reads().bytes;
        for (const QByteArray &part : parts) {
            peer.write(part);
            sent += part.size();
            if (!QTest::qWaitFor([&] { return check.reads().bytes == sent; }, TransferTimeoutMs))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // One server serves every test; its port comes from serverPort.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }

    void init()
    {
        // The old file is removed before the store opens it, so no setting carries over from an
        // earlier test.
        QFile::remove(m_dir.filePath(u"Tarvo.conf"_s));
        m_store = std::make_unique<SettingsStore>(m_dir.filePath(u"Tarvo.conf"_s));
        setHost(loopbackHost());
    }

    void responseIsCheckedForAnotherVersion_data()
    {
        QTest::addColumn<QByteArrayList>("parts");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QStringList>("said");

        const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
        const QString other = u"other 1,5,0,1909 -> "_s;
        // The head is 45 bytes and "TARVO=1,6,0,2000;" is 17, so the filler is 256 - 45 - 17 = 194
        // bytes and the part totals exactly 256.
        const QByteArray exactly256
            = head + QByteArray(256 - head.size() - 17, 'x') + "TARVO=1,6,0,2000;";
        Q_ASSERT(exactly256.size() == 256);

        // A matching version is reported as "no update" only when a user asked; at start-up
        // nothing is said.
        QTest::newRow("own version, asked for") << QByteArrayList { head + "TARVO=1,5,0,1909;\r\n" }
                                                << true << QStringList { u"no update"_s };
        QTest::newRow("own version at start-up")
            << QByteArrayList { head + "TARVO=1,5,0,1909;\r\n" } << false << QStringList {};
        // Any difference counts, not only a higher number.
        QTest::newRow("older version, asked for")
            << QByteArrayList { head + "TARVO=1,4,0,1000;" } << true
            << QStringList { other + u"1,4,0,1000"_s };
        QTest::newRow("newer version at start-up")
            << QByteArrayList { head + "TARVO=1,6,0,2000;" } << false
            << QStringList { other + u"1,6,0,2000"_s };
        // Without the semicolon, with the token in small letters, or with no token at all, nothing
        // is said even when a user asked.
        QTest::newRow("no semicolon")
            << QByteArrayList { head + "TARVO=1,6,0,2000\r\n" } << true << QStringList {};
        QTest::newRow("token in small letters")
            << QByteArrayList { head + "tarvo=1,6,0,2000;" } << true << QStringList {};
        QTest::newRow("no token: an error page")
            << QByteArrayList { "HTTP/1.0 404 Not Found\r\n\r\n<h1>Not Found</h1>" } << true
            << QStringList {};
        // The token and the version are found even when split over separately read parts.
        QTest::newRow("token and version split over parts") << QByteArrayList { head + "TAR",
            "VO=1,6", ",0,20", "00;\r\n" } << false << QStringList { other + u"1,6,0,2000"_s };
        QTest::newRow("own version split over parts, asked for")
            << QByteArrayList { head + "TARVO=1,5,", "0,1909;" } << true
            << QStringList { u"no update"_s };
        // A part that fills whole pieces is no read failure.
        QTest::newRow("part of exactly 256 bytes")
            << QByteArrayList { exactly256 } << false << QStringList { other + u"1,6,0,2000"_s };
        // Text after a zero byte in the same part is not searched.
        QTest::newRow("zero byte ends the part")
            << QByteArrayList { head + '\0' + "TARVO=1,6,0,2000;" } << true << QStringList {};
        // A long version is cut to ShownVersionLength characters followed by an ellipsis.
        QTest::newRow("version of 1 KiB is cut")
            << QByteArrayList { head + "TARVO=" + QByteArray(1024, '7') + ";" } << false
            << QStringList { other + QString(UpdateCheck::ShownVersionLength, u'7') + u"…"_s };
        QTest::newRow("markup stays text")
            << QByteArrayList { head + "TARVO=<b>2</b><a href=x>;" } << false
            << QStringList { other + u"<b>2</b><a href=x>"_s };
        QTest::newRow("control characters are replaced")
            << QByteArrayList { head + "TARVO=2\r\n\x1b[2J;" } << false
            << QStringList { other + u"2???[2J"_s };
    }
    void responseIsCheckedForAnotherVersion()
    {
        QFETCH(QByteArrayList, parts);
        QFETCH(bool, manual);
        QFETCH(QStringList, said);

        UpdateCheck check(*m_store, Current);
        Told told(check);
        // The spy is attached before the check starts, so the release signal cannot be missed.
        QSignalSpy released(&check, &UpdateCheck::connectionReleased);
        check.CheckForUpdates(
            manual ? UpdateCheck::Trigger::User : UpdateCheck::Trigger::AtStartup);
        QTcpSocket *peer = accept();
        QVERIFY(peer);
        QCOMPARE(requestFrom(*peer), expectedRequest(loopbackHost().toLatin1()));

        QVERIFY(answer(*peer, check, parts));
        // Closing from the server's side ends the check's read; the test then waits for
        // connectionReleased.
        peer->disconnectFromHost();
        QVERIFY(released.wait());

        QCOMPARE(told.said, said);
        QVERIFY(!check.hasConnection());
        // Every reported page names the loopback host and the current version.
        for (const QUrl &page : told.pages)
            QCOMPARE(page.toString(),
                u"http://%1/tarvo/?CurrentVersion=1,5,0,1909"_s.arg(loopbackHost()));
    }

    // The Host line names the server in capitals, with its port unless it is 80.
    void requestNamesTheHostInCapitals()
    {
        // A separate server, because this host setting uses the name localhost with blanks around
        // it, which must be trimmed.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        setHost(u" localhost:%1 "_s.arg(server.serverPort()));
        UpdateCheck check(*m_store, Current);
        check.CheckForUpdates(UpdateCheck::Trigger::User);
        QVERIFY(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 30000));
        QTcpSocket *peer = server.nextPendingConnection();
        QCOMPARE(requestFrom(*peer),
            expectedRequest("LOCALHOST:" + QByteArray::number(server.serverPort())));
    }

    // The running program compares its own version in the comma form.
    void ownVersionIsComparedWithCommas()
    {
        // The one-argument constructor compares against the program's own version.
        UpdateCheck check(*m_store);
        Told told(check);
        check.CheckForUpdates(UpdateCheck::Trigger::User);
        QTcpSocket *peer = accept();
        QVERIFY(peer);
        requestFrom(*peer);
        // The answer has no HTTP head; the check still finds the token in it.
        QVERIFY(answer(*peer, check, { "TARVO=" + ProgramVersionWithCommas().toLatin1() + ";" }));
        QCOMPARE(told.said, QStringList { u"no update"_s });
        // The program's version uses commas only, three of them, and never dots.
        QVERIFY(!ProgramVersionWithCommas().contains(u'.'));
        QCOMPARE(ProgramVersionWithCommas().count(u','), 3);
    }

    // However large the response, the check holds only a few pieces of it
    // at a time, and still reads it to the end.
    void largeResponseKeepsMemoryBounded()
    {
        UpdateCheck check(*m_store, Current);
        Told told(check);
        QSignalSpy released(&check, &UpdateCheck::connectionReleased);
        check.CheckForUpdates(UpdateCheck::Trigger::AtStartup);
        QTcpSocket *peer = accept();
        QVERIFY(peer);
        requestFrom(*peer);

        // 10 MiB of filler, then the token at the very end, so finding the token needs the whole
        // body read.
        const QByteArray body = QByteArray(10 * 1024 * 1024, 'x') + "TARVO=1,6,0,2000;";
        // The connection closes once everything is sent.
        peer->write(body);
        peer->disconnectFromHost();
        QVERIFY(released.wait(TransferTimeoutMs));

        // Every byte was read, yet no single read was larger than WebClientSocket::ReadBufferSize.
        QCOMPARE(check.reads().bytes, body.size());
        QVERIFY2(check.reads().largestPart <= WebClientSocket::ReadBufferSize,
            qPrintable(QString::number(check.reads().largestPart)));
        QCOMPARE(told.said, QStringList { u"other 1,5,0,1909 -> 1,6,0,2000"_s });
    }

    void failedConnectionTellsNothing_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("server closes at once") << false;
        QTest::newRow("port refused") << true;
    }
    void failedConnectionTellsNothing()
    {
        QFETCH(bool, refused);
        // With refused set, the server listens and closes at once, leaving a port to point the
        // setting at. Otherwise the shared server accepts and then closes.
        QTcpServer closed;
        if (refused) {
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            setHost(u"127.0.0.1:%1"_s.arg(closed.serverPort()));
            closed.close();
        }

        UpdateCheck check(*m_store, Current);
        Told told(check);
        QSignalSpy released(&check, &UpdateCheck::connectionReleased);
        check.CheckForUpdates(UpdateCheck::Trigger::User);
        if (!refused) {
            QTcpSocket *peer = accept();
            QVERIFY(peer);
            peer->disconnectFromHost();
        }
        // The release signal comes even when the connection fails.
        QVERIFY(released.wait());
        QVERIFY(!check.hasConnection());
        // A failed connection says nothing, even when a user asked.
        QCOMPARE(told.said, QStringList {});
    }

    // A new check drops the connection of the one before.
    void newCheckReplacesTheConnection()
    {
        UpdateCheck check(*m_store, Current);
        Told told(check);
        check.CheckForUpdates(UpdateCheck::Trigger::User);
        QTcpSocket *first = accept();
        QVERIFY(first);
        requestFrom(*first);
        // The spy is attached before the second check so that the first connection's end is
        // caught.
        QSignalSpy firstEnded(first, &QTcpSocket::disconnected);

        check.CheckForUpdates(UpdateCheck::Trigger::User);
        // Starting the second check closes the first connection.
        QVERIFY(firstEnded.wait());
        QTcpSocket *second = accept();
        QVERIFY(second);
        requestFrom(*second);
        QVERIFY(answer(*second, check, { "TARVO=1,5,0,1909;" }));
        QCOMPARE(told.said, QStringList { u"no update"_s });
    }

    void hostSettingIsChecked_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QStringList>("said");

        // An empty or blank setting gives "no host" when a user asked. A path, a user part, an
        // inner blank, or a port of 0 or above 65535 gives "invalid host" with the setting as
        // written. At start-up neither is said.
        QTest::newRow("none, asked for") << QString() << true << QStringList { u"no host"_s };
        QTest::newRow("blank, asked for") << u"  "_s << true << QStringList { u"no host"_s };
        QTest::newRow("none at start-up") << QString() << false << QStringList {};
        QTest::newRow("a path") << u"example.org/tarvo"_s << true
                                << QStringList { u"invalid host example.org/tarvo"_s };
        QTest::newRow("a user") << u"me@example.org"_s << true
                                << QStringList { u"invalid host me@example.org"_s };
        QTest::newRow("a blank inside")
            << u"exa mple.org"_s << true << QStringList { u"invalid host exa mple.org"_s };
        QTest::newRow("port out of range") << u"example.org:70000"_s << true
                                           << QStringList { u"invalid host example.org:70000"_s };
        QTest::newRow("port zero")
            << u"example.org:0"_s << true << QStringList { u"invalid host example.org:0"_s };
        QTest::newRow("invalid at start-up") << u"example.org/x"_s << false << QStringList {};
    }
    // Without a usable host nothing is sent to anyone.
    void hostSettingIsChecked()
    {
        QFETCH(QString, setting);
        QFETCH(bool, manual);
        QFETCH(QStringList, said);

        setHost(setting);
        UpdateCheck check(*m_store, Current);
        Told told(check);
        check.CheckForUpdates(
            manual ? UpdateCheck::Trigger::User : UpdateCheck::Trigger::AtStartup);
        // No connection is started for an unusable setting.
        QVERIFY(!check.hasConnection());
        QCOMPARE(told.said, said);
    }

    void hostSettingGivesServerAndPage_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("page");

        // The port defaults to 80, and port 80 is left out of the page. A name in another script
        // becomes its xn-- form. An IPv6 address loses its brackets in name but keeps them in the
        // page.
        QTest::newRow("name") << u"updates.example.org"_s << u"updates.example.org"_s << 80
                              << u"http://updates.example.org/tarvo/?CurrentVersion=1,5,0,1909"_s;
        QTest::newRow("name and port")
            << u"updates.example.org:8080"_s << u"updates.example.org"_s << 8080
            << u"http://updates.example.org:8080/tarvo/?CurrentVersion=1,5,0,1909"_s;
        QTest::newRow("address and port 80")
            << u"192.0.2.7:80"_s << u"192.0.2.7"_s << 80
            << u"http://192.0.2.7/tarvo/?CurrentVersion=1,5,0,1909"_s;
        QTest::newRow("name in another script")
            << u"bücher.example"_s << u"xn--bcher-kva.example"_s << 80
            << u"http://xn--bcher-kva.example/tarvo/?CurrentVersion=1,5,0,1909"_s;
        QTest::newRow("IPv6 address") << u"[::1]:81"_s << u"::1"_s << 81
                                      << u"http://[::1]:81/tarvo/?CurrentVersion=1,5,0,1909"_s;
    }
    void hostSettingGivesServerAndPage()
    {
        QFETCH(QString, setting);
        QFETCH(QString, name);
        QFETCH(int, port);
        QFETCH(QString, page);

        // ParseUpdateHost gives an empty optional for a setting it rejects; every row here must
        // parse.
        const std::optional<UpdateServer> server = ParseUpdateHost(setting);
        QVERIFY(server);
        QCOMPARE(server->name, name);
        QCOMPARE(int(server->port), port);
        // The fully encoded form is the one whose text the rows spell out.
        QCOMPARE(server->downloadPage(Current).toString(QUrl::FullyEncoded), page);
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
