#pragma once

#include "common/CommandLineArguments.h"
#include "engine/TarvoEngine.h"

#include <optional>

// Tarvo's command line: its options, its help and what they ask of the engine.
namespace TarvoUsage {

ArgumentRules argumentRules();
QString helpText();
TarvoEngine::Options engineOptions(const ParsedArguments &arguments);
// Headless: keep running when there is nothing left to do.
bool stays(const ParsedArguments &arguments);
// true: install the file manager actions; false: remove them; empty: neither.
std::optional<bool> fileManagerActions(const ParsedArguments &arguments);

} // namespace TarvoUsage
