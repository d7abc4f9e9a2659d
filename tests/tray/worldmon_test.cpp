// Monitor geometry on synthetic monitor lists.
#include <gtest/gtest.h>

#include <deque>

#include "win/win32.h"
#include "mascot/worldmon.h"

namespace {

// Builds a monitor whose work area is the full rectangle minus a strip of taskbar pixels at the
// bottom. For example, mon(0, 0, 1920, 1080) has a work bottom of 1040, and a taskbar of 0 makes
// the work area equal the full one.
monRect mon(int l, int t, int r, int b, int taskbar = 40) {
  return monRect{RECT{l, t, r, b}, RECT{l, t, r, b - taskbar}};
}

// Compares all four edges field by field, because RECT has no equality operator of its own.
bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Two 1920x1080 monitors that meet at x 1920, with the left one listed first. Several tests below
// use this list.
const std::vector<monRect> sideBySide = {mon(0, 0, 1920, 1080), mon(1920, 0, 3840, 1080)};

}  // namespace

// The cases show that containment is half-open: the left and top edges belong to a monitor, the
// right and bottom edges do not, so x 1920 lands on the second. A point outside every monitor goes
// to the nearest one. At (-300, 50) the negative monitor is 50 rows away (its top is 100) and the
// primary is 300 columns away, so the negative one wins. At (-10, 50) the primary is 10 away and
// wins.
TEST(WorldMon, MonAtPicksContainingOrNearest) {
  const std::vector<monRect> one = {mon(0, 0, 1920, 1080)};
  // a monitor left of the primary, with negative coordinates, listed second
  const std::vector<monRect> negLeft = {mon(0, 0, 1920, 1080), mon(-1280, 100, 0, 1124)};
  struct {
    const char* name;
    const std::vector<monRect>* mons;
    int x, y;
    int wantIndex;
  } cases[] = {
      {"single inside", &one, 500, 500, 0},
      {"single far away", &one, -5000, 99999, 0},
      {"left edge is inside", &sideBySide, 0, 0, 0},
      {"x 1920 belongs to the second", &sideBySide, 1920, 10, 1},
      {"x 1919 belongs to the first", &sideBySide, 1919, 10, 0},
      {"right of everything: nearest is second", &sideBySide, 4000, 500, 1},
      {"below both at x 1000: first", &sideBySide, 1000, 2000, 0},
      {"exactly on bottom edge: distance 0, first wins", &sideBySide, 1920, 1080, 0},
      {"negative coordinates", &negLeft, -10, 500, 1},
      {"far left above the negative one: it is nearer", &negLeft, -300, 50, 1},
      {"just left of the primary's top: primary is nearer", &negLeft, -10, 50, 0},
  };
  // Matches on the full rectangle, since monAt returns a monRect by value and there is no equality
  // for it.
  for (const auto& c : cases) {
    monRect got = monAt(*c.mons, c.x, c.y);
    EXPECT_TRUE(same(got.full, (*c.mons)[c.wantIndex].full)) << c.name;
  }
}

// An empty list gives a zeroed rectangle instead of an exception or a crash.
TEST(WorldMon, MonAtOnEmptyListDoesNotFail) {
  monRect got = monAt({}, 10, 10);
  EXPECT_TRUE(same(got.full, RECT{}));
}

// The bounds come from work areas, not full rectangles. Left -1280 and top -200 come from the
// taskbar-less second monitor, right 4480 from the third, and bottom 1700 from the third's 1740
// minus its 40-pixel taskbar.
TEST(WorldMon, WorldBoundsSpansAllWorkAreas) {
  std::vector<monRect> mons = {mon(0, 0, 1920, 1080), mon(-1280, -200, 0, 824, 0), mon(1920, 300, 4480, 1740)};
  RECT b = worldBounds(mons);
  EXPECT_TRUE(same(b, RECT{-1280, -200, 4480, 1700}));
  EXPECT_TRUE(same(worldBounds({mon(0, 0, 800, 600)}), RECT{0, 0, 800, 560}));
}

