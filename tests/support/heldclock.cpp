/*
 * Installs lambdas as the program's steady and wall clocks that read two atomic counters. advance
 * and the setters change those counters, and the destructor passes nullptr to bring back the
 * system clocks.
 */
#include "support/heldclock.h"

namespace testsupport {

heldClock::heldClock(steadyTime steady, wallTime wall)
    : steady_(steady.time_since_epoch().count()), wall_(wall.time_since_epoch().count()) {
  setSteadyClock([this] { return this->steady(); });
  setWallClock([this] { return this->wall(); });
}

heldClock::~heldClock() {
  setSteadyClock(nullptr);
  setWallClock(nullptr);
}

void heldClock::advance(std::chrono::nanoseconds d) {
  steady_ += std::chrono::duration_cast<steadyTime::duration>(d).count();
  wall_ += std::chrono::duration_cast<wallTime::duration>(d).count();
}

}  // namespace testsupport
