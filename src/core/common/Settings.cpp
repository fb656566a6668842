/*
 * Defines each named setting as a constant key object that carries its store name, whether the
 * options page shows it, and two defaults. Readers call read() and the options page calls
 * readForPage(); both go through SettingsStore under its one section. The same name can therefore
 * give different values only while it is absent from the file. intKeys() and textKeys() gather the
 * constants for code that walks all of them.
 */
#include "common/Settings.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace Settings {

IntKey::IntKey(QString name, int readerDefault, Page page)
    : Key { std::move(name), page }
    , readerDefault(readerDefault)
    , pageDefault(readerDefault)
{ }

// Rows with three ints, such as RenameSFV, pick this constructor; such keys are always shown on
// the page.
IntKey::IntKey(QString name, int readerDefault, int pageDefault)
    : Key { std::move(name), Page::Shown }
    , readerDefault(readerDefault)
    , pageDefault(pageDefault)
{ }

int IntKey::read(const SettingsStore &store) const
{
    // readerDefault comes back when the key is absent or its text is not an integer.
    return store.GetProfileInt(SettingsStore::Section, name, readerDefault);
}

int IntKey::readForPage(const SettingsStore &store) const
{
    return store.GetProfileInt(SettingsStore::Section, name, pageDefault);
}

void IntKey::write(const SettingsStore &store, int value) const
{
    store.WriteProfileInt(SettingsStore::Section, name, value);
}

// readerDefault is declared before pageDefault, so it is copied from the parameter before
// pageDefault moves it away; swapping the two member declarations could leave readerDefault empty.
TextKey::TextKey(QString name, QString readerDefault)
    : Key { std::move(name), Page::Shown }
    , readerDefault(readerDefault)
    , pageDefault(std::move(readerDefault))
{ }

TextKey::TextKey(QString name, QString readerDefault, QString pageDefault)
    : Key { std::move(name), Page::Shown }
    , readerDefault(std::move(readerDefault))
    , pageDefault(std::move(pageDefault))
{ }

// The same order rule as above applies: the copy into readerDefault has to run before the move.
TextKey::TextKey(QString name, QString readerDefault, Page page)
    : Key { std::move(name), page }
    , readerDefault(readerDefault)
    , pageDefault(std::move(readerDefault))
{ }

QString TextKey::read(const SettingsStore &store) const
{
    return store.GetProfileString(SettingsStore::Section, name, readerDefault);
}

QString TextKey::readForPage(const SettingsStore &store) const
{
    return store.GetProfileString(SettingsStore::Section, name, pageDefault);
}

void TextKey::write(const SettingsStore &store, const QString &value) const
{
    store.WriteProfileString(SettingsStore::Section, name, value);
}

const IntKey ClearScan { u"ClearScan"_s, 0 };
const IntKey ArcInfo { u"ArcInfo"_s, 0 };
const IntKey ClearFound { u"ClearFound"_s, 0 };
const IntKey IgnoreFound { u"IgnoreFound"_s, 0 };

const IntKey Flash { u"Flash"_s, 0 };
const IntKey ToFront { u"ToFront"_s, 0 };
const IntKey AddArchivesInArchives { u"AddArchivesInArchives"_s, 1 };
const IntKey Recycle { u"Recycle"_s, 1 };
const IntKey CleanArchive { u"CleanArchive"_s, 0 };
const IntKey CleanByFilter { u"CleanByFilter"_s, 0 };
const TextKey LeaveExtensions { u"LeaveExtensions"_s,
    u"AVI,MPG,MPEG,NFO,ISO,IMG,BIN,CUE,RM,RMVB,RMV,MP3,OGG,IDX,SUB,TXT,BMP,JPG,GIF,VOB,EXE,DIZ,"
    "MSI,CAB,RTF,DOC,INI,INX,HDR,EX_,REG,PDF,DAT,ACE,JAR,TAR,GZIP,ARJ,BZ2,UHARC,GZ"_s };
const IntKey RemoveEmptyDirs { u"RemoveEmptyDirs"_s, 0 };
const IntKey RenameDirectory { u"RenameDirectory"_s, 0 };
// The renaming looks for disc folders; the page offers DVD folders instead.
const TextKey DirectoryFilter { u"DirectoryFilter"_s,
    u"CD1,CD2,CD3,CD4,CD5,CD6,CD7,CD8,CD9,DISC1,DISC2,DISC3,DISC4,DISC5,DISC6,DISC7,DISC8,DISC9"_s,
    u"CD1,CD2,CD3,CD4,CD5,CD6,CD7,CD8,CD9,DVD1,DVD2,DVD3,DVD4,DVD5,DVD6,DVD7,DVD8,DVD9"_s };
