#pragma once

#include "watch/SfvList.h"

#include <QString>
#include <QStringView>

// Whether a name listed in an SFV opens its set: the extension (the whole
// name when it has no '.') is RAR, 001 or ZIP, and a lower-case ".part" in
// it, if any, is followed by volume number 1, 01 or 001.
bool IsListedFirstVolume(QStringView name);

// The set's first volume as the list names it: the last listed name that
// qualifies, whatever its status; empty when none does.
QString ListedFirstVolume(const QList<SfvList::Entry> &entries);
