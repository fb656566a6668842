/*
 * Hands out the passwords one job tries: the listed ones first, in order, then each answer the
 * user types, asking again until the user gives none. LoadPasswordList reads the list file.
 */
#include "extract/PasswordSource.h"

#include "extract/PasswordProvider.h"

#include <QFile>

PasswordSource::PasswordSource(
    QStringList listed, PasswordProvider *provider, QString archive, const std::atomic<bool> &abort)
    : m_listed(std::move(listed))
    , m_provider(provider)
    , m_archive(std::move(archive))
    , m_abort(abort)
{ }

std::optional<QString> PasswordSource::next()
{
    if (m_nextListed < m_listed.size())
        return m_listed.at(m_nextListed++);
    // Once the user gave nothing, the user is never asked again. An abort also stops any further
    // asking.
    if (m_userGaveUp || !m_provider || m_abort.load())
        return std::nullopt;
    std::optional<QString> typed = m_provider->askPassword(m_archive, m_abort);
    if (!typed)
        m_userGaveUp = true;
    return typed;
}

QStringList LoadPasswordList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList passwords;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // line is a copy, so chop can strip the '\r' of CRLF line ends without touching lines.
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            passwords << QString::fromUtf8(line);
    }
    return passwords;
}
