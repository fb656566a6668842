#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// "Scan with Tarvo" in the user's file managers: a custom action merged into
// Thunar's uca.xml and a Nautilus script. Each starts the program with
// /ADDDIR:"<folder>", the folder handed over as one argument and never
// pasted into a shell command. Dolphin's service menu is installed with the
// program, not per user.
namespace FileManagerActions {

// The unique-id that marks our action among the user's own.
inline constexpr QLatin1StringView ThunarActionId("tarvo-scan-with-tarvo");

// $XDG_CONFIG_HOME/Thunar/uca.xml
QString thunarFile();
// $XDG_DATA_HOME/nautilus/scripts/Scan with Tarvo
QString nautilusScript();

// The program to start: "tarvo" when the one on PATH is this program, else
// this program's own path.
QString thisProgram();

// uca.xml with our action once among the user's actions (or without it when
// program is empty). False, with the reason, when the text is no actions
// file; the caller then leaves the file as it is.
bool mergeThunarActions(
    const QByteArray &existing, const QString &program, QByteArray *merged, QString *error);

// Installs both parts; the reasons of the parts that failed, one line each.
QStringList install(const QString &program);
// Removes both parts and leaves the user's own actions; the reasons of what failed.
QStringList remove();

} // namespace FileManagerActions
