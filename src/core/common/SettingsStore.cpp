/*
 * Reads and writes single values in an INI file through QSettings. Each call opens a new QSettings
 * object, so no cached state is shared between calls, and every write syncs before returning. Keys
 * are addressed as section/key.
 */
#include "common/SettingsStore.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace {

QString keyPath(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

} // namespace

SettingsStore::SettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{ }

// A fresh QSettings per call re-reads the file when another process changed it.
int SettingsStore::GetProfileInt(const QString &section, const QString &key, int defaultValue) const
{
    const QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant value = settings.value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // The text is trimmed and must parse whole: " 12 " gives 12, while "12x" or "" gives the
    // default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString SettingsStore::GetProfileString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant value = settings.value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    // An unquoted comma list written by hand reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void SettingsStore::WriteProfileInt(const QString &section, const QString &key, int value) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
}

void SettingsStore::WriteProfileString(
    const QString &section, const QString &key, const QString &value) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
}

void SettingsStore::DeleteSection(const QString &section) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    // remove() on a group name drops the group and every key under it; an empty section would
    // clear the whole file.
    settings.remove(section);
    settings.sync();
}
