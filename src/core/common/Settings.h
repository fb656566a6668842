#pragma once

#include "common/SettingsStore.h"

#include <QList>
#include <QString>

// Every value Tarvo and Velmo keep in the settings store: its name, its type,
// the default its readers pass and the default the options page shows while
// the value is absent (the same unless a row says otherwise). Each read goes
// to the store, so a value another process wrote is seen at the next read.
namespace Settings {

enum class Page { Shown, NotShown };

struct Key
{
    QString name;
    Page page;
};

struct IntKey : Key
{
    IntKey(QString name, int readerDefault, Page page = Page::Shown);
    IntKey(QString name, int readerDefault, int pageDefault);

    int readerDefault;
    int pageDefault;

    int read(const SettingsStore &store) const;
    int readForPage(const SettingsStore &store) const;
    void write(const SettingsStore &store, int value) const;
};

struct TextKey : Key
{
    TextKey(QString name, QString readerDefault);
    TextKey(QString name, QString readerDefault, QString pageDefault);
    TextKey(QString name, QString readerDefault, Page page);

    QString readerDefault;
    QString pageDefault;

    QString read(const SettingsStore &store) const;
    QString readForPage(const SettingsStore &store) const;
    void write(const SettingsStore &store, const QString &value) const;
};

// Scanning and the found list.
extern const IntKey ClearScan;
extern const IntKey ArcInfo;
extern const IntKey ClearFound;
extern const IntKey IgnoreFound;

// Extraction, cleanup and renaming.
extern const IntKey Flash;
extern const IntKey ToFront;
extern const IntKey AddArchivesInArchives;
extern const IntKey Recycle;
extern const IntKey CleanArchive;
extern const IntKey CleanByFilter;
extern const TextKey LeaveExtensions;
extern const IntKey RemoveEmptyDirs;
extern const IntKey RenameDirectory;
extern const TextKey DirectoryFilter;
extern const TextKey DirectoryFrontAdd;
extern const TextKey DirectoryBackAdd;

// Queue control.
extern const IntKey DisplayQSelectAtStartup;
extern const IntKey AutoSaveOnChange;
extern const IntKey AutoSaveOnExit;
extern const IntKey ThreadPriority;
extern const IntKey AutoCloseTimeout;

// General.
extern const IntKey CheckUpdateAtStartup;
extern const IntKey IgnoreNagScreen;
extern const IntKey ConfirmationLevel;
extern const IntKey LogLevel;
// Where the update check asks: "name" or "name:port", empty for no check.
extern const TextKey UpdateHost;

// Velmo.
extern const IntKey ReScan;
extern const TextKey PostExecution;
extern const IntKey RenameSFV;
extern const IntKey DeleteSFV;
extern const IntKey DeleteVelmo;
extern const IntKey CreateNoCheckFile;
extern const IntKey HideToTray;
extern const IntKey AutoRunAtStartup;
extern const IntKey AddQuietToTarvo;

// Window placement.
extern const IntKey ScreenX;
extern const IntKey ScreenY;
extern const IntKey ScreenCX;
extern const IntKey ScreenCY;
extern const IntKey ScreenMaximized;

// Every key above, for the options page and for "Defaults".
const QList<const IntKey *> &intKeys();
const QList<const TextKey *> &textKeys();

} // namespace Settings
