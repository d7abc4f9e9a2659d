// The flight of the thrown mascot and of the ball on made-up desktops.
// Pure: no window is opened (the same file runs in the host build with sanitizers).
#include "pet/flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

using namespace std::chrono_literals;

pxMon mon(int32_t l, int32_t t, int32_t r, int32_t b, int32_t taskbar = 40) {
  return pxMon{pxRect{l, t, r, b}, pxRect{l, t, r, b - taskbar}};
}

// The mascot at unit 3 and 100 % scaling with the default settings.
flightRules mascot(double gravity = 1, double e = 0.55) {
  flightRules r;
  r.w = 75;
  r.h = 66;
  r.foot = 3;
  r.g = 2600 * gravity;
  r.e = e;
  return r;
}

flightRules ball() {
  flightRules r;
  r.w = r.h = 20;
  r.g = 2600;
  r.e = 0.65;
  r.bounceMin = 300;
  r.friction = 0.05;
  r.restSpeed = 30;
  return r;
}

// Steps at 33 ms until the flyer rests or leaves; the number of steps taken.
int flyOut(flyer& f, const flightWorld& w, const flightRules& r, flightStep& end, const flightHooks& h = {},
           int maxSteps = 20000) {
  for (int i = 0; i < maxSteps; i++) {
    end = stepFlight(f, w, r, 0.033, h);
    if (end != flightStep::flying) return i + 1;
  }
  end = flightStep::flying;
  return maxSteps;
}

TEST(ReleaseVelocity, FromTheRecentSamples) {
  auto t0 = flightClock::time_point{} + 1000s;
  struct row {
    const char* name;
    std::vector<std::pair<double, int>> xs;  // x at ms after t0
    int nowMs;
    double want;
  } rows[] = {
      {"one sample", {{0, 0}}, 10, 0},
      {"steady 1000 px/s over five frames", {{0, 0}, {33, 33}, {66, 66}, {99, 99}}, 100, 1000},
      // Samples older than 120 ms before the release do not count: the throw is the last flick.
      {"an old sample is left out", {{0, 0}, {0, 200}, {30, 230}, {60, 260}}, 265, 1000},
      // Held still, then let go: nothing recent moved.
      {"held still", {{500, 0}, {500, 40}, {500, 80}, {500, 120}}, 130, 0},
      // Only the newest is recent: no span to measure.
      {"all but the newest too old", {{0, 0}, {100, 500}}, 510, 0},
      // Ten samples: the ring keeps six, the oldest of them still inside the window.
      {"ring of six", {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}, {60, 60}, {70, 70}, {80, 80}, {90, 90}},
       95, 1000},
      {"a span of 10 ms is too short", {{0, 0}, {50, 10}}, 12, 0},
  };
  for (const auto& c : rows) {
    sampleRing r;
    for (auto [x, ms] : c.xs) r.add(x, 2 * x, t0 + std::chrono::milliseconds(ms));
    vel2 v = releaseVelocity(r, t0 + std::chrono::milliseconds(c.nowMs));
    EXPECT_NEAR(v.x, c.want, 1e-6) << c.name;
    EXPECT_NEAR(v.y, 2 * c.want, 1e-6) << c.name;
  }
}

TEST(ReleaseVelocity, LetGoFromTheInputAsItCame) {
  auto t0 = flightClock::time_point{} + 1000s;
  struct row {
    const char* name;
    std::vector<std::pair<double, int>> xs;  // x at ms after t0, in the order the input came; the last is the let-go
    double want;
  } rows[] = {
      {"steady 1000 px/s", {{0, 0}, {33, 33}, {66, 66}, {99, 99}}, 1000},
      // Wine hands a program moves back where the pointer was put, stamped when it took them:
      // later than the let-go, they are no part of the swing.
      {"moves stamped after the let-go", {{0, 0}, {33, 33}, {33, 400}, {66, 66}, {66, 410}, {99, 420}, {99, 99}}, 1000},
      {"input out of order", {{0, 0}, {66, 66}, {33, 33}, {99, 99}}, 1000},
      // A busy program gets the swing as one move just before the button-up: the speed since the
      // press.
      {"moves merged into one", {{0, 0}, {200, 199}, {200, 200}}, 1000},
      {"merged after a slow drag", {{0, 0}, {600, 599}, {600, 600}}, 0},
      {"nothing before the let-go but the press", {{0, 0}, {300, 500}, {300, 40}}, 7500},
      {"only the let-go", {{0, 0}}, 0},
  };
  for (const auto& c : rows) {
    std::vector<motionSample> in;
    for (auto [x, ms] : c.xs) in.push_back(motionSample{x, 2 * x, t0 + std::chrono::milliseconds(ms)});
    vel2 v = letGoVelocity(in, in.back().t);
    EXPECT_NEAR(v.x, c.want, 1e-6) << c.name;
    EXPECT_NEAR(v.y, 2 * c.want, 1e-6) << c.name;
  }
}

