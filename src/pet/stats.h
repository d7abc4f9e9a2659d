// The statistics counters of the configuration (done, prompts, answers, ...).
#pragma once
#include <cstdint>
#include <functional>

struct Config;

// The statistics counters: a new day and week roll over first, then change runs; saved.
void bumpStat(const std::function<void(Config&)>& change);
// Points of a configuration: pets / 5 + done + 2 x fed + 3 x coins + 5 per unlocked achievement.
int64_t score(const Config& c);
