#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Checkpoint;

// Every folder below root (which ends in '/'), root first, breadth first,
// each ending in '/'. Links to folders are not followed, so a link cycle
// cannot grow the list. Nothing when the walk was aborted.
std::optional<QStringList> WalkFolders(const QString &root, const Checkpoint &checkpoint);
