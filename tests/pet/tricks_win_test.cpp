// The tricks: the table, each trick's motion and pose, and the turned mascot drawn through a
// parallelogram blit with its mask.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/config.h"
#include "pet/trickrules.h"
#include "pet/tricks.h"
#include "support/canvas.h"

namespace {

constexpr double pi = std::numbers::pi;

TEST(Tricks, TableAndFallback) {
  for (const char* n : trickNames) EXPECT_STRNE(trickLookup(n).line, "Tadaa!") << n;
  trickDef d = trickLookup("cartwheel");
  EXPECT_EQ(d.dur, 1.6);
  EXPECT_STREQ(d.line, "Tadaa!");
  EXPECT_STREQ(d.icon, "✨");
  EXPECT_EQ(trickLookup("salto").dur, 1.3);
  EXPECT_EQ(easeInOut(-1), 0);
  EXPECT_EQ(easeInOut(2), 1);
  EXPECT_NEAR(easeInOut(0.5), 0.5, 1e-12);
}

TEST(Tricks, PosesAlongTheTrick) {
  const int u = 4;
  struct row {
    const char* name;
    double p;  // progress
    double sx, sy, angle, xScale;
    int legPose, arm, lookX;
    bool happy, eyesShut;
  } rows[] = {
      // The moonwalk glides from +3.5u to -3.5u, facing right, on walking legs, not smiling.
      {"moonwalk", 0, 3.5 * u, 0, 0, 1, 1, 0, 1, false, false},
      {"moonwalk", 1, -3.5 * u, 0, 0, 1, 1, 0, 1, false, false},
      {"heart", 0.5, 0, 0, 0, 1, 3, 1, 0, true, false},
      // Halfway through the salto the mascot is upside down, high up, eyes shut.
      {"salto", 0.5, 0, -7 * u, pi, 1, 3, 0, 0, true, true},
      {"backflip", 0.5, -2 * u, -7 * u, -pi, 1, 3, 0, 0, true, true},
      {"roll", 1, 0, 0, 2 * pi, 1, 3, 0, 0, true, false},
      // The handstand turns over and back.
      {"handstand", 0.2, 0, -u, pi, 1, 3, 0, 0, true, false},
      {"handstand", 1, 0, 0, 0, 1, 3, 0, 0, true, false},
  };
  for (const auto& c : rows) {
    double dur = trickLookup(c.name).dur;
    trickFrame f = trickFrameAt(c.name, c.p * dur, dur, u);
    std::string at = std::string(c.name) + " at " + std::to_string(c.p);
    EXPECT_NEAR(f.sx, c.sx, 1e-9) << at;
    EXPECT_NEAR(f.sy, c.sy, 1e-9) << at;
    EXPECT_NEAR(f.angle, c.angle, 1e-9) << at;
    EXPECT_NEAR(f.xScale, c.xScale, 1e-9) << at;
    EXPECT_EQ(f.legPose, c.legPose) << at;
    EXPECT_EQ(f.arm, c.arm) << at;
    EXPECT_EQ(f.lookX, c.lookX) << at;
    EXPECT_EQ(f.happy, c.happy) << at;
    EXPECT_EQ(f.eyesShut, c.eyesShut) << at;
  }
  // Breakdance squeezes the mascot across, but never below 0.15 of its width.
  double dur = trickLookup("breakdance").dur, least = 1;
  for (double t = 0; t <= dur; t += 0.001) least = std::min(least, std::abs(trickFrameAt("breakdance", t, dur, u).xScale));
  EXPECT_NEAR(least, 0.15, 1e-9);
  // It is upside down where the spinning starts and ends.
  for (double p : {0.15, 0.85}) EXPECT_NEAR(trickFrameAt("breakdance", p * dur, dur, u).angle, pi, 0.2) << p;
}

int countOf(const testsupport::Canvas& cv, COLORREF c) {
  int n = 0;
  for (int y = 0; y < cv.h; y++)
    for (int x = 0; x < cv.w; x++) n += cv.at(x, y) == c;
  return n;
}

TEST(Tricks, TurnedMascotDrawnThroughItsMask) {
  const int u = 4, x = 40, y = 40;
  const COLORREF bg = 0x30A040;
  testsupport::Canvas up(200, 200), down(200, 200);
  up.clear(bg);
  down.clear(bg);
  petFX pose;
  pose.still = true;
  ASSERT_TRUE(drawRotated(up.dc, x, y, u, 3, 0, 0.0001, 1, pose));
  ASSERT_TRUE(drawRotated(down.dc, x, y, u, 3, 0, pi, 1, pose));
  // The colour key never reaches the target: the mask keeps the background around the body.
  EXPECT_EQ(countOf(up, 0xFF00FF), 0);
  EXPECT_EQ(countOf(down, 0xFF00FF), 0);
  int body = up.w * up.h - countOf(up, bg);
  EXPECT_GT(body, 60 * u * u);
  // Turned by half a circle about the body's centre, every pixel of the upright mascot lands on
  // the opposite side of the pivot (give or take a pixel of rounding).
  const int px = x + 15 * u / 2, py = y + 6 * u;
  int same = 0;
  for (int yy = 0; yy < up.h; yy++)
    for (int xx = 0; xx < up.w; xx++) {
      COLORREF c = up.at(xx, yy);
      if (c == bg) continue;
      bool hit = false;
      for (int dy = -1; dy <= 1 && !hit; dy++)
        for (int dx = -1; dx <= 1 && !hit; dx++) {
          int mx = 2 * px - xx - 1 + dx, my = 2 * py - yy - 1 + dy;
          hit = mx >= 0 && my >= 0 && mx < down.w && my < down.h && down.at(mx, my) == c;
        }
      same += hit;
    }
  EXPECT_GT(same, body * 95 / 100);
  // Squeezed to 0.15 of its width the mascot is narrow but still there.
  testsupport::Canvas thin(200, 200);
  thin.clear(bg);
  ASSERT_TRUE(drawRotated(thin.dc, x, y, u, 3, 0, pi, 0.15, pose));
  int narrow = thin.w * thin.h - countOf(thin, bg);
  EXPECT_GT(narrow, 0);
  EXPECT_LT(narrow, body / 3);
}

}  // namespace
