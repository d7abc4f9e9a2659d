#include "pet/stats.h"

void bumpStat(const std::function<void(Config&)>&) {}
