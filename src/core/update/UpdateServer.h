#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The web server the update check asks, from the "UpdateHost" setting:
// a host name or address, with ":port" when it does not listen on 80.
struct UpdateServer
{
    static constexpr quint16 DefaultPort = 80;

    QString name;
    quint16 port = DefaultPort;

    // "name" or "name:port", as the request's Host line and the download
    // page name the server; a name in other scripts in its ASCII form.
    QString authority() const;
    // The page that offers the other version to the user.
    QUrl downloadPage(const QString &currentVersion) const;
};

// Nothing when the text is not a host with an optional port (a path, a user,
// a blank, a port out of range).
std::optional<UpdateServer> ParseUpdateHost(const QString &text);