TEST(ReleaseVelocity, HeldSwingMeasuresAgainstTheNewestSample) {
  auto t0 = flightClock::time_point{} + 1000s;
  sampleRing r;
  r.add(0, 0, t0);
  r.add(50, 0, t0 + 50ms);
  r.add(100, 0, t0 + 100ms);
  // Long after the last move the release sees nothing recent, the swing still the last motion.
  EXPECT_EQ(releaseVelocity(r, t0 + 2s).x, 0);
  EXPECT_NEAR(heldVelocity(r).x, 1000, 1e-6);
  EXPECT_NEAR(clampVel(vel2{9000, -9000}, 4000).x, 4000, 0);
  EXPECT_NEAR(clampVel(vel2{9000, -9000}, 4000).y, -4000, 0);
}

TEST(FlightSettings, GravityAndBounce) {
  struct row {
    const char* value;
    double gravity, bounce;
  } rows[] = {{"moon", 0.3, 0.55}, {"normal", 1, 0.55}, {"heavy", 1.8, 0.55}, {"low", 1, 0.3},
              {"super", 1, 0.85}, {"", 1, 0.55},        {"Moon", 1, 0.55}};
  for (const auto& c : rows) {
    EXPECT_EQ(gravityFactor(c.value), c.gravity) << c.value;
    EXPECT_EQ(bounceRestitution(c.value), c.bounce) << c.value;
  }
}

TEST(Flight, MoonGravityFallsAt780) {
  flightWorld w{{mon(0, 0, 1920, 1080)}, {}};
  flyer f{500, 100, 0, 0};
  EXPECT_EQ(stepFlight(f, w, mascot(gravityFactor("moon")), 0.05), flightStep::flying);
  EXPECT_NEAR(f.vy, 780 * 0.05, 1e-9);
  EXPECT_NEAR(f.y, 100 + 780 * 0.05 * 0.05, 1e-9);
}

TEST(Flight, FloorBouncesOnlyAbove500) {
  struct row {
    const char* name;
    double vy;
    bool bounces;
  } rows[] = {{"400 px/s with super bounce", 400, false}, {"just under 500", 499 - 2600 * 0.033, false},
              {"900 px/s", 900, true}};
  for (const auto& c : rows) {
    flightWorld w{{mon(0, 0, 1920, 1080)}, {}};
    // Just above the floor (work bottom 1040, walker 66 high) so this step touches it.
    flyer f{500, 1040 - 66 - 1, 0, c.vy};
    stepFlight(f, w, mascot(1, 0.85), 0.033);
    EXPECT_EQ(f.y, 1040 - 66) << c.name;
    EXPECT_EQ(f.bounces, c.bounces ? 1 : 0) << c.name;
    if (c.bounces)
      EXPECT_LT(f.vy, 0) << c.name;
    else
      EXPECT_EQ(f.vy, 0) << c.name;
  }
}

TEST(Flight, RollsOutAndRests) {
  flightWorld w{{mon(0, 0, 1920, 1080)}, {}};
  flyer f{500, 1040 - 66, 300, 0};
  flightStep end;
  flyOut(f, w, mascot(), end);
  EXPECT_EQ(end, flightStep::rested);
  EXPECT_EQ(f.vx, 0);
  EXPECT_EQ(f.y, 1040 - 66);
  EXPECT_GT(f.x, 500);
}

