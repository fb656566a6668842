#pragma once

#include "extract/SafeDestination.h"

#include <QString>

namespace ZipLayer {

class Hooks;

// Tells why SafeDestination said no, and turns it into a code.
int creationFailure(
    const Hooks &hooks, const QString &entryName, const SafeDestination::Result &result);

} // namespace ZipLayer
