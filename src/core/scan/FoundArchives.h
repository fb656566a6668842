#pragma once

#include <QString>

// Where a scan sends the first volumes it finds: the found list on the
// desktop, the extraction queue itself when nobody is there to choose.
class FoundArchives
{
public:
    virtual ~FoundArchives() = default;

    virtual void AddArchive(const QString &path) = 0;
    virtual void ClearFoundList() = 0;
};