TEST(Flight, WallsBounceAndNeighboursLetThrough) {
  flightWorld one{{mon(0, 0, 1920, 1080)}, {}};
  flyer f{1920 - 80, 500, 2000, 0};
  stepFlight(f, one, mascot(), 0.033);
  EXPECT_EQ(f.x, 1920 - 75);
  EXPECT_NEAR(f.vx, -2000 * 0.55, 1e-9);
  EXPECT_EQ(f.bounces, 1);

  // A monitor to the right: the mascot flies on to it, and then its walls apply.
  flightWorld two{{mon(0, 0, 1920, 1080), mon(1920, 0, 3840, 1080)}, {}};
  flyer g{1920 - 80, 500, 2000, 0};
  stepFlight(g, two, mascot(), 0.033);
  EXPECT_GT(g.x, 1920 - 75);
  EXPECT_EQ(g.bounces, 0);
  flightStep end;
  flyOut(g, two, mascot(), end);
  EXPECT_EQ(end, flightStep::rested);
  EXPECT_GE(g.x + 37, 1920);

  // The ceiling bounces unless a monitor lies above.
  flyer up{500, 2, 0, -1000};
  stepFlight(up, one, mascot(), 0.033);
  EXPECT_EQ(up.y, 0);
  EXPECT_GT(up.vy, 0);
}

TEST(Flight, LandsOnAWindowTop) {
  // A window whose top is at 600: the feet (3 px above the walker's bottom) come to rest there.
  flightWorld w{{mon(0, 0, 1920, 1080)}, {pxRect{300, 600, 900, 900}}};
  flyer f{500, 600 - 66 + 3 - 5, 0, 300};
  flightStep end;
  flyOut(f, w, mascot(), end);
  EXPECT_EQ(end, flightStep::rested);
  EXPECT_EQ(f.y, 600 - 66 + 3);
  // Beside the window it falls on to the floor.
  flyer g{1000, 600 - 66 + 3 - 5, 0, 300};
  flyOut(g, w, mascot(), end);
  EXPECT_EQ(g.y, 1040 - 66);
  // Rising through a window top does not land on it.
  flyer h{500, 600 - 66 + 3 + 20, 0, -900};
  stepFlight(h, w, mascot(), 0.033);
  EXPECT_LT(h.y, 600 - 66 + 3 + 20);
}

TEST(Flight, HandOffPastTheOuterEdge) {
  struct row {
    const char* name;
    std::vector<pxMon> mons;
    double x, vx;
    bool tried, toLeft;
  } rows[] = {
      {"left at 1200 px/s", {mon(0, 0, 1920, 1080)}, 5, -1200, true, true},
      {"left at 1000 px/s bounces", {mon(0, 0, 1920, 1080)}, 5, -1000, false, false},
      {"right at 1200 px/s", {mon(0, 0, 1920, 1080)}, 1920 - 80, 1200, true, false},
      {"a monitor beyond: no hand-off", {mon(0, 0, 1920, 1080), mon(-1920, 0, 0, 1080)}, 5, -3000, false, false},
  };
  for (const auto& c : rows) {
    flightWorld w{c.mons, {}};
    int tries = 0;
    bool gotLeft = false;
    flightHooks h;
    h.handOff = [&](bool toLeft, const flyer&) {
      tries++;
      gotLeft = toLeft;
      return true;
    };
    flyer f{c.x, 400, c.vx, 0};
    flightStep s = stepFlight(f, w, mascot(), 0.033, h);
    EXPECT_EQ(tries, c.tried ? 1 : 0) << c.name;
    EXPECT_EQ(s == flightStep::away, c.tried) << c.name;
    if (c.tried) {
      EXPECT_EQ(gotLeft, c.toLeft) << c.name;
    }
  }
  // A refused hand-off bounces like any wall.
  flightWorld w{{mon(0, 0, 1920, 1080)}, {}};
  flightHooks no;
  no.handOff = [](bool, const flyer&) { return false; };
  flyer f{5, 400, -2000, 0};
  EXPECT_EQ(stepFlight(f, w, mascot(), 0.033, no), flightStep::flying);
  EXPECT_EQ(f.x, 0);
  EXPECT_GT(f.vx, 0);
}

