// A scripted random source for the walk and pet rules: hands out the listed values in order;
// once they are used up every draw takes its largest value (so a stroll step strolls and rests
// 0.25 s). A listed value outside [0, n) fails the test.
#pragma once
#include <gtest/gtest.h>

#include <deque>

#include "mascot/physwalk.h"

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