// The |DATE| and |TIME| markers are stored as written; this file does not expand them.
const TextKey DirectoryFrontAdd { u"DirectoryFrontAdd"_s, u"[|DATE|] "_s };
const TextKey DirectoryBackAdd { u"DirectoryBackAdd"_s, u" [ @ |TIME|]"_s };

const IntKey DisplayQSelectAtStartup { u"DisplayQSelectAtStartup"_s, 1 };
const IntKey AutoSaveOnChange { u"AutoSaveOnChange"_s, 1 };
const IntKey AutoSaveOnExit { u"AutoSaveOnExit"_s, 0 };
const IntKey ThreadPriority { u"ThreadPriority"_s, 2, Page::NotShown };
const IntKey AutoCloseTimeout { u"AutoCloseTimeout"_s, 15, Page::NotShown };

const IntKey CheckUpdateAtStartup { u"CheckUpdateAtStartup"_s, 1 };
const IntKey IgnoreNagScreen { u"IgnoreNagScreen"_s, 0 };
const IntKey ConfirmationLevel { u"ConfirmationLevel"_s, 1 };
// Readers get 1, which LogLevelFromSetting maps to errors only; so would any value other than 0 or
// 2.
const IntKey LogLevel { u"LogLevel"_s, 1 };
// No host of the project's own yet: the packager or the user names one.
const TextKey UpdateHost { u"UpdateHost"_s, QString(), Page::NotShown };

const IntKey ReScan { u"ReScan"_s, 300 };
const TextKey PostExecution { u"PostExecution"_s, QString() };
// Velmo leaves the SFV list alone unless asked; the page suggests renaming it.
const IntKey RenameSFV { u"RenameSFV"_s, 0, 1 };
const IntKey DeleteSFV { u"DeleteSFV"_s, 0 };
const IntKey DeleteVelmo { u"DeleteVelmo"_s, 1 };
const IntKey CreateNoCheckFile { u"CreateNoCheckFile"_s, 1, Page::NotShown };
const IntKey HideToTray { u"HideToTray"_s, 0 };
const IntKey AutoRunAtStartup { u"AutoRunAtStartup"_s, 0 };
const IntKey AddQuietToTarvo { u"AddQuietToTarvo"_s, 1 };

const IntKey ScreenX { u"ScreenX"_s, -1, Page::NotShown };
const IntKey ScreenY { u"ScreenY"_s, -1, Page::NotShown };
const IntKey ScreenCX { u"ScreenCX"_s, -1, Page::NotShown };
const IntKey ScreenCY { u"ScreenCY"_s, -1, Page::NotShown };
const IntKey ScreenMaximized { u"ScreenMaximized"_s, 0, Page::NotShown };

const QList<const IntKey *> &intKeys()
{
    // The list is built once, on the first call, with thread-safe static initialisation. It lists
    // each IntKey defined above exactly once, 34 of them. A new key must be added here by hand, or
    // any code walking the list skips it.
    static const QList<const IntKey *> keys { &ClearScan, &ArcInfo, &ClearFound, &IgnoreFound,
        &Flash, &ToFront, &AddArchivesInArchives, &Recycle, &CleanArchive, &CleanByFilter,
        &RemoveEmptyDirs, &RenameDirectory, &DisplayQSelectAtStartup, &AutoSaveOnChange,
        &AutoSaveOnExit, &ThreadPriority, &AutoCloseTimeout, &CheckUpdateAtStartup,
        &IgnoreNagScreen, &ConfirmationLevel, &LogLevel, &ReScan, &RenameSFV, &DeleteSFV,
        &DeleteVelmo, &CreateNoCheckFile, &HideToTray, &AutoRunAtStartup, &AddQuietToTarvo,
        &ScreenX, &ScreenY, &ScreenCX, &ScreenCY, &ScreenMaximized };
    return keys;
}

const QList<const TextKey *> &textKeys()
{
    // The six TextKey constants, in definition order; the same rule as the list above applies.
    static const QList<const TextKey *> keys { &LeaveExtensions, &DirectoryFilter,
        &DirectoryFrontAdd, &DirectoryBackAdd, &PostExecution, &UpdateHost };
    return keys;
}

} // namespace Settings
