/*
 * Turns the UpdateHost setting into a host and a port, and builds from them the authority and the
 * download page's URL, leaving out the port when it is 80.
 */
#include "update/UpdateServer.h"

using namespace Qt::StringLiterals;

QString UpdateServer::authority() const
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(name);
    // Left out at 80, so the authority reads "name" rather than "name:80".
    if (port != DefaultPort)
        url.setPort(port);
    return url.authority(QUrl::FullyEncoded);
}

QUrl UpdateServer::downloadPage(const QString &currentVersion) const
{
    return QUrl(u"http://"_s + authority() + u"/tarvo/?CurrentVersion="_s + currentVersion,
        QUrl::StrictMode);
}

std::optional<UpdateServer> ParseUpdateHost(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The prefix lets QUrl read "host:port" as an authority. Example: "example.org:8080" gives
    // port 8080, while "example.org/x" has a path and is rejected.
    const QUrl url(u"http://"_s + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const int port = url.port(UpdateServer::DefaultPort);
    // A missing port yields DefaultPort; port 0 is rejected here.
    if (port <= 0)
        return std::nullopt;
    return UpdateServer { url.host(), quint16(port) };
}