// For the named side, an edge gap of up to 3 pixels or an overlap of 3 still counts as touching,
// and a gap of 4 does not. pos must fall inside the other monitor's span along that edge, top or
// left inclusive and bottom or right exclusive: 200 hits, 199 and 1080 miss. Only "l", "r", "t"
// and "b" are sides.
TEST(WorldMon, NeighbourSidesAndTolerance) {
  monRect a = mon(0, 0, 1920, 1080);
  struct {
    const char* name;
    monRect other;
    const char* side;
    int pos;
    bool want;
  } cases[] = {
      {"r gap 2", mon(1922, 0, 3842, 1080), "r", 500, true},
      {"r gap 3", mon(1923, 0, 3843, 1080), "r", 500, true},
      {"r gap 4", mon(1924, 0, 3844, 1080), "r", 500, false},
      {"r overlap 3", mon(1917, 0, 3837, 1080), "r", 500, true},
      {"r pos at other's bottom", mon(1920, 0, 3840, 1080), "r", 1080, false},
      {"r pos at other's top", mon(1920, 200, 3840, 1280), "r", 200, true},
      {"r pos above other's top", mon(1920, 200, 3840, 1280), "r", 199, false},
      {"l", mon(-1280, 0, 0, 1024), "l", 10, true},
      {"l asked as r", mon(-1280, 0, 0, 1024), "r", 10, false},
      {"t", mon(0, -1080, 1920, 0), "t", 100, true},
      {"t pos at other's right", mon(0, -1080, 1920, 0), "t", 1920, false},
      {"b", mon(500, 1080, 2420, 2160), "b", 500, true},
      {"b pos left of other", mon(500, 1080, 2420, 2160), "b", 499, false},
      {"unknown side", mon(1920, 0, 3840, 1080), "x", 500, false},
      {"empty side", mon(1920, 0, 3840, 1080), "", 500, false},
  };
  // The current monitor a is in the list too, so neighbour must skip it to find the other one.
  for (const auto& c : cases) {
    std::vector<monRect> mons = {a, c.other};
    EXPECT_EQ(neighbour(mons, a, c.side, c.pos), c.want) << c.name;
  }
}

TEST(WorldMon, NeighbourSkipsTheCurrentMonitorItself) {
  // A monitor as wide as 0 can touch itself; equal full rectangles are skipped.
  monRect z = mon(0, 0, 2, 100, 0);
  // With only itself in the list, neither function reports a neighbour, even though its own edges
  // are within the touching tolerance of each other.
  EXPECT_FALSE(neighbour({z}, z, "r", 10));
  EXPECT_FALSE(neighbourAny({z}, "r", z).second);
}

// neighbourAny looks only sideways: "t" and "b" never match. A hit also needs at least one row of
// vertical overlap. It returns the first fitting monitor in list order, so in the "two" case the
// 1922 monitor beats the later one at 1920. A miss returns a zeroed monRect with false.
TEST(WorldMon, NeighbourAnyNeedsVerticalOverlap) {
  monRect a = mon(0, 0, 1920, 1080);
  struct {
    const char* name;
    std::vector<monRect> others;
    const char* side;
    bool want;
    int wantLeft;
  } cases[] = {
      {"right touching", {mon(1920, 0, 3840, 1080)}, "r", true, 1920},
      {"right but entirely below", {mon(1920, 1080, 3840, 2160)}, "r", false, 0},
      {"right overlapping one row", {mon(1920, 1079, 3840, 2160)}, "r", true, 1920},
      {"left", {mon(-1280, 500, 2, 1524)}, "l", true, -1280},
      {"first fitting of two", {mon(1921, 2000, 3000, 3000), mon(1922, 0, 3000, 500), mon(1920, 0, 2000, 10)}, "r", true, 1922},
      {"top never", {mon(0, -1080, 1920, 0)}, "t", false, 0},
      {"bottom never", {mon(0, 1080, 1920, 2160)}, "b", false, 0},
  };
  for (const auto& c : cases) {
    // a goes first so that each case also checks that the current monitor itself is passed over.
    std::vector<monRect> mons = {a};
    mons.insert(mons.end(), c.others.begin(), c.others.end());
    auto [m, ok] = neighbourAny(mons, c.side, a);
    EXPECT_EQ(ok, c.want) << c.name;
    if (ok) {
      EXPECT_EQ(m.full.left, c.wantLeft) << c.name;
    } else {
      EXPECT_TRUE(same(m.full, RECT{})) << c.name;
    }
  }
}

