#pragma once

#include "common/Version.h"
#include "update/VersionTokenReader.h"
#include "update/WebSocketClient.h"

#include <QString>
#include <QUrl>

class SettingsStore;

// Asks the update host which version of Tarvo it publishes and tells the
// front end when that differs from the running one, or, for a check the
// user asked for, that there is none. It shows nothing itself; a server
// that cannot be reached or sends no version leaves it silent.
class UpdateCheck final : public WebSocketClient
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateCheck)

public:
    enum class Trigger { AtStartup, User };

    // Longest version text shown to the user.
    static constexpr qsizetype ShownVersionLength = 40;

    explicit UpdateCheck(const SettingsStore &settings,
        QString currentVersion = ProgramVersionWithCommas(), QObject *parent = nullptr);

    void CheckForUpdates(Trigger trigger);

Q_SIGNALS:
    // The server's version, printable and cut to ShownVersionLength.
    void otherVersionAvailable(
        const QString &current, const QString &available, const QUrl &downloadPage);
    void noUpdateAvailable();
    // Only for a check the user asked for: no host to ask.
    void noUpdateHost();
    void invalidUpdateHost(const QString &setting);

protected:
    void OnReceiveData(const QByteArray &text) override;

private:
    const SettingsStore &m_settings;
    QString m_currentVersion;
    UpdateServer m_server;
    VersionTokenReader m_reader;
    bool m_manualUpdate = false;
};
