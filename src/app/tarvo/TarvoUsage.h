#pragma once

#include "common/CommandLineArguments.h"
#include "engine/TarvoEngine.h"

// Tarvo's command line: its options, its help and what they ask of the engine.
namespace TarvoUsage {

ArgumentRules argumentRules();
QString helpText();
TarvoEngine::Options engineOptions(const ParsedArguments &arguments);
// Headless: keep running when there is nothing left to do.
bool stays(const ParsedArguments &arguments);

} // namespace TarvoUsage
