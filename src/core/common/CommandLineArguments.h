#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Turns a program's argument vector into its own options and the requests
// that its switches make. Every argument is one unit: "/ADDDIR:", "/ADDRAR:"
// and "/DESTINATION:" carry exactly the rest of their own argument (one pair
// of surrounding double quotes removed); an argument without a switch
// continues that value after one blank, as a shell splits an unquoted path;
// "/TOTRAY" counts as an argument of its own or as a trailing " /TOTRAY"
// outside quotes. Options that begin with "--" take their values whole.
// Relative paths are made absolute against the given folder.
struct ArgumentRules
{
    QStringList flags; // options without a value, such as "--headless"
    QStringList valueOptions; // the program's own options that take a value
};

// A folder to scan, or an archive to extract. A second folder, archive or
// destination starts another request, so each destination goes with the
// archive beside it.
struct CommandRequest
{
    enum class Kind { Scan, Extract };

    Kind kind = Kind::Scan;
    QString path; // the folder or the archive; empty when the switch had no value
    QString destination; // empty when none was given

    friend bool operator==(const CommandRequest &, const CommandRequest &) = default;
};

struct ParsedArguments
{
    QSet<QString> flags;
    QList<std::pair<QString, QString>> values; // option and value, in order
    QList<CommandRequest> requests;
    bool toTray = false;
    QString error; // a one-line reason when the arguments are unusable

    bool has(const QString &flag) const { return flags.contains(flag); }
    QStringList valuesOf(const QString &option) const;
};

ParsedArguments ParseArguments(
    const QStringList &arguments, const ArgumentRules &rules, const QString &workingDirectory);

// Switch arguments that ParseArguments reads back as exactly this request:
// every value is quoted, so nothing inside a path is taken for a switch.
QStringList RequestArguments(const CommandRequest &request, bool toTray);
