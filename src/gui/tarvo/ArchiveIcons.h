#pragma once

#include "extract/ExtractionQueueModel.h"
#include "widgets/CellsProxy.h"

// The icons of Tarvo's lists: the desktop theme's icon where the theme has
// one, else one of the style's standard icons, so each kind and state
// looks different everywhere.
namespace ArchiveIcons {

// A ZIP archive or a RAR set.
CellsProxy::Decoration Kind(bool zip);
// A job: its kind while it waits, then working, done or failed.
CellsProxy::Decoration Job(bool zip, ExtractionQueueModel::State state);
// A folder that is scanned.
CellsProxy::Decoration Folder();

} // namespace ArchiveIcons
