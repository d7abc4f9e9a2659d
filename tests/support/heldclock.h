// The program's clocks held still for a scope: steadyNow and wallNow answer only what the test
// sets, so a test that reads them sees exactly the instants the code under test saw.
#pragma once
#include <atomic>
#include <chrono>

#include "base/clock.h"

namespace testsupport {

class heldClock {
 public:
  // By default both stop where they stand: the instants a test leaves behind in the program's
  // state (a hop, a line's end) then lie as near the real clock as they would without it.
  explicit heldClock(steadyTime steady = steadyNow(), wallTime wall = wallNow());
  ~heldClock();  // the system's clocks again
  heldClock(const heldClock&) = delete;
  heldClock& operator=(const heldClock&) = delete;

  steadyTime steady() const { return steadyTime{steadyTime::duration{steady_.load()}}; }
  wallTime wall() const { return wallTime{wallTime::duration{wall_.load()}}; }
  // Time passes: both clocks move on.
  void advance(std::chrono::nanoseconds d);
  // Either clock put at an instant of the test's choosing (the wall clock: the system time set).
  void setSteady(steadyTime t) { steady_ = t.time_since_epoch().count(); }
  void setWall(wallTime t) { wall_ = t.time_since_epoch().count(); }

 private:
  // Read from whatever thread asks the program's clocks.
  std::atomic<steadyTime::rep> steady_;
  std::atomic<wallTime::rep> wall_;
};

}  // namespace testsupport
