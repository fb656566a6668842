#pragma once

#include <QString>

#include <optional>

// What a command-line tail asks for. Switches are found as case-sensitive
// substrings: "/ADDDIR:" takes the rest of the text, "/ADDRAR:" runs to the
// next " /", "/DESTINATION:" takes the rest; a value that begins with a double
// quote ends at its closing quote, and every double quote is removed.
struct CommandLineRequest
{
    std::optional<QString> scanFolder;
    std::optional<QString> archive;
    QString destination; // empty: next to the archive

    friend bool operator==(const CommandLineRequest &, const CommandLineRequest &) = default;
};

CommandLineRequest ParseCommandLine(QStringView text);
