/*
 * Runs an update check. CheckForUpdates reads and parses the host setting, resets the token reader
 * and sends a request. Each received part goes through the reader until a version text is
 * complete, which is then compared byte for byte with the running version. Problems with the
 * setting are reported only to a check the user asked for, and m_manualUpdate gives such a check
 * at most one answer.
 */
#include "update/UpdateCheck.h"

#include "common/PrintableText.h"
#include "common/Settings.h"

using namespace Qt::StringLiterals;

namespace {

// The network's text as a box may show it: no control characters, and no
// longer than a line.
QString shownVersion(const VersionTokenReader::Version &version)
{
    const QString text = QString::fromUtf8(version.text);
    // Example: a 50-character text shows its first 40 characters and an ellipsis; a cut text
    // always gets the ellipsis.
    if (!version.cut && text.size() <= UpdateCheck::ShownVersionLength)
        return PrintableText(text);
    return PrintableText(text.left(UpdateCheck::ShownVersionLength)) + u"…"_s;
}

} // namespace

UpdateCheck::UpdateCheck(const SettingsStore &settings, QString currentVersion, QObject *parent)
    : WebSocketClient(parent)
    , m_settings(settings)
    , m_currentVersion(std::move(currentVersion))
{ }

void UpdateCheck::CheckForUpdates(Trigger trigger)
{
    const bool manual = trigger == Trigger::User;
    const QString setting = Settings::UpdateHost.read(m_settings);
    if (setting.trimmed().isEmpty()) {
        if (manual)
            Q_EMIT noUpdateHost();
        return;
    }
    const std::optional<UpdateServer> server = ParseUpdateHost(setting);
    if (!server) {
        if (manual)
            Q_EMIT invalidUpdateHost(PrintableText(setting));
        return;
    }
    // Stored only once the setting parsed, so a bad setting leaves the state of the last check
    // untouched.
    m_manualUpdate = manual;
    m_server = *server;
    m_reader.reset();
    Request(m_server);
}

void UpdateCheck::OnReceiveData(const QByteArray &text)
{
    // Drops any token begun before the failure, so later parts cannot complete it.
    if (text == WebClientSocket::SocketErrorText) {
        m_reader.reset();
        return;
    }
    const std::optional<VersionTokenReader::Version> available = m_reader.read(text);
    if (!available)
        return;
    // A cut text counts as different, since its full text is unknown.
    if (available->cut || available->text != m_currentVersion.toUtf8()) {
        // Cleared first, so a user check that found another version does not also get
        // noUpdateAvailable.
        m_manualUpdate = false;
        Q_EMIT otherVersionAvailable(
            m_currentVersion, shownVersion(*available), m_server.downloadPage(m_currentVersion));
    }
    if (m_manualUpdate) {
        m_manualUpdate = false;
        Q_EMIT noUpdateAvailable();
    }
}
