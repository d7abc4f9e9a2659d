// The neighbours of the configuration's text side that need Windows, as the host build sees
// them: no seal opens, nothing is logged.
#include <optional>
#include <string>

#include "base/config.h"
#include "base/seal.h"


std::optional<std::string> dpapiProtect(const std::string&) { return std::nullopt; }
std::optional<std::string> dpapiUnprotect(const std::string&) { return std::nullopt; }

void logf(const char*, ...) {}
