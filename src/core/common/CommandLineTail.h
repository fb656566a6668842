#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Turns a program's argument vector into its own options and the
// command-line tails that the switch grammar reads. Options that begin with
// "--" are taken out first; the aliases become switches; the rest is joined
// with single blanks, and a switch value that is not quoted yet is quoted and
// made absolute, so a tail means the same in another process. A second
// archive, destination or folder starts another tail.
struct ArgumentRules
{
    QStringList flags; // options without a value, such as "--headless"
    QStringList valueOptions; // the program's own options that take a value
};

struct ParsedArguments
{
    QSet<QString> flags;
    QList<std::pair<QString, QString>> values; // option and value, in order
    QStringList tails; // none when there is nothing to act on
    QString error; // a one-line reason when the arguments are unusable

    bool has(const QString &flag) const { return flags.contains(flag); }
    QStringList valuesOf(const QString &option) const;
};

ParsedArguments ParseArguments(
    const QStringList &arguments, const ArgumentRules &rules, const QString &workingDirectory);
