// The toy ball's rules on a made-up panel monitor: how it flies, where the fetch walk goes, and
// when a lost fetch sends the ball back into the panel.
#include "pet/ballrules.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const pxRect area{0, 0, 1920, 1040};

TEST(BallStep, WallsTopsAndFloor) {
  // A 20 px ball under normal gravity, one 33 ms step from a given state; a window top spans
  // x 400..800 at y 600.
  const flightRules r = ballFlightRules(20, 2600);
  const double dt = 0.033, dv = 2600 * dt;
  const flightWorld w{{pxMon{area, area}}, {pxRect{400, 600, 800, 900}}};
  struct row {
    const char* name;
    flyer in;
    double x, y, vx, vy;
    flightStep step;
  } rows[] = {
      // The left wall: put back on it, 65 % of the speed the other way.
      {"left wall", {5, 300, -1000, 0}, 0, 300 + dv * dt, 650, dv, flightStep::flying},
      {"right wall", {1895, 300, 1000, 0}, 1900, 300 + dv * dt, -650, dv, flightStep::flying},
      // The top of the work area.
      {"ceiling", {900, 5, 0, -1000}, 900, 0, 0, -0.65 * (-1000 + dv), flightStep::flying},
      // Falling fast onto the window top: bounces off it.
      {"window top, fast", {590, 570, 0, 1000}, 590, 580, 0, -0.65 * (1000 + dv), flightStep::flying},
      // Slowly onto the window top: stays and, not rolling, rests at once.
      {"window top, slow", {590, 579, 0, 100}, 590, 580, 0, 0, flightStep::rested},
      // The centre beside the window: it falls past its top.
      {"beside the window", {800, 579, 0, 100}, 800, 579 + (100 + dv) * dt, 0, 100 + dv, flightStep::flying},
      // Let go without a swing: it drops straight down.
      {"dropped", {300, 200, 0, 0}, 300, 200 + dv * dt, 0, dv, flightStep::flying},
      // Rolling on the floor slows by 0.05^dt and stops below 30 px/s.
      {"rolling", {300, 1020, 200, 0}, 300 + 200 * dt, 1020, 200 * std::pow(0.05, dt), 0, flightStep::flying},
      {"rolls out", {300, 1020, 31, 0}, 300 + 31 * dt, 1020, 0, 0, flightStep::rested},
  };
  for (const auto& c : rows) {
    flyer f = c.in;
    EXPECT_EQ(stepFlight(f, w, r, dt), c.step) << c.name;
    EXPECT_NEAR(f.x, c.x, 1e-6) << c.name;
    EXPECT_NEAR(f.y, c.y, 1e-6) << c.name;
    EXPECT_NEAR(f.vx, c.vx, 1e-6) << c.name;
    EXPECT_NEAR(f.vy, c.vy, 1e-6) << c.name;
  }
}

TEST(BallStep, AnyThrowRestsOnThePanelMonitor) {
  // Thrown at the clamp in every direction, from every corner, with window tops in the way: the
  // ball comes to rest inside the work area within a bounded number of frames.
  const flightRules r = ballFlightRules(20, 2600 * 0.3);
  const flightWorld w{{pxMon{area, area}}, {pxRect{100, 300, 700, 800}, pxRect{600, 500, 1500, 900}}};
  for (double vx : {-4500.0, -800.0, 0.0, 800.0, 4500.0})
    for (double vy : {-4500.0, 0.0, 4500.0})
      for (flyer start : {flyer{0, 0}, flyer{1900, 0}, flyer{0, 1020}, flyer{1900, 1020}, flyer{950, 400}}) {
        flyer f = start;
        f.vx = vx;
        f.vy = vy;
        flightStep s = flightStep::flying;
        int i = 0;
        for (; i < 5000 && s == flightStep::flying; i++) s = stepFlight(f, w, r, 0.033);
        EXPECT_EQ(s, flightStep::rested) << vx << "," << vy << " from " << start.x << "," << start.y;
        EXPECT_GE(f.x, 0);
        EXPECT_LE(f.x, 1920 - 20);
        EXPECT_GE(f.y, 0);
        EXPECT_LE(f.y, 1040 - 20);
      }
}

TEST(BallFetch, SpotPutsTheFeetLevelWithTheBall) {
  // Unit 3: the walker's feet are 20 units below its top; it stands 6 units left of the ball.
  pxPoint p = fetchSpot(500.7, 1020.2, 20, 3);
  EXPECT_EQ(p.x, 500 - 18);
  EXPECT_EQ(p.y, 1020 + 20 - 60);
}

TEST(BallFetch, LostWhenItsWalkIsGone) {
  const steadyTime t0 = steadyTime{} + 100s, t1 = t0 + 3s;
  struct row {
    const char* name;
    ballPhase ball;
    mascotActivity activity;
    steadyTime walkStart;
    bool lost;
  } rows[] = {
      {"lying, fetch walk runs", ballPhase::lying, mascotActivity::walking, t0, false},
      {"carried home", ballPhase::carried, mascotActivity::walking, t0, false},
      // The walk was broken off (a grab, a throw) or ended without its arrival.
      {"lying, mascot grabbed", ballPhase::lying, mascotActivity::grabbed, t0, true},
      {"carried, mascot home", ballPhase::carried, mascotActivity::home, t0, true},
      {"lying, mascot flying", ballPhase::lying, mascotActivity::flying, t0, true},
      // Another walk replaced the fetch: nobody comes for the ball.
      {"lying, another walk", ballPhase::lying, mascotActivity::walking, t1, true},
      {"carried, another walk", ballPhase::carried, mascotActivity::walking, t1, true},
      // A ball that is in the panel, held or still flying belongs to no walk.
      {"in the panel", ballPhase::inPanel, mascotActivity::home, t1, false},
      {"held", ballPhase::held, mascotActivity::home, t1, false},
      {"flying", ballPhase::flying, mascotActivity::walking, t1, false},
  };
  for (const auto& c : rows) {
    mascotRecord m;
    m.ball = c.ball;
    m.activity = c.activity;
    m.walk.start = c.walkStart;
    EXPECT_EQ(fetchLost(m, t0), c.lost) << c.name;
  }
}

}  // namespace
