#pragma once

#include "extract/DriverOutcome.h"

class JobContext;
class UnzipLibrary;

// Extracts a ZIP archive through the ZIP layer: a listing pass for the
// total, then the extracting pass.
DriverOutcome RunZipDriver(JobContext &context, const UnzipLibrary &library);
