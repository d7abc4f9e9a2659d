// Effect clock, night and dusk weights, day-night tint and hue rotation.
#include <gtest/gtest.h>

#include "itemart/color.h"
#include "itemart/effects.h"

using namespace itemart;

TEST(Clock, DemoHourAndReplacingTheHook) {
  static const struct {
    double t, hour;
  } cases[] = {{0, 10}, {1, 13}, {6, 4}, {8, 10}, {0.5, 11.5}, {4.5, 23.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(HourFunc(c.t), c.hour) << "t=" << c.t;

  hourFn before = HourFunc;
  HourFunc = [](double) { return 14.5; };
  EXPECT_EQ(HourFunc(0), 14.5);
  EXPECT_EQ(HourFunc(1234), 14.5);
  HourFunc = before;
  EXPECT_EQ(HourFunc(0), 10);
}

TEST(Clock, NightAndDuskWeights) {
  static const struct {
    double h, night, dusk;
  } cases[] = {
      {0, 1, 0},       {2, 1, 0},   {4.999, 1, 0},       {5, 1, 0},        {6, 0.5, 1 - 0.5 / 1.5},
      {6.5, 0.25, 1},  {7, 0, 1 - 0.5 / 1.5},            {8, 0, 0},        {12, 0, 0},
      {13, 0, 0},      {18, 0, 0},  {19, 0, 1 - 0.5 / 1.5}, {19.5, 0.25, 1}, {20, 0.5, 1 - 0.5 / 1.5},
      {21, 1, 0},      {23.99, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(nightFactor(c.h), c.night) << c.h;
    EXPECT_DOUBLE_EQ(duskFactor(c.h), c.dusk) << c.h;
  }
  // Continuous over the day: no step between neighbouring minutes.
  for (int m = 1; m < 24 * 60; ++m) {
    double a = (m - 1) / 60.0, b = m / 60.0;
    EXPECT_LE(std::abs(nightFactor(b) - nightFactor(a)), 0.5 / 60 + 1e-9) << b;
    EXPECT_LE(std::abs(duskFactor(b) - duskFactor(a)), 1 / 90.0 + 1e-9) << b;
  }
}

TEST(Clock, DayTintByHour) {
  const uint32_t teal = 0x3FC1BF, white = 0xFFFFFF;
  auto nightOf = [](uint32_t c) { return Mix(Mix(c, 0x000000, 0.35), 0x1A2258, 0.45); };
  const double glow = 0.28 * (1 - 0.5 / 1.5);
  const struct {
    double h;
    uint32_t c, want, byHand;
  } cases[] = {
      // Midday and both edges of the dusk windows: the faint daylight brightening only.
      {12, teal, 0x4BC5C3, Mix(teal, 0xFFFFFF, 0.06)},
      {8, teal, 0x4BC5C3, Mix(teal, 0xFFFFFF, 0.06)},
      {18, teal, 0x4BC5C3, Mix(teal, 0xFFFFFF, 0.06)},
      {12, white, 0xFFFFFF, white},
      // Deep night: the full night tint only.
      {2, teal, 0x286A7D, Mix(teal, nightOf(teal), 0.8)},
      {2, white, 0x85899C, Mix(white, nightOf(white), 0.8)},
      // 20:00: half night first, then the orange glow.
      {20, teal, 0x59968F, Mix(Mix(teal, nightOf(teal), 0.4), 0xFF9A50, glow)},
      {20, white, 0xCDBCB6, Mix(Mix(white, nightOf(white), 0.4), 0xFF9A50, glow)},
      // 7:00: the glow alone, without daylight brightening.
      {7, teal, 0x63BAAA, Mix(teal, 0xFF9A50, glow)},
      {7, white, 0xFFECDE, Mix(white, 0xFF9A50, glow)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dayTint(c.c, c.h), c.want) << std::hex << c.c << " at " << std::dec << c.h;
    EXPECT_EQ(c.want, c.byHand) << std::hex << c.c << " at " << std::dec << c.h;
  }
}

TEST(Clock, HueRotation) {
  for (uint32_t c : {0x000000u, 0xFFFFFFu, 0xFF0000u, 0x3FC1BFu, 0x123456u, 0xFAC83Cu, 0x808080u})
    EXPECT_EQ(applyMat(hueMat(0), c), c) << std::hex << c;
  static const struct {
    double deg;
    uint32_t in, want;
  } cases[] = {
      {120, 0xFF0000, 0x007100},  // red turns toward green
      {90, 0x3FC1BF, 0xBF93FF},
      {-45, 0xFAC83C, 0xFFA788},
      {360, 0x123456, 0x123456},
  };
  for (const auto& c : cases) EXPECT_EQ(applyMat(hueMat(c.deg), c.in), c.want) << c.deg;
  // Grey stays grey under any rotation: each row of the matrix sums to one.
  for (double d : {33.0, 120.0, 250.0}) {
    auto m = hueMat(d);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[3 * r] + m[3 * r + 1] + m[3 * r + 2], 1, 1e-12);
  }
}
