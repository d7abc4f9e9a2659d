/*
 * Saves the live configuration, can change it under cfgMu, and restores it under cfgMu on
 * destruction.
 */
#include "support/cfgscope.h"

#include <mutex>

namespace testsupport {

cfgScope::cfgScope() : saved(getCfg()) {}

cfgScope::cfgScope(const std::function<void(Config&)>& change) {
  std::lock_guard lk(cfgMu);
  saved = cfg;
  change(cfg);
}

cfgScope::~cfgScope() {
  std::lock_guard lk(cfgMu);
  cfg = saved;
}

}  // namespace testsupport
