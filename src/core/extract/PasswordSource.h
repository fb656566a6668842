#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

class PasswordProvider;

// The passwords one job tries, in order: every password of the user's list,
// then what the user types when asked.
class PasswordSource final
{
public:
    PasswordSource(QStringList listed, PasswordProvider *provider, QString archive,
        const std::atomic<bool> &abort);

    // The next password to try; nothing when the list is used up and the
    // user cancelled or could not be asked.
    std::optional<QString> next();

    // True once the user was asked and gave no password.
    bool userGaveUp() const { return m_userGaveUp; }

private:
    QStringList m_listed;
    qsizetype m_nextListed = 0;
    PasswordProvider *m_provider;
    QString m_archive;
    const std::atomic<bool> &m_abort;
    bool m_userGaveUp = false;
};

// The user's password list: one password per line; blank lines are skipped.
// A missing file is an empty list.
QStringList LoadPasswordList(const QString &path);