namespace {
// A scripted random source: returns the queued values, and records each bound asked for.
struct Script {
  // Values handed out in order; once the queue is empty every draw returns 0.
  std::deque<int64_t> values;
  // The bound of each draw, in call order, so the tests can check both the ranges and the order of
  // the draws.
  std::vector<int64_t> bounds;
  // The lambda captures this, so the Script must outlive every use of the returned function.
  std::function<int64_t(int64_t)> fn() {
    return [this](int64_t n) {
      bounds.push_back(n);
      int64_t v = values.empty() ? 0 : values.front();
      if (!values.empty()) values.pop_front();
      return v;
    };
  }
};
}  // namespace

// The first draw is bounded by the total weight, 1500000. A draw below 500000 picks the first
// monitor and anything from 500000 up picks the second, so the boundary values 499999 and 500000
// land on different monitors.
TEST(WorldMon, RandomPointPicksMonitorByWorkAreaWeight) {
  // Work areas 1000x500 and 1000x1000: weights 500000 and 1000000.
  std::vector<monRect> mons = {monRect{RECT{0, 0, 1000, 500}, RECT{0, 0, 1000, 500}},
                               monRect{RECT{1000, 0, 2000, 1000}, RECT{1000, 0, 2000, 1000}}};
  struct {
    int64_t r;
    int wantMinX;
  } cases[] = {{0, 0}, {499999, 0}, {500000, 1000}, {1499999, 1000}};
  for (const auto& c : cases) {
    Script s;
    // Three draws in this order: monitor, then y, then x. rx 0 puts x at the work area's left plus
    // the margin of 10.
    s.values = {c.r, 0, 0};
    POINT p = randomWorldPointWith(mons, 50, 40, 10, false, 4, s.fn());
    EXPECT_EQ(p.x, c.wantMinX + 10) << c.r;
    ASSERT_EQ(s.bounds.size(), 3u);
    EXPECT_EQ(s.bounds[0], 1500000);
  }
}

// The draws after the monitor are bounded by the width of the range, and the drawn value is added
// to the low end. Here ry 7 gives y 82 and rx 11 gives x 121.
TEST(WorldMon, RandomPointRangesAndDrawOrder) {
  std::vector<monRect> mons = {monRect{RECT{0, 0, 1920, 1080}, RECT{100, 50, 1900, 1040}}};
  Script s;
  s.values = {0, 7, 11};  // monitor, then ry, then rx
  POINT p = randomWorldPointWith(mons, 60, 40, 10, false, 5, s.fn());
  // xLo 110, xHi 1900-60-10=1830; yLo 50+10+15=75, yHi 1040-40-10=990
  ASSERT_EQ(s.bounds.size(), 3u);
  EXPECT_EQ(s.bounds[1], 990 - 75);   // y range drawn first
  EXPECT_EQ(s.bounds[2], 1830 - 110);
  EXPECT_EQ(p.x, 110 + 11);
  EXPECT_EQ(p.y, 75 + 7);
}

// The cases fit yLo = work.top + margin + 3 × unit. When a range is empty the low end is used:
// with a width of 90 in a 100-pixel area, xHi 0 is below xLo 10, so x is 10. With floor set, y is
// bottom − h − margin, unless that value falls below yLo; then it is yLo + 1 (60 − 40 − 10 = 10 <
// 16, so 17).
TEST(WorldMon, RandomPointEdgeCases) {
  struct {
    const char* name;
    RECT work;
    int w, h, margin, unit;
    bool floor;
    int64_t ry, rx;
    POINT want;
  } cases[] = {
      {"narrow work area: x is left+margin", {0, 0, 100, 1000}, 90, 40, 10, 2, false, 0, 0, {10, 16}},
      {"floor: y is bottom-h-margin", {0, 0, 1000, 800}, 50, 40, 10, 2, true, 123, 5, {15, 750}},
      {"floor on too low area: yLo+1", {0, 0, 1000, 60}, 50, 40, 10, 2, true, 0, 0, {10, 17}},
      {"negative coordinates", {-1280, -200, 0, 800}, 50, 50, 0, 0, false, 3, 4, {-1276, -197}},
  };
  for (const auto& c : cases) {
    std::vector<monRect> mons = {monRect{c.work, c.work}};
    Script s;
    s.values = {0, c.ry, c.rx};
    POINT p = randomWorldPointWith(mons, c.w, c.h, c.margin, c.floor, c.unit, s.fn());
    EXPECT_EQ(p.x, c.want.x) << c.name;
    EXPECT_EQ(p.y, c.want.y) << c.name;
    // Every range draw is asked with a bound of at least 1, even when the range is empty.
    for (size_t i = 1; i < s.bounds.size(); i++) EXPECT_GE(s.bounds[i], 1) << c.name;
  }
}

