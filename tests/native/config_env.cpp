// The neighbours of the configuration's text side that need Windows, as the host build sees
// them: no seal opens, nothing is logged.
#include <atomic>
#include <optional>
#include <string>

#include "base/config.h"
#include "base/seal.h"

namespace {
std::atomic<uint64_t> stampClock{0};
}  // namespace
cfgStamp::cfgStamp() : v(++stampClock) {}
cfgStamp::cfgStamp(const cfgStamp&) : v(++stampClock) {}
cfgStamp& cfgStamp::operator=(const cfgStamp&) {
  v = ++stampClock;
  return *this;
}

std::optional<std::string> dpapiProtect(const std::string&) { return std::nullopt; }
std::optional<std::string> dpapiUnprotect(const std::string&) { return std::nullopt; }

void logf(const char*, ...) {}
