#include "pet/stats.h"

#include "app/config.h"
#include "game/achieve.h"

void bumpStat(const std::function<void(Config&)>&) {}

int64_t score(const Config& c) { return c.pets / 5 + c.totalDone + 2 * c.totalFed + 3 * c.coins + 5 * achCount(c); }