// When the total area is 0 there is no monitor draw and the first monitor is used, so p is (5 + 0,
// 5 + 0 + 3 × 1) = (5, 8).
TEST(WorldMon, RandomPointWithZeroAreaTakesFirstMonitor) {
  std::vector<monRect> mons = {monRect{RECT{5, 5, 5, 5}, RECT{5, 5, 5, 5}},
                               monRect{RECT{0, 0, 0, 0}, RECT{0, 0, 0, 0}}};
  Script s;
  POINT p = randomWorldPointWith(mons, 10, 10, 0, false, 1, s.fn());
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 8);
  EXPECT_EQ(s.bounds.size(), 2u);  // no monitor draw when the total is 0
}

// Uses the real random source. The second monitor weighs twice as much as the first, so about 2000
// of 3000 picks should land on it. The test accepts anything between 1650 and 2340.
TEST(WorldMon, RandomPointStaysInsideAndFollowsWeights) {
  std::vector<monRect> mons = {monRect{RECT{0, 0, 1000, 500}, RECT{0, 0, 1000, 500}},
                               monRect{RECT{1000, 0, 2000, 1000}, RECT{1000, 0, 2000, 1000}}};
  int onSecond = 0;
  const int n = 3000;
  for (int i = 0; i < n; i++) {
    POINT p = randomWorldPoint(mons, 50, 40, 5, false);
    // Finds the monitor that the point fell on, so the margin checks use that monitor's work area.
    monRect m = monAt(mons, p.x, p.y);
    EXPECT_GE(p.x, m.work.left + 5);
    EXPECT_LE(p.x + 50 + 5, m.work.right);
    EXPECT_LE(p.y + 40 + 5, m.work.bottom);
    if (m.work.left == 1000) onSecond++;
  }
  // twice the area: about two thirds of the picks
  EXPECT_GT(onSecond, n * 55 / 100);
  EXPECT_LT(onSecond, n * 78 / 100);
}

// Reads the real system's monitors. For each one, the full rectangle has width and contains the
// work area on the left and bottom.
TEST(WorldMon, WorldMonitorsIsNeverEmptyAndConsistent) {
  auto mons = worldMonitors();
  ASSERT_FALSE(mons.empty());
  for (const auto& m : mons) {
    EXPECT_LT(m.full.left, m.full.right);
    EXPECT_LE(m.full.left, m.work.left);
    EXPECT_GE(m.full.bottom, m.work.bottom);
  }
  // a second call gives the same list, not an appended one
  EXPECT_EQ(worldMonitors().size(), mons.size());
}

// The panel's work area from the kept list: the monitor holding most of the window, the nearest
// one when it is off every screen; on the real screen the same as asking Windows.
TEST(WorldMon, WorkAreaForPicksTheMonitorHoldingMostOfTheWindow) {
  // With straddling windows the larger overlap wins: 1800–2100 has 120 pixels on the first and 180
  // on the second, and 1700–1960 has 220 against 40. Windows off every screen fall back to the
  // nearest monitor.
  struct {
    const char* name;
    RECT win;
    int wantIndex;
  } cases[] = {
      {"inside the first", {100, 100, 400, 300}, 0},
      {"straddling, mostly on the second", {1800, 100, 2100, 300}, 1},
      {"straddling, mostly on the first", {1700, 100, 1960, 300}, 0},
      {"off every screen, right of them", {5000, 100, 5300, 300}, 1},
      {"off every screen, below the first", {100, 2000, 400, 2200}, 0},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(same(workAreaFor(sideBySide, c.win), sideBySide[c.wantIndex].work)) << c.name;

  // A real popup window, never shown, is moved to three places. One of them is far off every
  // screen. At each place the work area from the kept list must match the one Windows reports for
  // the window.
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  for (POINT at : {POINT{20, 20}, POINT{-300, 50}, POINT{20000, 20000}}) {
    SetWindowPos(w, nullptr, at.x, at.y, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(same(keptWorkAreaOf(w), workAreaOf(w))) << at.x << ", " << at.y;
  }
  DestroyWindow(w);
}
