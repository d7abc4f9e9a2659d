// Shared by the tests of the mascot's pure walk rules: the geometry and a scripted random source.
#pragma once
#include <gtest/gtest.h>

#include <deque>

#include "mascot/physwalk.h"

// Unit 3 (walker 75 x 66) at the given display scale.
inline walkGeom geom(double scale = 1.0, int32_t u = 3) {
  walkGeom g;
  g.u = u;
  g.walkerW = 25 * u;
  g.walkerH = 22 * u;
  g.sc = [scale](int64_t n) { return int32_t(double(n) * scale + 0.5); };
  return g;
}

// A monitor with a taskbar of the given height at its bottom.
inline pxMon mon(int32_t l, int32_t t, int32_t r, int32_t b, int32_t taskbar = 40) {
  return pxMon{pxRect{l, t, r, b}, pxRect{l, t, r, b - taskbar}};
}

// A scripted random source: hands out the listed values in order; once they are used up every
// draw takes its largest value (so a stroll step strolls and rests 0.25 s). A listed value
// outside [0, n) fails the test.
struct script {
  std::deque<int64_t> ints;
  std::deque<double> units;
  size_t drawn = 0;
  walkRand rand() {
    walkRand r;
    r.intn = [this](int64_t n) -> int64_t {
      drawn++;
      if (ints.empty()) return n - 1;
      int64_t v = ints.front();
      ints.pop_front();
      EXPECT_TRUE(v >= 0 && v < n) << "scripted " << v << " for Intn(" << n << ")";
      return v;
    };
    r.unit = [this]() -> double {
      if (units.empty()) return 0.5;
      double v = units.front();
      units.pop_front();
      return v;
    };
    return r;
  }
};
