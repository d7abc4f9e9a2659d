// The statistics counters of the configuration (done, prompts, answers, ...).
#pragma once
#include <functional>

struct Config;

// The statistics counters: a new day and week roll over first, then change runs; saved.
void bumpStat(const std::function<void(Config&)>& change);
