// The walk driver's rules: plain-walk timing, the smooth motion and facing, the ladder and the
// freeze for news, on a fixed clock.
#include "mascot/walkdrive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "walkkit.h"

namespace {

using namespace std::chrono_literals;

const walkClock::time_point t0 = walkClock::time_point(std::chrono::seconds(1'800'000'000));

TEST(PlainWalk, TimingPerSegment) {
  // speed in px/s as sc(walkSpeedPx) gives it
  const struct {
    const char* speed;
    double scale;
    int32_t dx;
    double move;  // seconds of motion before the 0.15 s rest
  } cases[] = {
      {"normal", 1.0, 100, 0.5},    // 100 / 260 = 0.385: the 0.5 s floor holds
      {"fast", 1.5, 520, 0.825},    // v = 630: 0.8254
      {"slow", 1.0, 300, 2.0},      // 300 / 150
      {"normal", 1.0, 0, 0.5},      // a segment that goes nowhere still takes its time
  };
  for (const auto& c : cases) {
    walkGeom g = geom(c.scale);
    walkRun run;
    ASSERT_TRUE(plainWalk(run, {{0, 0}, {c.dx, 0}}, nullptr, g.sc(walkSpeedPx(c.speed)), t0));
    ASSERT_EQ(run.times.size(), 2u);
    EXPECT_DOUBLE_EQ(run.times[0], 0);
    EXPECT_NEAR(run.times[1], c.move + 0.15, 1e-3) << c.speed << " " << c.dx;
    EXPECT_EQ(run.pauses, (std::vector<double>{0, 0.15}));
    EXPECT_TRUE(run.kinds.empty());
  }
}

TEST(PlainWalk, FewerThanTwoPointsChangeNothing) {
  walkRun run;
  bool called = false;
  ASSERT_TRUE(plainWalk(run, {{0, 0}, {50, 0}}, nullptr, 260, t0));
  EXPECT_FALSE(plainWalk(run, {{9, 9}}, [&](int32_t, int32_t) { called = true; }, 260, t0 + 5s));
  EXPECT_FALSE(plainWalk(run, {}, nullptr, 260, t0 + 5s));
  EXPECT_EQ(run.pts.size(), 2u);
  EXPECT_EQ(run.start, t0);
  EXPECT_FALSE(bool(run.done));
  EXPECT_FALSE(called);
}

TEST(PlainWalk, SmoothstepValues) {
  const struct {
    double c, want;
  } cases[] = {{0, 0}, {0.25, 0.15625}, {0.5, 0.5}, {0.75, 0.84375}, {1, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(smoothstep(c.c), c.want) << c.c;
}

TEST(WalkFrame, PositionFacingAndEnd) {
  walkGeom g = geom();
  walkRun plain;
  // 1000 px at 1000 px/s: 1 s of motion, 0.15 s rest; then 300 px straight up
  ASSERT_TRUE(plainWalk(plain, {{0, 500}, {1000, 500}, {1000, 200}}, nullptr, 1000, t0));
  walkRun planned = plain;
  planned.kinds = std::string("\0wk", 3);
  planned.times = {0, 1.15, 2.15};
  planned.pauses = {0, 0.15, 0.15};
  const struct {
    const char* name;
    const walkRun* run;
    double t;
    bool faceBefore;
    bool ended, moving, faceLeft;
    size_t seg;
    int32_t x;  // -1: not checked
  } cases[] = {
      {"plain halfway: smoothed 0.5", &plain, 0.5, true, false, true, false, 1, 500},
      {"plain quarter: smoothed 0.15625", &plain, 0.25, true, false, true, false, 1, 156},
      {"resting at the end of a segment", &plain, 1.1, true, false, false, true, 1, 1000},
      {"plain straight up faces right", &plain, 1.4, true, false, true, false, 2, 1000},
      {"planned vertical keeps facing left", &planned, 1.4, true, false, true, true, 2, 1000},
      {"planned vertical keeps facing right", &planned, 1.4, false, false, true, false, 2, 1000},
      {"exactly the last time ends", &plain, plain.times.back(), false, true, false, false, 2, 1000},
  };
  for (const auto& c : cases) {
    walkFrame f = walkFrameAt(*c.run, c.t, c.faceBefore, g);
    EXPECT_EQ(f.ended, c.ended) << c.name;
    EXPECT_EQ(f.moving, c.moving) << c.name;
    EXPECT_EQ(f.faceLeft, c.faceLeft) << c.name;
    EXPECT_EQ(f.seg, c.seg) << c.name;
    if (c.x >= 0) {
      EXPECT_EQ(f.pos.x, c.x) << c.name;
    }
  }
  // the plain walk hops: |sin(9e)| · 2u above the straight line, never below it
  walkFrame f = walkFrameAt(plain, std::numbers::pi / 18, false, g);
  EXPECT_NEAR(f.pos.y, 500 - 6, 1);
  walkFrame left = walkFrameAt(walkRun{.pts = {{1000, 0}, {0, 0}}, .kinds = {}, .pauses = {0, 0.15}, .times = {0, 1.15}, .start = {}, .done = {}, .pos = {}}, 0.3,
                               false, g);
  EXPECT_TRUE(left.faceLeft);
}

// A planned walk: walk, ladder climb, walk, ladder climb (down), each 1 s moving + 0.5 s rest.
walkRun ladderWalk() {
  walkRun r;
  r.pts = {{0, 600}, {100, 600}, {100, 300}, {400, 300}, {400, 600}};
  r.kinds = std::string("\0wcwc", 5);
  r.pauses = {0, 0.5, 0.5, 0.5, 0.5};
  r.times = {0, 1.5, 3, 4.5, 6};
  return r;
}

TEST(Ladder, TwoClimbsCountedTwiceEachOnce) {
  walkGeom g = geom();
  walkRun run = ladderWalk();
  ladderState st;
  int counted = 0, announced = 0;
  // frames every 50 ms over the whole walk
  for (int k = 0; k * 0.05 < run.times.back(); k++) {
    double t = k * 0.05;
    walkFrame f = walkFrameAt(run, t, false, g);
    ladderStep s = ladderPhaseStep(run, f.seg, !f.moving, st, g, t0 + std::chrono::milliseconds(k * 50));
    counted += s.count;
    announced += s.announce;
    if (run.kinds[f.seg] == 'c') {
      EXPECT_TRUE(s.show) << t;
      EXPECT_EQ(s.climbing, f.moving) << t;
    }
  }
  EXPECT_EQ(counted, 2);
  // the two rests before a climb lie 3 s apart: the line comes at most every 5 s
  EXPECT_EQ(announced, 1);
}

TEST(Ladder, PlacementAndRest) {
  walkGeom g = geom();
  walkRun run = ladderWalk();
  const struct {
    const char* name;
    size_t seg;
    bool moveDone;
    bool show, climbing;
    int32_t cx, top, bottom;
  } cases[] = {
      // upper end at y 300, lower 600: from 300 + 17u to 600 + 19u, centred on the upper x
      {"climbing up", 2, false, true, true, 100 + 37, 300 + 51, 600 + 57},
      {"the rest after the climb keeps the ladder", 2, true, true, false, 137, 351, 657},
      {"resting before a climb fetches the ladder", 1, true, true, false, 137, 351, 657},
      {"walking toward a climb: no ladder yet", 1, false, false, false, 0, 0, 0},
      {"climbing down: centred on the upper point", 4, false, true, true, 400 + 37, 351, 657},
  };
  for (const auto& c : cases) {
    ladderState st;
    ladderStep s = ladderPhaseStep(run, c.seg, c.moveDone, st, g, t0);
    EXPECT_EQ(s.show, c.show) << c.name;
    EXPECT_EQ(s.climbing, c.climbing) << c.name;
    if (c.show) {
      EXPECT_EQ((std::vector<int32_t>{s.cx, s.top, s.bottom}), (std::vector<int32_t>{c.cx, c.top, c.bottom}))
          << c.name;
    }
  }
  ladderState st;
  walkRun plain;
  plain.pts = run.pts;
  EXPECT_FALSE(ladderPhaseStep(plain, 2, false, st, g, t0).show);
}

TEST(NewsPause, FreezeShiftsTheEnd) {
  walkGeom g = geom();
  walkRun run;
  ASSERT_TRUE(plainWalk(run, {{0, 500}, {1000, 500}}, nullptr, 1000, t0));
  run.pos = {400, 500};
  newsPause st;
  int32_t y = 0;
  // 1 s into the walk the sign goes up for 3 s
  newsIn sign{.signUp = true};
  EXPECT_TRUE(newsPauseStep(run, st, sign, t0 + 1s, g.u, y));
  EXPECT_EQ(y, 500);  // a sign shows: no jumping
  EXPECT_TRUE(newsPauseStep(run, st, sign, t0 + 3s, g.u, y));
  EXPECT_FALSE(newsPauseStep(run, st, newsIn{}, t0 + 4s, g.u, y));
  EXPECT_EQ(run.start, t0 + 3s);
  // the position on the route is that of the moment the freeze began
  auto at = [&](walkClock::time_point now) {
    return walkFrameAt(run, std::chrono::duration<double>(now - run.start).count(), false, g).pos.x;
  };
  EXPECT_EQ(at(t0 + 4s), walkFrameAt(run, 1.0, false, g).pos.x);
  EXPECT_FALSE(walkFrameAt(run, std::chrono::duration<double>(t0 + 4s - run.start).count(), false, g).ended);

  // news without a sign: the mascot jumps two units on even 180 ms slices
  const struct {
    int64_t ms;
    int32_t y;
  } jumps[] = {{0, 494}, {179, 494}, {180, 500}, {360, 494}};
  for (const auto& j : jumps) {
    newsPause s2;
    EXPECT_TRUE(newsPauseStep(run, s2, newsIn{.news = true, .unixMs = j.ms}, t0, g.u, y));
    EXPECT_EQ(y, j.y) << j.ms;
  }
  newsPause s3;
  EXPECT_TRUE(newsPauseStep(run, s3, newsIn{.talking = true}, t0, g.u, y));
}

TEST(LadderPixels, UnitThree) {
  std::vector<uint32_t> buf(26 * 40, 0);
  pixView v{buf.data(), 26, 40};
  paintLadderPx(v, 3);
  constexpr uint32_t rail = 0x528CC4, shade = 0x2C5078;
  const struct {
    int32_t x, y;
    uint32_t want;
  } px[] = {
      {2, 0, colorKey}, {3, 0, rail}, {5, 0, rail}, {6, 0, shade}, {7, 0, colorKey},
      {20, 0, rail}, {22, 0, rail}, {23, 0, shade}, {24, 0, colorKey},
      {10, 5, colorKey}, {10, 6, rail}, {10, 8, rail}, {10, 9, shade}, {10, 10, colorKey},
      {10, 18, rail}, {10, 30, rail},  // rungs every 12 px
      {10, 39, colorKey},              // none within u of the bottom (y = 42 would be)
  };
  for (const auto& p : px) EXPECT_EQ(v.at(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST(DrawRows, MirrorPutsTheFirstByteRight) {
  std::vector<uint32_t> buf(3, 0);
  pixView v{buf.data(), 3, 1};
  drawRows(v, 0, 0, 1, {"RB."}, {{'R', 0x0000FF}, {'B', 0xFF0000}}, true);
  EXPECT_EQ(v.at(0, 0), 0u);
  EXPECT_EQ(v.at(1, 0), 0xFF0000u);
  EXPECT_EQ(v.at(2, 0), 0x0000FFu);
}

}  // namespace
