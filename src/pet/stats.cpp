#include "pet/stats.h"

#include "base/config.h"
#include "play/achieve.h"
#include "play/play.h"
#include "pet/flavour.h"
#include "pet/reactions.h"

void bumpStat(const std::function<void(Config&)>& change) {
  Time now = wallNow();
  std::string today = localDay(now), week = weekKey(localTm(now));
  // On the live record under cfgMu, so a counter raised at the same time elsewhere is not lost.
  updateCfg([&](Config* c) {
    rollDay(*c, today);
    rollWeek(*c, week);
    if (change) change(*c);
  });
}

int64_t score(const Config& c) { return c.pets / 5 + c.totalDone + 2 * c.totalFed + 3 * c.coins + 5 * achCount(c); }