TEST(Flight, FallingOntoTheBinEndsTheFlight) {
  flightWorld w{{mon(0, 0, 1920, 1080)}, {}};
  flightHooks h;
  h.intoBin = [](const flyer& f) { return f.y > 300; };
  flyer up{500, 400, 0, -2000};
  EXPECT_EQ(stepFlight(up, w, mascot(), 0.033, h), flightStep::flying);  // rising: not yet
  flyer down{500, 400, 0, 100};
  EXPECT_EQ(stepFlight(down, w, mascot(), 0.033, h), flightStep::bin);
}

TEST(Flight, ThrowAchievement) {
  pxMon m = mon(0, 0, 1920, 1080);
  EXPECT_TRUE(throwAchieved(3, 100, 150, m));
  EXPECT_FALSE(throwAchieved(2, 100, 150, m));
  EXPECT_TRUE(throwAchieved(0, 100, 100 + 961, m));
  EXPECT_FALSE(throwAchieved(0, 100, 100 + 960, m));

  // A hard throw into a corner bounces at least three times before it rests.
  flightWorld w{{m}, {}};
  flyer f{900, 300, 4000, 1500};
  flightStep end;
  flyOut(f, w, mascot(), end);
  EXPECT_EQ(end, flightStep::rested);
  EXPECT_GE(f.bounces, 3);
}

TEST(Ball, StaysOnThePanelMonitorAndRests) {
  // The ball's world is the panel monitor's work area alone: thrown towards the other monitor it
  // bounces back at the edge.
  pxRect area{0, 0, 1920, 1040};
  flightWorld w{{pxMon{area, area}}, {}};
  flyer b{1800, 500, 4500, -500};
  flightStep end;
  int steps = flyOut(b, w, ball(), end);
  EXPECT_EQ(end, flightStep::rested) << steps;
  EXPECT_LE(b.x, 1920 - 20);
  EXPECT_GE(b.x, 0);
  EXPECT_EQ(b.y, 1040 - 20);
}

TEST(Ball, BouncesAbove300AndKeeps65Percent) {
  pxRect area{0, 0, 1920, 1040};
  flightWorld w{{pxMon{area, area}}, {}};
  struct row {
    double vy;
    bool bounces;
  } rows[] = {{300 - 2600 * 0.033, false}, {800, true}};
  for (const auto& c : rows) {
    flyer b{500, 1040 - 20 - 1, 0, c.vy};
    stepFlight(b, w, ball(), 0.033);
    double want = c.bounces ? -0.65 * (800 + 2600 * 0.033) : 0;
    EXPECT_NEAR(b.vy, want, 1e-9) << c.vy;
  }
}

TEST(Flight, KeepOnMonitorsPutsALostMascotOnAFloor) {
  std::vector<pxMon> mons{mon(0, 0, 1920, 1080), mon(1920, 200, 3200, 1224)};
  flyer on{500, 1040 - 66};
  EXPECT_FALSE(keepOnMonitors(on, mons, mascot()));
  // Left on a monitor that was taken away: the nearest one's floor.
  flyer off{5000, 300};
  EXPECT_TRUE(keepOnMonitors(off, mons, mascot()));
  EXPECT_EQ(off.x, 3200 - 75);
  EXPECT_EQ(off.y, 1184 - 66);
}

