#pragma once

#include <QString>

// The settings both programs share: named integers and texts in sections of
// one INI file. Every read goes to the file with the caller's own default, so
// a value another process wrote is seen at the next read; nothing is cached.
class SettingsStore final
{
public:
    static inline const QString Section = QStringLiteral("Settings");

    explicit SettingsStore(QString filePath);

    const QString &filePath() const { return m_filePath; }

    int GetProfileInt(const QString &section, const QString &key, int defaultValue) const;
    QString GetProfileString(
        const QString &section, const QString &key, const QString &defaultValue) const;

    // Failures are not reported: a setting that cannot be written keeps its
    // old value, which every reader copes with.
    void WriteProfileInt(const QString &section, const QString &key, int value) const;
    void WriteProfileString(const QString &section, const QString &key, const QString &value) const;

    // Removes the section with every value in it.
    void DeleteSection(const QString &section) const;

private:
    QString m_filePath;
};
