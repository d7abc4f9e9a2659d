// One program-wide random generator; tests seed it. Every draw takes its lock, so any thread may draw.
#pragma once
#include <cstdint>

void seedRng(uint64_t seed);
// Uniform in [0, n); 0 when n <= 0.
int64_t randBelow(int64_t n);
// Uniform in [0, 1).
double randUnit();
