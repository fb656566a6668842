#pragma once

#include "extract/DriverOutcome.h"

class JobContext;

// Extracts a RAR set (.rar, .partN.rar, .001) with the UnRAR library: a
// listing pass totals the unpacked sizes, an extracting pass lets the
// library decode and check every file while our data callback writes it
// under the destination.
DriverOutcome RunRarDriver(JobContext &context);