// Whatever the throw and the layout, the mascot comes to rest on a floor or a window top of a
// monitor it can be seen on.
TEST(Flight, NeverLostSweep) {
  std::mt19937_64 rng(20261215);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int a, int b) { return int(std::uniform_int_distribution<int>(a, b)(rng)); };
  int rested = 0;
  for (int trial = 0; trial < 4000; trial++) {
    // A random layout: monitors added beside, above or below an earlier one, at random offsets
    // (touching, or with a gap), of random sizes; in some layouts they overlap.
    std::vector<pxMon> mons;
    int n = pick(1, 4);
    bool mirrored = pick(0, 3) == 0;  // a setup whose monitors overlap
    for (int i = 0; i < n; i++) {
      int32_t w = pick(320, 5120), h = pick(240, 2880), tb = pick(0, 1) ? pick(0, 80) : 0;
      if (mons.empty()) {
        mons.push_back(mon(0, 0, w, h, tb));
        continue;
      }
      const pxRect& o = mons[size_t(pick(0, int(mons.size()) - 1))].full;
      int32_t gap = pick(0, 3) == 0 ? pick(1, 200) : 0, l = 0, t = 0;
      switch (pick(0, 3)) {
        case 0: l = o.right + gap; t = o.top + pick(-h + 50, o.bottom - o.top - 50); break;
        case 1: l = o.left - w - gap; t = o.top + pick(-h + 50, o.bottom - o.top - 50); break;
        case 2: t = o.bottom + gap; l = o.left + pick(-w + 50, o.right - o.left - 50); break;
        default: t = o.top - h - gap; l = o.left + pick(-w + 50, o.right - o.left - 50); break;
      }
      bool overlaps = false;
      for (const auto& m : mons)
        overlaps |= l < m.full.right && m.full.left < l + w && t < m.full.bottom && m.full.top < t + h;
      if (!overlaps || mirrored) mons.push_back(mon(l, t, l + w, t + h, tb));
    }
    int u = pick(2, 6);
    flightRules r = mascot(gravityFactor(pick(0, 2) == 0 ? "moon" : pick(0, 1) ? "heavy" : "normal"),
                           bounceRestitution(pick(0, 2) == 0 ? "super" : pick(0, 1) ? "low" : "normal"));
    r.w = 25 * u;
    r.h = 22 * u;
    r.foot = u;
    flightWorld world{mons, {}};
    for (int k = pick(0, 5); k > 0; k--) {
      const pxRect& a = mons[size_t(pick(0, int(mons.size()) - 1))].work;
      int32_t l = pick(a.left - 200, a.right - 100), t = pick(a.top, a.bottom - 10);
      world.ledges.push_back(pxRect{l, t, l + pick(100, 1500), t + pick(50, 800)});
    }
    // Thrown from where the cursor can be: somewhere on a monitor.
    const pxRect& s = mons[size_t(pick(0, int(mons.size()) - 1))].full;
    double cx = uni(s.left, s.right - 1), cy = uni(s.top, s.bottom - 1);
    flyer f{cx - r.w / 2, cy - 9 * u, uni(-4000, 4000), uni(-4000, 4000)};
    flightStep end = flightStep::flying;
    for (int i = 0; i < 20000 && end == flightStep::flying; i++) {
      end = stepFlight(f, world, r, uni(0.001, 0.05));
      // A monitor unplugged mid-flight: the flight goes on over the rest.
      if (i == 10 && world.mons.size() > 1 && pick(0, 9) == 0) world.mons.erase(world.mons.begin() + pick(0, int(world.mons.size()) - 1));
    }
    std::ostringstream why;
    why << "trial " << trial << " at " << f.x << "," << f.y << " v " << f.vx << "," << f.vy;
    ASSERT_EQ(end, flightStep::rested) << why.str();
    rested++;
    int64_t mx = int64_t(std::trunc(f.x)) + r.w / 2, my = int64_t(std::trunc(f.y)) + r.h / 2;
    bool seen = false;
    for (const auto& m : world.mons)
      seen |= mx >= m.full.left - 3 && mx < m.full.right + 3 && my >= m.full.top - 3 && my < m.full.bottom + 3;
    ASSERT_TRUE(seen) << why.str();
    bool onFloor = false;
    for (const auto& m : world.mons)
      onFloor |= f.y == m.work.bottom - r.h && mx >= m.work.left - r.w / 2 && mx < m.work.right + r.w / 2;
    for (const auto& l : world.ledges) onFloor |= f.y == l.top - r.h + r.foot;
    ASSERT_TRUE(onFloor) << why.str();
  }
  EXPECT_EQ(rested, 4000);
}

}  // namespace
