// The live configuration put back as it was when the scope ends, however the test ends: in memory,
// under cfgMu and not saved, as most tests change it.
#pragma once
#include <functional>

#include "base/config.h"

namespace testsupport {

struct cfgScope {
  cfgScope();
  // And change made on the live record at once (under cfgMu, not saved).
  explicit cfgScope(const std::function<void(Config&)>& change);
  ~cfgScope();
  cfgScope(const cfgScope&) = delete;
  cfgScope& operator=(const cfgScope&) = delete;
  Config saved;
};

}  // namespace testsupport
