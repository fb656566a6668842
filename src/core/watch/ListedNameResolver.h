#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds the files an SFV list names in its own folder. Lists made on
// Windows name files in any case, so a name that does not exist as written
// is looked up case-insensitively; the folder is listed once for the set.
class ListedNameResolver final
{
public:
    explicit ListedNameResolver(const QString &folder);

    // The path to open, or empty when the name cannot name a file in the
    // folder: empty, ".", "..", holding '/' or NUL, or found in no case.
    QString ResolveListedName(const QString &name);

private:
    QString m_folder; // ends in '/'
    std::optional<QStringList> m_names;
};
