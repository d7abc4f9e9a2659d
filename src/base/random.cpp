#include "base/random.h"

#include <mutex>
#include <random>

namespace {
std::mutex rngMu;
std::mt19937_64& rawRng() {
  static std::mt19937_64 g{std::random_device{}()};
  return g;
}
}  // namespace

void seedRng(uint64_t seed) {
  std::lock_guard lk(rngMu);
  rawRng().seed(seed);
}

int64_t randBelow(int64_t n) {
  if (n <= 0) return 0;
  std::lock_guard lk(rngMu);
  return std::uniform_int_distribution<int64_t>(0, n - 1)(rawRng());
}

double randUnit() {
  std::lock_guard lk(rngMu);
  return std::uniform_real_distribution<double>(0, 1)(rawRng());
}
