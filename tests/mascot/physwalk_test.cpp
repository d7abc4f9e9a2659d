// Walkable surfaces, the stroll planner and walk timing on synthetic desktops.
// Pure: no window is opened (the same file runs in the host build with sanitizers).
#include "mascot/physwalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <sstream>

#include "walkkit.h"

namespace {

// A window-top surface with walker range l..r at height y. Its window's top is 57 below y and its
// right edge 79 past r, the offsets worldSurfaces applies (a window 200..1000 with top 400 gives
// 204..921 at 343).
surf top(int32_t l, int32_t r, int32_t y) {
  surf s;
  s.l = l;
  s.r = r;
  s.y = y;
  s.win = pxRect{l, y + 57, r + 79, y + 400};
  return s;
}

// Concatenates points without separators, e.g. "(10,20)(30,20)", so that whole routes compare as
// one string.
std::string str(const std::vector<pxPoint>& pts) {
  std::ostringstream o;
  for (const auto& p : pts) o << "(" << p.x << "," << p.y << ")";
  return o.str();
}

// Builds a world with every monitor's floor first, in monitor order, followed by the given tops,
// so surfs[i] is monitor i's floor. Its random source draws from s.
walkWorld world(std::vector<pxMon> mons, std::vector<surf> tops, const walkGeom& g, script& s) {
  walkWorld w;
  w.mons = std::move(mons);
  for (const auto& m : w.mons) w.surfs.push_back(floorOf(m, g));
  for (const auto& t : tops) w.surfs.push_back(t);
  w.g = g;
  w.rnd = s.rand();
  return w;
}

// A window as the desktop shows it; every attribute asked of it is a plain field.
struct fakeWin {
  bool vis = true, min = false, own = false, cloak = false;
  pxRect frame{100, 100, 900, 700};  // what the window manager reports (right 0: not available)
  pxRect rect{92, 100, 908, 708};    // the plain window rectangle
  std::string cls = "Notepad";
  int64_t ex = 0, st = 0x00CF0000;   // WS_OVERLAPPEDWINDOW
  // Length of the title text; 0 means a caption with no title.
  int title = 5;
  bool visible() const { return vis; }
  bool iconic() const { return min; }
  bool ownProcess() const { return own; }
  bool cloaked() const { return cloak; }
  pxRect dwmFrame() const { return frame; }
  pxRect windowRect() const { return rect; }
  std::string className() const { return cls; }
  int64_t exStyle() const { return ex; }
  int64_t style() const { return st; }
  int titleLength() const { return title; }
};

// Sets only the frame's size, at (100, 100); the plain window rectangle keeps its default.
fakeWin sized(int32_t w, int32_t h) {
  fakeWin f;
  f.frame = pxRect{100, 100, 100 + w, 100 + h};
  return f;
}

// One 1920 x 1080 monitor, whose floor is l 12, r 1833, y 974.
const pxMon fullHD = mon(0, 0, 1920, 1080);

}  // namespace

// Readable failures.
void PrintTo(const surf& s, std::ostream* o) {
  *o << (s.floor ? "floor" : "top") << " l " << s.l << " r " << s.r << " y " << s.y << " win " << s.win.left << ","
     << s.win.top << "," << s.win.right << "," << s.win.bottom;
}
// gtest prints values through PrintTo overloads like these when an EXPECT_EQ on them fails.
void PrintTo(const pxPoint& p, std::ostream* o) { *o << "(" << p.x << "," << p.y << ")"; }
void PrintTo(const pxRect& r, std::ostream* o) { *o << r.left << "," << r.top << "," << r.right << "," << r.bottom; }

namespace {  // floor: l 12, r 1833, y 974 with unit 3

}  // namespace

// ---------------------------------------------------------------------------------------------
// window filters

TEST(WalkSurfaces, WindowFilterDecidesCoverAndGround) {
  using R = winRole;
  // At scale 1, a window below 40 wide or 30 high is skipped; up to 299 wide or 149 high it only
  // covers; from 300 x 150 it can be stood on. At scale 1.5 the limits grow to 60, 450 and 225.
  // Shell class names must match exactly. Only a window that is both layered and transparent is
  // skipped as click-through. A window without a caption or title text only covers.
  struct {
    const char* name;
    fakeWin w;
    double scale;
    R want;
  } cases[] = {
      {"a normal application window", fakeWin{}, 1, R::perch},
      {"hidden", [] { fakeWin f; f.vis = false; return f; }(), 1, R::skip},
      {"minimised", [] { fakeWin f; f.min = true; return f; }(), 1, R::skip},
      {"our own window", [] { fakeWin f; f.own = true; return f; }(), 1, R::skip},
      {"cloaked on another desktop", [] { fakeWin f; f.cloak = true; return f; }(), 1, R::skip},
      {"39 wide", sized(39, 400), 1, R::skip},
      {"40 wide covers but is too narrow to stand on", sized(40, 400), 1, R::occluder},
      {"29 high", sized(400, 29), 1, R::skip},
      {"30 high covers", sized(400, 30), 1, R::occluder},
      {"299 wide", sized(299, 400), 1, R::occluder},
      {"300 wide", sized(300, 400), 1, R::perch},
      {"149 high", sized(400, 149), 1, R::occluder},
      {"150 high", sized(400, 150), 1, R::perch},
      {"300 wide is too narrow at scale 1.5", sized(300, 400), 1.5, R::occluder},
      {"450 x 225 at scale 1.5", sized(450, 225), 1.5, R::perch},
      {"59 wide at scale 1.5", sized(59, 400), 1.5, R::skip},
      {"desktop", [] { fakeWin f; f.cls = "Progman"; return f; }(), 1, R::skip},
      {"desktop worker", [] { fakeWin f; f.cls = "WorkerW"; return f; }(), 1, R::skip},
      {"taskbar", [] { fakeWin f; f.cls = "Shell_TrayWnd"; return f; }(), 1, R::skip},
      {"second taskbar", [] { fakeWin f; f.cls = "Shell_SecondaryTrayWnd"; return f; }(), 1, R::skip},
      {"a class that merely starts like one", [] { fakeWin f; f.cls = "Progman2"; return f; }(), 1, R::perch},
      {"click-through overlay", [] { fakeWin f; f.ex = 0x80020; return f; }(), 1, R::skip},
      {"layered only", [] { fakeWin f; f.ex = 0x80000; return f; }(), 1, R::perch},
      {"transparent only", [] { fakeWin f; f.ex = 0x20; return f; }(), 1, R::perch},
      {"borderless pop-up", [] { fakeWin f; f.st = int64_t(0x80000000); return f; }(), 1, R::occluder},
      {"border without title bar", [] { fakeWin f; f.st = 0x00800000; return f; }(), 1, R::occluder},
      {"caption without title text", [] { fakeWin f; f.title = 0; return f; }(), 1, R::occluder},
  };
  for (auto& c : cases) {
    pxRect r;
    // The rectangle out-parameter is ignored here; the next test checks it.
    EXPECT_EQ(windowRole(c.w, geom(c.scale), r), c.want) << c.name;
  }
}

// A frame whose right edge is 0 counts as unavailable even if its other edges are set; the plain
// window rectangle is used instead.
TEST(WalkSurfaces, FrameBoundsFallBackToWindowRect) {
  struct {
    const char* name;
    pxRect frame;
    pxRect want;
  } cases[] = {
      {"frame bounds known", pxRect{100, 100, 900, 700}, pxRect{100, 100, 900, 700}},
      {"not available: window rectangle", pxRect{}, pxRect{92, 100, 908, 708}},
      {"right edge 0 counts as not available", pxRect{-800, 0, 0, 600}, pxRect{92, 100, 908, 708}},
  };
  for (const auto& c : cases) {
    fakeWin f;
    f.frame = c.frame;
    pxRect got;
    windowRole(f, geom(), got);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(WalkSurfaces, EnumerationStopsAtTheTwelfthPerch) {
  const walkGeom g = geom();
  // z order from the top: a pop-up, then 13 perch windows each followed by a hidden window.
  std::vector<fakeWin> desk;
  // The pop-up in front only covers.
  desk.push_back(sized(200, 100));
  desk.back().st = int64_t(0x80000000);
  for (int i = 0; i < 13; i++) {
    fakeWin w;
    w.frame = pxRect{10 * i, 100 + 10 * i, 800 + 10 * i, 700};
    desk.push_back(w);
    // A hidden window after each perch adds nothing to any list.
    fakeWin hidden;
    hidden.vis = false;
    desk.push_back(hidden);
  }
  perchLists lists;
  size_t asked = 0;
  for (auto& w : desk) {
    asked++;
    // The window's own address is passed as its handle, so perchWnds can be matched to desk
    // entries. A false return ends the enumeration.
    if (!enumWindow(lists, w, &w, g)) break;
  }
  // The twelve perches are entries 1, 3, ..., 23, so the 24th window asked is the last.
  EXPECT_EQ(asked, 24u) << "the twelfth perch window ends the enumeration";
  ASSERT_EQ(lists.perchRects.size(), maxPerches);
  EXPECT_EQ(lists.occluders.size(), 13u) << "the pop-up and twelve perches; the 13th is no cover either";
  for (size_t i = 0; i < maxPerches; i++) {
    // Occluder 0 is the pop-up, so perch i is occluder i + 1.
    EXPECT_EQ(lists.perchOccIdx[i], int(i) + 1);
    EXPECT_EQ(lists.perchWnds[i], &desk[1 + 2 * i]);
    EXPECT_EQ(lists.perchRects[i], lists.occluders[i + 1]);
  }
  // clear empties all four lists at once.
  lists.clear();
  EXPECT_TRUE(lists.occluders.empty() && lists.perchRects.empty() && lists.perchWnds.empty() &&
              lists.perchOccIdx.empty());
}

// ---------------------------------------------------------------------------------------------
// uncovered top edge

TEST(WalkSurfaces, VisibleTopEdgeCutsWhatIsInFront) {
  // Perch window (100, 400)-(1100, 900); unit 3: the band is y 349 .. 403 (exclusive ends).
  const pxRect perch{100, 400, 1100, 900};
  struct {
    const char* name;
    std::vector<pxRect> front;  // windows in front, topmost first
    topEdge want;
  } cases[] = {
      {"nothing in front", {}, {100, 1100, true}},
      {"covered in the middle: equal pieces, the left wins", {{500, 300, 700, 800}}, {100, 500, true}},
      {"covered left of the middle: the wider right piece", {{400, 300, 600, 800}}, {600, 1100, true}},
      {"fully covered along the band", {{50, 380, 1200, 420}}, {0, 0, false}},
      {"top at the edge + u does not cut", {{500, 403, 700, 800}}, {100, 1100, true}},
      {"top one pixel higher cuts", {{500, 402, 700, 800}}, {100, 500, true}},
      {"bottom at the edge - 17u does not cut", {{500, 100, 700, 349}}, {100, 1100, true}},
      {"bottom one pixel lower cuts", {{500, 100, 700, 350}}, {100, 500, true}},
      {"touching the left end leaves it whole", {{0, 300, 100, 800}}, {100, 1100, true}},
      {"two windows: the middle piece is widest", {{150, 300, 300, 800}, {900, 300, 1000, 800}}, {300, 900, true}},
      {"a window inside a cut changes nothing", {{500, 300, 700, 800}, {550, 300, 650, 800}}, {100, 500, true}},
      {"piece of 92 (> 16 + walker) stands", {{192, 300, 1200, 800}}, {100, 192, true}},
      {"piece of 91 is too narrow", {{191, 300, 1200, 800}}, {100, 191, false}},
  };
  // The pieces of the top edge left uncovered compete. One cut at 500..700 leaves 400 px on either
  // side, and the left piece wins; a cut at 400..600 leaves 300 and 500, and the right piece wins.
  // A piece must be wider than 91 px, 16 plus the 75 px walker; a 91 px piece still reports its
  // range, with ok false.
  for (const auto& c : cases) {
    perchLists lists;
    lists.occluders = c.front;
    lists.occluders.push_back(perch);
    lists.occluders.push_back(pxRect{0, 0, 2000, 2000});  // behind the perch window: never cuts
    lists.perchRects = {perch};
    lists.perchWnds = {nullptr};
    // The perch is occluder number front.size(): only entries before it, the windows in front, may
    // cut its edge.
    lists.perchOccIdx = {int(c.front.size())};
    // Asks for perch 0 with its own rectangle.
    topEdge got = visibleTopEdge(lists, 0, perch.left, perch.top, perch.right, perch.bottom, geom());
    EXPECT_EQ(got.l, c.want.l) << c.name;
    EXPECT_EQ(got.r, c.want.r) << c.name;
    EXPECT_EQ(got.ok, c.want.ok) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// surfaces

TEST(WalkSurfaces, WorldSurfacesFromMonitorsAndWindowTops) {
  // A second monitor right of the first, 1024 high, so its work bottom is 984.
  const std::vector<pxMon> two = {fullHD, mon(1920, 0, 3200, 1024)};
  struct {
    const char* name;
    std::vector<pxMon> mons;
    pxRect window;
    bool want;
    surf top;  // expected window top when want
  } cases[] = {
      {"a window in the middle", {fullHD}, {200, 400, 1000, 900}, true, {204, 921, 343, false, {200, 400, 1000, 900}}},
      {"standing height at work top + 10", {fullHD}, {200, 67, 1000, 900}, true, {204, 921, 10, false, {200, 67, 1000, 900}}},
      {"one pixel higher: too high", {fullHD}, {200, 66, 1000, 900}, false, {}},
      {"maximised", {fullHD}, {0, 0, 1920, 1040}, false, {}},
      {"standing height at floor - 40", {fullHD}, {200, 991, 1000, 1040}, true, {204, 921, 934, false, {200, 991, 1000, 1040}}},
      {"one pixel lower: too low", {fullHD}, {200, 992, 1000, 1040}, false, {}},
      {"158 wide: just room for the walker", {fullHD}, {200, 400, 358, 900}, true, {204, 279, 343, false, {200, 400, 358, 900}}},
      {"157 wide: too narrow", {fullHD}, {200, 400, 357, 900}, false, {}},
      {"hanging off the left side", {fullHD}, {-300, 400, 700, 900}, true, {4, 621, 343, false, {-300, 400, 700, 900}}},
      {"on the second monitor", two, {2000, 300, 3000, 800}, true, {2004, 2921, 243, false, {2000, 300, 3000, 800}}},
      {"straddling: the monitor under the edge's middle", two, {1700, 300, 2300, 800}, true,
       {1924, 2221, 243, false, {1700, 300, 2300, 800}}},
  };
  // A window becomes a surface from left + 4 to right − 79 at top − 57: 200..1000 with top 400
  // gives 204..921 at 343. Its standing height must lie between 10 below the work top (top 67) and
  // 40 above the floor (top 991 gives 934), and the range must leave the 75 px walker width (158
  // wide gives 204..279). A range beyond the monitor's edge is clamped 4 inside it, and a
  // straddling window goes to the monitor under its edge's middle.
  for (const auto& c : cases) {
    perchLists lists;
    lists.occluders = {c.window};
    lists.perchRects = {c.window};
    lists.perchWnds = {nullptr};
    lists.perchOccIdx = {0};
    auto got = worldSurfaces(c.mons, lists, geom());
    ASSERT_EQ(got.size(), c.mons.size() + (c.want ? 1 : 0)) << c.name;
    // Floors come first, in monitor order.
    for (size_t i = 0; i < c.mons.size(); i++) EXPECT_EQ(got[i], floorOf(c.mons[i], geom())) << c.name;
    if (c.want) {
      EXPECT_EQ(got.back(), c.top) << c.name;
    }
  }
  // Floors worked out: at scale 1.5 and unit 4 the walker is 100 x 88 and the margin sc(12) is 18,
  // giving y 1040 − 88 = 952 and a range from 18 to 1920 − 100 − 18 = 1802.
  EXPECT_EQ(floorOf(fullHD, geom()), (surf{12, 1833, 974, true, {}}));
  EXPECT_EQ(floorOf(fullHD, geom(1.5, 4)), (surf{18, 1802, 952, true, {}}));
}

TEST(WalkSurfaces, SurfaceBelowAPoint) {
  const walkGeom g = geom();
  const std::vector<pxMon> two = {fullHD, mon(1920, 0, 3200, 1024)};
  // a and b overlap between x 600 and 921; sameAsFloor has the floor's height; twinA equals a
  // except for its window.
  surf a = top(204, 921, 343), b = top(600, 1500, 600), sameAsFloor = top(100, 900, 974), twinA = top(204, 921, 343);
  twinA.win.bottom = 999;  // same height and range, a different window
  const std::vector<surf> surfs = {floorOf(two[0], g), floorOf(two[1], g), a, b, sameAsFloor, twinA};
  struct {
    const char* name;
    int32_t x, y;
    surf want;
  } cases[] = {
      {"above a window top", 500, 100, a},
      {"more than one unit above", 700, 339, a},
      {"exactly one unit above is no longer below", 700, 340, b},
      {"left end of the range is inside", 204, 100, a},
      {"right end of the range is inside", 921, 100, a},
      {"one right of the range: the next below", 922, 100, b},
      {"equal heights: the floor comes first in the list", 300, 700, surfs[0]},
      {"below every surface: the floor above the point", 500, 2000, surfs[0]},
      {"beyond the floor's range at the right edge", 1850, 100, surfs[0]},
      {"beyond it with the walker's centre on the next monitor", 1900, 100, surfs[1]},
      {"on the second monitor", 2500, 100, surfs[1]},
      {"below everything on the second monitor", 2500, 1500, surfs[1]},
  };
  // A surface counts as below only if its y is more than one unit under the point: from y 340 the
  // top at 343 is 3 px down and is passed over for b. Range ends are inclusive. Ties go to the
  // earlier surface, so the floor beats sameAsFloor. Past the floor's r, the walker's centre picks
  // the monitor: 1850 + 37 is still left of 1920, 1900 + 37 is right of it.
  for (const auto& c : cases) EXPECT_EQ(surfaceBelow(surfs, two, c.x, c.y, g), c.want) << c.name;
  // Of two equal window tops the earlier wins.
  EXPECT_EQ(surfaceBelow({b, twinA, a}, two, 500, 100, g).win.bottom, 999);
}

// ---------------------------------------------------------------------------------------------
// the planner: building blocks

TEST(WalkPlanner, AddOnlyLengthensThePauseForTheSamePoint) {
  // A plan starts as one point without segments; each new point adds one kind and one pause.
  walkPlan p({10, 20});
  p.add({10, 20}, 'w', 1);  // no pause yet: dropped
  EXPECT_EQ(p.points.size(), 1u);
  EXPECT_TRUE(p.kinds.empty() && p.pauses.empty());
  p.add({30, 20}, 'w', 0.5);
  // The same point again only lengthens its pause, and the 'c' is dropped; with addPause(1) the
  // pause becomes 0.5 + 0.25 + 1 = 1.75.
  p.add({30, 20}, 'c', 0.25);
  p.addPause(1);
  EXPECT_EQ(str(p.points), "(10,20)(30,20)");
  EXPECT_EQ(p.kinds, "w");
  ASSERT_EQ(p.pauses.size(), 1u);
  EXPECT_DOUBLE_EQ(p.pauses[0], 1.75);
}

TEST(WalkPlanner, RestAtAStop) {
  struct {
    int64_t draw;
    double unit;
    double want;
  } cases[] = {{0, 0.0, 1.5}, {2, 0.5, 3.5}, {2, 0.999, 5.496}, {3, 0.7, 0.25}, {9, 0.7, 0.25}};
  // A first draw below 3 rests 1.5 s plus 4 times a drawn fraction: 2 with 0.5 gives 3.5, and
  // 0.999 gives 5.496. A draw of 3 or more is a short 0.25 s rest that draws no fraction.
  for (const auto& c : cases) {
    script s{{c.draw}, {c.unit}};
    EXPECT_NEAR(walkRestRand(s.rand()), c.want, 1e-9) << c.draw;
    EXPECT_EQ(s.units.empty(), c.draw < 3) << "a real rest draws a fraction, a short one does not";
  }
}

TEST(WalkPlanner, DownToFloorGoesOverTheNearerEnd) {
  const walkGeom g = geom();  // half a walker is 37
  // t spans 200..900 at 343; low lies under t's left end, at 600.
  const surf t = top(200, 900, 343), low = top(100, 300, 600);
  struct {
    const char* name;
    int32_t x;
    std::vector<surf> tops;
    std::string kinds, points;
  } cases[] = {
      {"exactly in the middle: left", 550, {t}, "wf", "(550,343)(200,343)(163,974)"},
      {"one right of the middle: right", 551, {t}, "wf", "(551,343)(900,343)(937,974)"},
      {"onto a lower window top, then the floor", 300, {t, low}, "wfwf",
       "(300,343)(200,343)(163,600)(100,600)(63,974)"},
      {"standing off the range: back onto it, which is already its end", 100, {t}, "wf",
       "(100,343)(200,343)(163,974)"},
  };
  // The walker goes to the nearer end of its top (a tie at 550 goes left) and falls half a walker
  // beyond it, 200 − 37 = 163 or 900 + 37 = 937, landing on whatever lies below, until it reaches
  // a floor. The last pause is 0.35 s, and no random draw is taken.
  for (const auto& c : cases) {
    script s;
    walkWorld w = world({fullHD}, c.tops, g, s);
    walkPlan p({c.x, 343});
    surf got = downToFloor(p, w, c.tops[0]);
    EXPECT_EQ(p.kinds, c.kinds) << c.name;
    EXPECT_EQ(str(p.points), c.points) << c.name;
    EXPECT_TRUE(got.floor) << c.name;
    EXPECT_DOUBLE_EQ(p.pauses.back(), 0.35) << c.name;
    EXPECT_EQ(s.drawn, 0u) << "dropping draws nothing: " << c.name;
  }
}

TEST(WalkPlanner, DownToFloorStopsAfterSixDrops) {
  const walkGeom g = geom();
  // A staircase of eight window tops, each drop landing on the left half of the next one.
  std::vector<surf> stairs;
  // Each top starts 47 px left of the one above and sits 90 px lower, so falling 37 px left of a
  // left end lands 10 px inside the next top's range.
  int32_t l = 1500;
  for (int i = 0; i < 8; i++) {
    stairs.push_back(top(l, l + 100, 100 + 90 * i));
    l = l - 37 - 10;
  }
  script s;
  walkWorld w = world({fullHD}, stairs, g, s);
  walkPlan p({1500, 100});
  surf got = downToFloor(p, w, stairs[0]);
  // Six falls reach stairs[6], and the descent stops there without reaching the floor.
  EXPECT_EQ(std::count(p.kinds.begin(), p.kinds.end(), 'f'), 6);
  EXPECT_FALSE(got.floor);
  EXPECT_EQ(got, stairs[6]);
}

TEST(WalkPlanner, ClimbWindowNeedsSixtyAbove) {
  struct {
    const char* name;
    double scale;
    int32_t h, l, r;  // the window top: h above the floor, range l .. r
    bool want;
  } cases[] = {
      {"59 above", 1, 59, 300, 800, false},
      {"exactly 60 above", 1, 60, 300, 800, true},
      {"far above: no upper limit", 1, 900, 300, 800, true},
      {"touching the floor's left end", 1, 400, -400, 12, true},
      {"left of the floor's range", 1, 400, -400, 11, false},
      {"89 above at scale 1.5", 1.5, 89, 300, 800, false},
      {"90 above at scale 1.5", 1.5, 90, 300, 800, true},
  };
  // The window top must be at least 60 px above the floor (90 at scale 1.5), and its range must
  // reach the floor's, whose left end is 12. The walker goes to the larger of the two left ends,
  // climbs there and lands on the top, with pauses of 0.9 s at the foot and 0.25 s on top.
  for (const auto& c : cases) {
    walkGeom g = geom(c.scale);
    surf f = floorOf(fullHD, g), t = top(c.l, c.r, 0);
    // The top is built at y 0 and then set c.h above the floor.
    t.y = f.y - c.h;
    script s{{0, 0, 9}};
    walkWorld w = world({fullHD}, {t}, g, s);
    walkPlan p({500, f.y});
    EXPECT_EQ(climbWindow(p, w, f), c.want) << c.name;
    if (!c.want) {
      EXPECT_EQ(p.points.size(), 1u) << c.name;
      continue;
    }
    int32_t lo = std::max(f.l, t.l);
    EXPECT_EQ(p.kinds, "wc") << c.name;
    EXPECT_EQ(str(p.points), str({{500, f.y}, {lo, f.y}, {lo, t.y}})) << c.name;
    EXPECT_EQ(p.landed, t) << c.name;
    EXPECT_DOUBLE_EQ(p.pauses[0], 0.9);
    EXPECT_DOUBLE_EQ(p.pauses[1], 0.25);
  }
}

TEST(WalkPlanner, CrossingToTheNeighbourByHeight) {
  const walkGeom g = geom();
  // Second monitor to the right with its work bottom at the given height.
  struct {
    const char* name;
    int32_t bottom;   // work bottom of the right monitor (the left one's floor is y 974)
    std::string kinds;
    std::string points;
  } cases[] = {
      {"same height", 1040, "ww", "(500,974)(1845,974)(1924,974)"},
      {"within two units", 1046, "ww", "(500,974)(1845,974)(1924,980)"},
      {"lower: falls", 1047, "wf", "(500,974)(1845,974)(1924,981)"},
      {"50 higher: jumps", 990, "wj", "(500,974)(1845,974)(1924,924)"},
      {"51 higher: ladder at the exit", 989, "wcw", "(500,974)(1845,974)(1845,923)(1924,923)"},
  };
  // The walker leaves at 1845, which is 1920 less its 75 px width, and enters 4 px inside the next
  // monitor, at 1924. The right floor is its work bottom less 66. Up to 6 px lower it walks and
  // further down it falls; up to 50 px higher it jumps, and 51 or more needs the ladder, fetched
  // at the exit with a 0.9 s pause.
  for (const auto& c : cases) {
    script s;
    // The full area is 40 px taller than the work area, as with a taskbar.
    pxMon right{pxRect{1920, 0, 3840, c.bottom + 40}, pxRect{1920, 0, 3840, c.bottom}};
    walkWorld w = world({fullHD, right}, {}, g, s);
    walkPlan p({500, 974});
    crossTo(p, w, 3000, w.mons[1]);
    EXPECT_EQ(p.kinds, c.kinds) << c.name;
    EXPECT_EQ(str(p.points), c.points) << c.name;
    if (c.kinds == "wcw") {
      EXPECT_DOUBLE_EQ(p.pauses[0], 0.9) << "the ladder is fetched at the exit";
    }
    EXPECT_EQ(s.drawn, 0u);
  }
  // Leftwards across two monitors, and no way at all between stacked monitors.
  {
    script s;
    walkWorld w = world({mon(-3840, 0, -1920, 1080), mon(-1920, 0, 0, 1080), fullHD}, {}, g, s);
    walkPlan p({900, 974});
    crossTo(p, w, -3000, w.mons[0]);
    // Each crossing leaves at the monitor's left edge and enters 79 px left of it, 4 px inside the
    // next monitor for the 75 px walker: 0 → −79 and −1920 → −1999.
    EXPECT_EQ(str(p.points), "(900,974)(0,974)(-79,974)(-1920,974)(-1999,974)");
  }
  {
    script s;
    walkWorld w = world({fullHD, mon(0, 1080, 1920, 2160)}, {}, g, s);
    walkPlan p({900, 974});
    crossTo(p, w, 900, w.mons[1]);
    EXPECT_EQ(p.points.size(), 1u) << "stacked monitors are never neighbours";
  }
}

TEST(WalkPlanner, VisitOtherMonitor) {
  const walkGeom g = geom();
  {
    script s;
    walkWorld w = world({fullHD}, {top(200, 900, 343)}, g, s);
    walkPlan p({500, 343});
    // With one monitor nothing is appended, and the current surface comes back unchanged with ok
    // false.
    auto [c, ok] = visitOtherMonitor(p, w, w.surfs[1]);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.points.size(), 1u) << "a single monitor appends nothing, not even the drop";
    EXPECT_EQ(c, w.surfs[1]);
  }
  {
    // Right neighbour only: picked without choice; tx = 1920 + 40 + 100.
    script s{{0, 100, 9}};
    walkWorld w = world({fullHD, mon(1920, 0, 3840, 1080)}, {}, g, s);
    walkPlan p({500, 974});
    auto [c, ok] = visitOtherMonitor(p, w, w.surfs[0]);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c, w.surfs[1]);
    // Walk to the exit at 1845, enter at 1924, then go to the drawn target 2060; the rest draw 9
    // ends the visit with a 0.25 s pause.
    EXPECT_EQ(str(p.points), "(500,974)(1845,974)(1924,974)(2060,974)");
    EXPECT_DOUBLE_EQ(p.pauses.back(), 0.25);
  }
  {
    // Stacked monitors have no side neighbour: every other monitor is a target, but the
    // crossing cannot start, so the visit fails after its drop to the floor.
    script s{{0, 100}};
    walkWorld w = world({fullHD, mon(0, 1080, 1920, 2160)}, {top(200, 900, 343)}, g, s);
    walkPlan p({500, 343});
    auto [c, ok] = visitOtherMonitor(p, w, w.surfs[2]);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(c.floor);
    // The walk to t's nearer end and the fall to the floor stay in the plan although the visit
    // fails.
    EXPECT_EQ(p.kinds, "wf");
  }
}

TEST(WalkPlanner, HomeFromEndsAtTheTarget) {
  const walkGeom g = geom();
  struct {
    const char* name;
    std::vector<pxMon> mons;
    pxPoint start;
    pxPoint home;
    std::string kinds, points;
  } cases[] = {
      {"home on the floor", {fullHD}, {500, 974}, {800, 974}, "w", "(500,974)(800,974)"},
      {"home already reached", {fullHD}, {800, 974}, {800, 974}, "", "(800,974)"},
      {"home within 4 units above the floor", {fullHD}, {500, 974}, {800, 962}, "ww",
       "(500,974)(800,974)(800,962)"},
      {"home on the panel above the floor: ladder up", {fullHD}, {500, 974}, {800, 961}, "wc",
       "(500,974)(800,974)(800,961)"},
      {"home on the right monitor", {fullHD, mon(1920, 0, 3840, 1080)}, {500, 974}, {2500, 700}, "wwwc",
       "(500,974)(1845,974)(1924,974)(2500,974)(2500,700)"},
      {"stacked: walk, climb, walk", {fullHD, mon(0, 1080, 1920, 2160)}, {500, 974}, {2000, 1500}, "wcw",
       "(500,974)(1845,974)(1845,1500)(2000,1500)"},
  };
  // A home up to 4 units (12 px) above the floor is walked to; one more pixel needs the ladder. A
  // home on a side neighbour is reached by crossing first. Between stacked monitors the walker
  // goes to the floor's exit and takes the ladder straight to the home's height.
  for (const auto& c : cases) {
    script s;
    walkWorld w = world(c.mons, {}, g, s);
    walkPlan p(c.start);
    // The start surface is looked up 9 px, three units, above the start, because surfaceBelow only
    // counts surfaces more than one unit under a point.
    homeFrom(p, w, c.home.x, c.home.y, surfaceBelow(w.surfs, w.mons, c.start.x, c.start.y - 9, g));
    EXPECT_EQ(p.kinds, c.kinds) << c.name;
    EXPECT_EQ(str(p.points), c.points) << c.name;
    // cur() is the plan's last point, which must be the home.
    EXPECT_EQ(p.cur(), c.home) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// the stroll

namespace {

// A scripted stroll on a single monitor: k = 0 (four legs), the visit drawn before the second leg
// (a single monitor never makes it), then `first` as the first leg's choice; later legs stroll.
walkPlan strollWith(std::vector<surf> tops, pxPoint home, int64_t first, double scale = 1) {
  // Draws k = 0, the visit step and then first for the first leg; once these are used up, the
  // script supplies the rest.
  script s{{0, 0, first}};
  walkWorld w = world({fullHD}, std::move(tops), geom(scale), s);
  return planStroll(w, home.x, home.y);
}

}  // namespace

TEST(WalkPlanner, JumpAndLadderThresholdsFromTheFloor) {
  // From the floor (y 974) with a window top h pixels above; first choice 5 = jump, 0 = climb.
  struct {
    const char* name;
    int32_t h;
    int64_t choice;
    double scale;
    std::string firstKinds;  // kinds of the first step
  } cases[] = {
      {"30 above is no jump target: strolls", 30, 5, 1, "w"},
      {"31 above: jumps", 31, 5, 1, "wj"},
      {"160 above: still jumps", 160, 5, 1, "wj"},
      {"161 above: fetches the ladder", 161, 5, 1, "wwc"},
      {"419 above: ladder", 419, 5, 1, "wwc"},
      {"420 above: out of reach, strolls", 420, 5, 1, "w"},
      {"45 above at scale 1.5 is no target", 45, 5, 1.5, "w"},
      {"46 above at scale 1.5: jumps", 46, 5, 1.5, "wj"},
      {"59 above: no climb, a failed climb jumps", 59, 0, 1, "wj"},
      {"60 above: climbs", 60, 0, 1, "wc"},
  };
  // From the floor, a window top 31 to 160 px up is jumped onto, and 161 to 419 px needs the
  // ladder. At 420 or more, and at 30 or less, it is no target and the stroll just walks. At scale
  // 1.5 the lower limit becomes 46. A choice of 0 climbs from 60 px up, while at 59 the failed
  // climb falls back to a jump.
  for (const auto& c : cases) {
    surf f = floorOf(fullHD, geom(c.scale));
    walkPlan p = strollWith({top(1400, 1800, f.y - c.h)}, {300, f.y}, c.choice, c.scale);
    EXPECT_EQ(p.kinds.substr(0, c.firstKinds.size()), c.firstKinds) << c.name << ": " << p.kinds;
    if (c.firstKinds.back() != 'w') {
      // After the first kinds, the next point is the landing on the window top.
      EXPECT_EQ(p.points[c.firstKinds.size()].y, f.y - c.h) << c.name << ": lands on the window top";
    }
    // Whatever happens first, the stroll ends at home.
    EXPECT_EQ(p.cur(), (pxPoint{300, f.y})) << c.name;
  }
}

TEST(WalkPlanner, JumpTakesOffFromTheSideItComesFrom) {
  // Largest draws: the landing x is the window top's right end less one.
  struct {
    const char* name;
    int32_t x0;
    surf t;
    std::string kinds, points;
  } cases[] = {
      {"from the left", 300, top(1400, 1800, 874), "wj", "(300,974)(1689,974)(1799,874)"},
      {"from the right", 1800, top(100, 200, 874), "wj", "(1800,974)(309,974)(199,874)"},
      {"take-off clamped to the floor's end, where it already is", 1833, top(1750, 1800, 874), "j",
       "(1833,974)(1799,874)"},
      {"a high one straight above: the ladder", 1799, top(1400, 1800, 700), "wwc",
       "(1799,974)(1689,974)(1799,974)(1799,700)"},
  };
  // The empty script gives the largest draws. The landing is the top's right end less one (1799 or
  // 199), and the take-off lies 110 px back on the side the walker comes from (1689 or 309). From
  // 1833 the take-off at 1909 is clamped to the floor's end, where the walker already stands, so
  // no walk is added. A top 274 px up needs the ladder instead.
  for (const auto& c : cases) {
    script s;
    walkWorld w = world({fullHD}, {c.t}, geom(), s);
    walkPlan p({c.x0, 974});
    surf got = jumpOntoWindow(p, w, w.surfs[0], c.x0);
    EXPECT_EQ(got, c.t) << c.name;
    EXPECT_EQ(p.kinds, c.kinds) << c.name;
    EXPECT_EQ(str(p.points), c.points) << c.name;
  }
}

TEST(WalkPlanner, HopThresholdsBetweenWindowTops) {
  // From window top A (y 600) to B, d pixels higher and to the right; largest draws.
  struct {
    const char* name;
    int32_t d;
    std::string kinds;
  } cases[] = {
      {"50 higher: jumps across", 50, "wj"},
      {"51 higher: climbs at the edge first", 51, "wcj"},
      {"259 higher: still a hop", 259, "wcj"},
      {"260 higher is no hop target: down to the floor", 260, "wf"},
      {"lower by any depth", -300, "wj"},
  };
  // From a's right end to b: up to 50 px higher it jumps across; 51 to 259 px higher it first
  // climbs at a's edge; from 260 it drops to the floor instead. A lower top is always jumped to.
  for (const auto& c : cases) {
    surf a = top(200, 600, 600), b = top(900, 1300, 600 - c.d);
    script s;
    walkWorld w = world({fullHD}, {a, b}, geom(), s);
    walkPlan p({400, 600});
    surf got = hopWindow(p, w, a);
    EXPECT_EQ(p.kinds, c.kinds) << c.name;
    EXPECT_EQ(got, c.kinds == "wf" ? w.surfs[0] : b) << c.name;
    if (c.kinds == "wcj") {
      EXPECT_DOUBLE_EQ(p.pauses[0], 1.0) << "0.25 at the edge plus 0.75 to fetch the ladder";
      EXPECT_EQ(str(p.points), str({{400, 600}, {600, 600}, {600, b.y}, {1059, b.y}}));
    }
  }
  // The gap between the ranges: 449 is near enough, 450 is not.
  for (int32_t gap : {449, 450}) {
    // a ends at 600, and b starts gap px further right.
    surf a = top(200, 600, 600), b = top(600 + gap, 1200 + gap, 600);
    script s;
    walkWorld w = world({fullHD}, {a, b}, geom(), s);
    walkPlan p({400, 600});
    hopWindow(p, w, a);
    // A 449 px gap between a's end and b's start is still jumped, while 450 drops to the floor.
    EXPECT_EQ(p.kinds, gap < 450 ? "wj" : "wf") << gap;
  }
  // A target to the left: a second landing draw counts from its right end; take-off at the left end.
  script s{{0, 5, 7, 9}};
  // surfs[0] is the floor, [1] the top at 1000..1400 to start from, and [2] the target 200..600 to
  // its left.
  walkWorld w = world({fullHD}, {top(1000, 1400, 600), top(200, 600, 600)}, geom(), s);
  walkPlan p({1200, 600});
  hopWindow(p, w, w.surfs[1]);
  // Take-off at the left end, 1000; landing at 600 − 7 = 593, since the landing draw 7 counts back
  // from the target's right end.
  EXPECT_EQ(str(p.points), "(1200,600)(1000,600)(593,600)");
  // All four scripted draws are used.
  EXPECT_TRUE(s.ints.empty());
}

TEST(WalkPlanner, StrollFromThePanelStartsAndEndsWithTheLadder) {
  // Home above the floor (y 974), e.g. on the overlay panel; one monitor without windows.
  walkPlan p = strollWith({}, {700, 500}, 9);
  // Home at y 500 is off the floor. The stroll first climbs down to (700, 974) with a 0.4 s pause,
  // and its last two segments walk back under home and climb up.
  ASSERT_GE(p.points.size(), 3u);
  EXPECT_EQ(p.kinds.front(), 'c');
  EXPECT_EQ(p.points[1], (pxPoint{700, 974}));
  EXPECT_DOUBLE_EQ(p.pauses[0], 0.4);
  EXPECT_EQ(p.kinds.substr(p.kinds.size() - 2), "wc");
  EXPECT_EQ(p.points[p.points.size() - 2], (pxPoint{700, 974}));
  EXPECT_EQ(p.cur(), (pxPoint{700, 500}));
  EXPECT_EQ(p.kinds.find_first_of("fj"), std::string::npos) << "nothing to jump on or fall from: " << p.kinds;
}

TEST(WalkPlanner, StrollDrawOrderOnAFloor) {
  // k = 1 (five legs), the visit drawn (1 + 2) before the fourth leg; every leg strolls with
  // scripted spots and rests.
  script s{{1, 2, /*first leg*/ 9, 100, 2, /*second*/ 8, 200, 9, /*third*/ 7, 300, 9,
            /*fourth: a single monitor makes no visit*/ 6, 400, 9, /*fifth*/ 6, 500, 9}};
  s.units = {0.25};
  walkWorld w = world({fullHD}, {}, geom(), s);
  // Each leg draws a choice (9 down to 6, all strolls here), a spot counted from the floor's left
  // end 12 (12 + 100 = 112 up to 12 + 500 = 512), and a rest. The first rest, 2 with the fraction
  // 0.25, gives 1.5 + 4 × 0.25 = 2.5 s. The walk home to 12 ends with a 0.15 s pause.
  walkPlan p = planStroll(w, 12, 974);
  EXPECT_EQ(str(p.points), "(12,974)(112,974)(212,974)(312,974)(412,974)(512,974)(12,974)");
  EXPECT_EQ(p.kinds, "wwwwww");
  EXPECT_DOUBLE_EQ(p.pauses[0], 2.5);
  EXPECT_DOUBLE_EQ(p.pauses[1], 0.25);
  EXPECT_DOUBLE_EQ(p.pauses.back(), 0.15);
  // Every scripted draw is consumed, no more and no fewer.
  EXPECT_TRUE(s.ints.empty() && s.units.empty());
}

// ---------------------------------------------------------------------------------------------
// plan invariants over random desktops

namespace {

// A random source over a seeded generator: intn(n) is uniform in 0..n−1, and unit is uniform in
// [0, 1).
struct seeded {
  std::mt19937_64 gen;
  walkRand rand() {
    walkRand r;
    // n ≤ 0 returns 0 instead of building a distribution over the empty range 0..n−1.
    r.intn = [this](int64_t n) { return n <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, n - 1)(gen); };
    r.unit = [this] { return std::uniform_real_distribution<double>(0, 1)(gen); };
    return r;
  }
};

// 1 to 3 monitors (side by side with other heights, or stacked) and up to 40 windows, put through
// the window filter and the surface builder like a real desktop.
walkWorld randomDesktop(std::mt19937_64& gen, const walkGeom& g, seeded& rnd) {
  // Inclusive at both ends, as uniform_int_distribution is.
  auto pick = [&](int64_t lo, int64_t hi) { return int32_t(std::uniform_int_distribution<int64_t>(lo, hi)(gen)); };
  walkWorld w;
  int n = pick(1, 3);
  // One desktop in four stacks its monitors.
  bool stacked = pick(0, 3) == 0;
  int32_t x = 0, y = 0;
  for (int i = 0; i < n; i++) {
    int32_t mw = pick(1024, 2560), mh = pick(768, 1440);
    w.mons.push_back(mon(x, y, x + mw, y + mh, pick(0, 1) ? 40 : 0));
    if (stacked) {
      y += mh;
    } else {
      x += mw + pick(0, 1) * pick(-3, 3);  // edges within 3 pixels still touch
      // Each side-by-side monitor gets its own vertical offset of up to 200 px either way.
      y = pick(-200, 200);
    }
  }
  perchLists lists;
  int wins = pick(0, 40);
  for (int i = 0; i < wins; i++) {
    const pxMon& m = w.mons[size_t(pick(0, n - 1))];
    fakeWin f;
    // Windows may start up to 200 px left of and 50 px above their monitor and reach far past it,
    // so clamping and straddling both get exercised.
    int32_t l = pick(m.full.left - 200, m.full.right - 100), t = pick(m.full.top - 50, m.full.bottom - 60);
    f.frame = pxRect{l, t, l + pick(30, 1600), t + pick(20, 1000)};
    // One window in ten is hidden, and one in five is a pop-up.
    f.vis = pick(0, 9) != 0;
    f.st = pick(0, 4) ? 0x00CF0000 : int64_t(0x80000000);
    // Stops adding windows once enumWindow reports enough perches.
    if (!enumWindow(lists, f, nullptr, g)) break;
  }
  w.surfs = worldSurfaces(w.mons, lists, g);
  w.g = g;
  w.rnd = rnd.rand();
  return w;
}

}  // namespace

TEST(WalkPlanner, PlansHoldTheirInvariantsOnRandomDesktops) {
  const uint64_t seeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584, 4181,
                            6765, 10946, 17711, 28657, 46368, 75025, 121393, 196418, 317811, 514229, 832040,
                            1346269, 2178309, 3524578, 5702887, 9227465, 14930352, 24157817, 39088169,
                            63245986, 102334155, 165580141};
  for (uint64_t seed : seeds) {
    std::mt19937_64 gen(seed);
    // The planner's draws come from a second generator seeded from the first seed, separate from
    // the one that lays out the desktop.
    seeded rnd{std::mt19937_64(seed * 7919)};
    // Scale 1 or 1.5, and a walk unit from 2 to 6.
    walkGeom g = geom(std::uniform_int_distribution<int>(0, 1)(gen) ? 1.0 : 1.5, std::uniform_int_distribution<int>(2, 6)(gen));
    walkWorld w = randomDesktop(gen, g, rnd);
    for (int round = 0; round < 5; round++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
      // Home on some floor, or above it on the panel.
      const pxMon& m = w.mons[size_t(w.rnd.intn(int64_t(w.mons.size())))];
      surf f = floorOf(m, g);
      // Home x lies within the work area with room left for the walker; y is the floor or a random
      // height above it, as on the panel. std::max keeps intn's argument positive.
      pxPoint home{int32_t(m.work.left + w.rnd.intn(std::max<int64_t>(int64_t(m.work.right) - m.work.left - g.walkerW, 1))),
                   w.rnd.intn(2) ? f.y : int32_t(m.work.top + w.rnd.intn(std::max(f.y - m.work.top, 1)))};
      walkPlan p = planStroll(w, home.x, home.y);
      // One kind and one pause per segment.
      ASSERT_EQ(p.kinds.size() + 1, p.points.size());
      ASSERT_EQ(p.pauses.size() + 1, p.points.size());
      EXPECT_EQ(p.points.front(), home);
      EXPECT_EQ(p.cur(), home) << "the route ends at its target";
      EXPECT_EQ(p.kinds.find_first_not_of("wcfj"), std::string::npos) << p.kinds;
      // No segment may have zero length.
      for (size_t i = 1; i < p.points.size(); i++)
        EXPECT_FALSE(p.points[i] == p.points[i - 1]) << "zero-length segment " << i << " in " << str(p.points);
      // No pause is shorter than 0.1 s.
      for (double s : p.pauses) EXPECT_GE(s, 0.1);

      // Each drop sequence and each crossing run is bounded.
      std::vector<surf> tops;
      for (const surf& s : w.surfs)
        if (!s.floor) tops.push_back(s);
      if (!tops.empty()) {
        surf t = tops[size_t(w.rnd.intn(int64_t(tops.size())))];
        walkPlan d({t.l, t.y});
        downToFloor(d, w, t);
        // A drop sequence falls at most six times.
        EXPECT_LE(std::count(d.kinds.begin(), d.kinds.end(), 'f'), 6);
      }
      walkPlan c({f.l, f.y});
      const pxMon& dest = w.mons[size_t(w.rnd.intn(int64_t(w.mons.size())))];
      crossTo(c, w, dest.work.right, dest);
      int changes = 0;
      // Counts the monitor changes along the crossing route, which may be at most six.
      for (size_t i = 1; i < c.points.size(); i++)
        if (!(monitorOf(w, c.points[i]).full == monitorOf(w, c.points[i - 1]).full)) changes++;
      EXPECT_LE(changes, 6);
    }
  }
}

TEST(WalkPlanner, StrollVisitsAtItsDrawnStep) {
  // k = 0 (four legs), the visit drawn before the second: the first leg strolls, the second crosses
  // to the right monitor (tx = 1920 + 40 + 200), the later legs stroll there and the way home
  // crosses back.
  script s{{0, 0, /*first leg*/ 9, 100, 9, /*second: the visit*/ 0, 200, 9}};
  walkWorld w = world({fullHD, mon(1920, 0, 3840, 1080)}, {}, geom(), s);
  walkPlan p = planStroll(w, 500, 974);
  // 112 is the first leg's spot. 1845 and 1924 are the exit and the entry, 2160 is the visit
  // target, 3752 a spot on the right monitor, and 1920 and 1841 are the way back out before the
  // walk home to 500.
  EXPECT_EQ(str(p.points), "(500,974)(112,974)(1845,974)(1924,974)(2160,974)(3752,974)(1920,974)(1841,974)(500,974)");
  EXPECT_EQ(p.kinds, "wwwwwwww");
}

TEST(WalkPlanner, WithoutWindowsOnlyFloorsAndVisits) {
  // Two monitors side by side at one height, no window to stand on: every stroll only walks,
  // and some of them visit the other monitor.
  bool visited = false;
  for (uint64_t seed = 1; seed <= 40; seed++) {
    seeded rnd{std::mt19937_64(seed)};
    walkWorld w;
    w.mons = {fullHD, mon(1920, 0, 3840, 1080)};
    w.g = geom();
    for (const auto& m : w.mons) w.surfs.push_back(floorOf(m, w.g));
    w.rnd = rnd.rand();
    walkPlan p = planStroll(w, 900, 974);
    // Only 'w' kinds: with no window tops there is nothing to climb, jump onto or fall from.
    EXPECT_EQ(p.kinds.find_first_not_of('w'), std::string::npos) << "seed " << seed << ": " << p.kinds;
    // At least one of the 40 strolls must reach x 1920 or beyond, which is the right monitor.
    for (const auto& pt : p.points) visited = visited || pt.x >= 1920;
  }
  EXPECT_TRUE(visited);
}

// ---------------------------------------------------------------------------------------------
// timing

TEST(WalkTiming, SegmentDurations) {
  struct {
    const char* name;
    char kind;
    double dx, dy;
    std::string speed;
    double scale;
    double want;
  } cases[] = {
      {"zero-length walk", 'w', 0, 0, "normal", 1, 0.25},
      {"zero-height climb", 'c', 0, 0, "normal", 1, 0.8},
      {"zero-height climb without ladder", 'k', 0, 0, "normal", 1, 0.8},
      {"zero-height fall", 'f', 0, 0, "normal", 1, 0.2},
      {"zero-length jump", 'j', 0, 0, "normal", 1, 0.45},
      {"300 px walk, slow", 'w', 300, 40, "slow", 1, 2.0},
      {"300 px climb, slow", 'c', 20, 300, "slow", 1, 300 / 67.5},
      {"260 px fall", 'f', 100, 260, "normal", 1, std::sqrt(520.0 / 2600)},
      {"jump 300 x 400 fast", 'j', 300, 400, "fast", 1, 500.0 / 1680 + 0.45},
      {"unknown letter walks", 'x', 520, 0, "normal", 1, 2.0},
      {"fast at scale 1.5", 'w', 630, 0, "fast", 1.5, 1.0},
      {"fall at scale 1.5 (g 3900)", 'f', 0, 390, "normal", 1.5, std::sqrt(780.0 / 3900)},
  };
  // Zero-length segments take 0.25 s walking, 0.8 s climbing, 0.2 s falling and 0.45 s jumping.
  // Walks use dx only at the speed (300 / 150 = 2 s); climbs use dy at 67.5 px/s for the slow 150
  // (0.45 of it); falls take sqrt(2 dy / g) with g 2600, or 3900 at scale 1.5; jumps take the
  // straight distance at four times the speed plus 0.45 s (500 / 1680 + 0.45). An unknown kind
  // walks.
  for (const auto& c : cases) {
    walkGeom g = geom(c.scale);
    // The speed in px/s is scaled by the geometry before timing: sc(420) = 630 at scale 1.5.
    EXPECT_NEAR(segMoveTime(c.kind, c.dx, c.dy, g.sc(walkSpeedPx(c.speed)), g), c.want, 1e-9) << c.name;
  }
  EXPECT_EQ(walkSpeedPx("fast"), 420);
  EXPECT_EQ(walkSpeedPx("slow"), 150);
  EXPECT_EQ(walkSpeedPx("normal"), 260);
  // An empty name means normal speed.
  EXPECT_EQ(walkSpeedPx(""), 260);
}

TEST(WalkTiming, StartPlanWalkTimesTheRoute) {
  walkPlan p({0, 974});
  p.add({300, 974}, 'w', 0.5);
  p.add({300, 700}, 'c', 1.0);
  p.add({300, 700}, 'w', 0.25);  // same point: only the pause grows
  walkRun run;
  auto t0 = walkClock::time_point(std::chrono::seconds(1000));
  ASSERT_TRUE(startPlanWalk(run, p, nullptr, 150, geom(), t0));
  // kinds and pauses get a leading entry for the start point, a NUL kind and a 0 pause; the merged
  // pause at (300, 700) is 1.0 + 0.25.
  EXPECT_EQ(run.kinds, std::string("\0wc", 3));
  ASSERT_EQ(run.pauses.size(), 3u);
  EXPECT_DOUBLE_EQ(run.pauses[0], 0);
  EXPECT_DOUBLE_EQ(run.pauses[2], 1.25);
  ASSERT_EQ(run.times.size(), 3u);
  EXPECT_DOUBLE_EQ(run.times[0], 0);
  // times accumulates, point by point, the segment's travel time plus the pause there: 300 / 150 +
  // 0.5, then 274 / 67.5 for the climb plus 1.25.
  EXPECT_DOUBLE_EQ(run.times[1], 2.0 + 0.5);
  EXPECT_NEAR(run.times[2], 2.5 + 274 / 67.5 + 1.25, 1e-9);
  EXPECT_EQ(run.start, t0);

  // Fewer than two points leave the running walk alone.
  walkRun before = run;
  // A plan of one point starts nothing and leaves run as it was.
  EXPECT_FALSE(startPlanWalk(run, walkPlan({5, 5}), nullptr, 150, geom(), t0 + std::chrono::seconds(5)));
  EXPECT_EQ(run.start, before.start);
  EXPECT_EQ(run.kinds, before.kinds);
  EXPECT_EQ(run.times, before.times);
}

TEST(WalkTiming, SegmentPositionHalfway) {
  const walkGeom g = geom(1.5, 4);  // sc(50) = 75, sc(30) = 45, u = 4
  const double pi = std::acos(-1.0);
  struct {
    const char* name;
    char kind;
    double x1, y1, t;
    realPoint want;  // from (100, 500), e = 0.5
  } cases[] = {
      {"level jump: sc(50) above its ends", 'j', 300, 500, 0, {200, 425}},
      {"jump up 100: sc(50) plus its rise above the line", 'j', 300, 400, 0, {200, 450 - 175}},
      {"jump down 100: falling curve lifted by sc(30)", 'j', 300, 600, 0, {200, 525 - 45}},
      {"walk keeps its start height whatever the end", 'w', 300, 900, 0, {200, 500}},
      {"walk bobs up a full unit", 'w', 300, 900, pi / 22, {200, 496}},
      {"any other letter walks", 'z', 300, 900, 0, {200, 500}},
      {"climb: straight up, wobbling down", 'c', 300, 300, pi / 14, {100, 404}},
      {"climb without ladder moves alike", 'k', 300, 300, 0, {100, 400}},
      {"fall: sideways three quarters, down a quarter", 'f', 300, 900, 0, {250, 600}},
  };
  // Halfway points from (100, 500): a level jump peaks sc(50) = 75 above the line (425); jumping
  // up 100 adds the rise, 450 − (75 + 100); jumping down lifts the curve by only sc(30). A walk
  // keeps its start height and bobs up a unit at t = π/22. A climb stays at x 100 and is halfway
  // up, wobbling down a unit at t = π/14. A fall is three quarters across but only a quarter down.
  for (const auto& c : cases) {
    realPoint got = segPos(c.kind, 100, 500, c.x1, c.y1, 0.5, c.t, g);
    EXPECT_NEAR(got.x, c.want.x, 1e-9) << c.name;
    EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.name;
  }
  // Every kind starts at its start and (without the bob) arrives at its end.
  for (char k : std::string("wcfjk")) {
    // e = 0 and e = 1 with t = 0, so there is no bob.
    realPoint a = segPos(k, 100, 500, 300, 400, 0, 0, g), b = segPos(k, 100, 500, 300, 400, 1, 0, g);
    EXPECT_NEAR(a.x, 100, 1e-9) << k;
    EXPECT_NEAR(a.y, 500, 1e-9) << k;
    // A walk ends at its start height, so only its x is checked.
    if (k != 'w') {
      EXPECT_NEAR(b.y, 400, 1e-9) << k;
    }
    // Climbs keep their start x.
    if (k != 'c' && k != 'k') {
      EXPECT_NEAR(b.x, 300, 1e-9) << k;
    }
  }
}

TEST(WalkTiming, CurrentSegment) {
  const std::vector<double> times = {0, 1, 2.5, 4};
  struct {
    double elapsed;
    size_t want;
  } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {1.01, 2}, {2.5, 2}, {3, 3}, {4, 3}, {99, 3}};
  // The index is the first point whose time is at or after elapsed, never below 1 and never past
  // the last: 1 → 1, 1.01 → 2, 99 → 3.
  for (const auto& c : cases) EXPECT_EQ(walkSegIndex(times, c.elapsed), c.want) << c.elapsed;
  walkRun run;
  run.times = times;
  run.start = walkClock::time_point(std::chrono::seconds(100));
  // The run form measures elapsed from run.start: 1.5 s in is segment 2, returned together with
  // the elapsed seconds.
  auto [i, e] = walkSegIndex(run, run.start + std::chrono::milliseconds(1500));
  EXPECT_EQ(i, 2u);
  EXPECT_DOUBLE_EQ(e, 1.5);
}

// ---------------------------------------------------------------------------------------------
// the home watch

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A route from 800 walking to 200, up a ladder to (200, 700) and falling back to (800, 974) at 260
// px/s, started at t0 with the mascot at (500, 974) on its first segment.
struct homeFixture {
  walkGeom g = geom();
  script s;
  walkRun run;
  homeWatchState st;
  walkClock::time_point t0 = walkClock::time_point(seconds(10000));
  pxPoint home{800, 974};
  // Counts the worlds built, i.e. the replans.
  int worlds = 0;

  homeFixture() {
    walkPlan p({800, 974});
    p.add({200, 974}, 'w', 0.5);
    p.add({200, 700}, 'c', 0.5);
    p.add({800, 974}, 'f', 0.5);
    startPlanWalk(run, p, nullptr, 260, g, t0);
    run.pos = {500, 974};
  }
  // One watch step: at goes in as in.home, the place where the user has the mascot, and dragging
  // tells whether the drag is still on.
  homeWatchAct frame(pxPoint at, bool dragging, walkClock::time_point now, bool petMode = false) {
    homeWatchIn in;
    in.g = g;
    in.home = at;
    in.dragging = dragging;
    in.petMode = petMode;
    return homeWatch(run, st, in, now, [this] {
      worlds++;
      return world({fullHD}, {}, g, s);
    });
  }
};

}  // namespace

TEST(WalkHome, SmallDragNeitherHoldsNorReplans) {
  homeFixture f;
  // 30 px off on each axis is too small to matter, during the drag or after it.
  EXPECT_EQ(f.frame({830, 1004}, true, f.t0 + seconds(1)), homeWatchAct::none);
  EXPECT_EQ(f.frame({830, 944}, false, f.t0 + seconds(2)), homeWatchAct::none);
  EXPECT_FALSE(f.st.homeHold);
  EXPECT_EQ(f.run.start, f.t0);
  EXPECT_EQ(f.worlds, 0);
}

TEST(WalkHome, DragAwayAndBackHoldsTheWalk) {
  homeFixture f;
  auto times = f.run.times;
  // A 400 px drag gripes and holds the walk; while held, the watch answers hold and the mascot
  // stays angry.
  EXPECT_EQ(f.frame({1200, 974}, true, f.t0 + seconds(1)), homeWatchAct::gripe);
  EXPECT_TRUE(f.st.homeHold);
  EXPECT_TRUE(walkAngry(f.st, f.t0 + seconds(2)));
  EXPECT_EQ(f.frame({1300, 600}, true, f.t0 + seconds(6)), homeWatchAct::hold);
  EXPECT_TRUE(walkAngry(f.st, f.t0 + seconds(7)));
  EXPECT_EQ(f.frame({1300, 600}, true, f.t0 + seconds(11)), homeWatchAct::hold);
  // Back near the end point while still dragging: the walk goes on, 10 s later.
  EXPECT_EQ(f.frame({820, 990}, true, f.t0 + seconds(11)), homeWatchAct::resumed);
  EXPECT_FALSE(f.st.homeHold);
  // Held from 1 s to 11 s, so the start moves 10 s later while the segment timing stays the same.
  EXPECT_EQ(f.run.start, f.t0 + seconds(10));
  EXPECT_EQ(f.run.times, times) << "the remaining segments keep their lengths";
  EXPECT_EQ(f.worlds, 0);
  // Anger lasts 2 s past the resume at 11 s.
  EXPECT_TRUE(walkAngry(f.st, f.t0 + milliseconds(12999)));
  EXPECT_FALSE(walkAngry(f.st, f.t0 + seconds(13)));
}

TEST(WalkHome, ComplaintsAtMostEveryFourSeconds) {
  struct {
    const char* name;
    milliseconds secondDragAfter;  // since the first complaint
    homeWatchAct want;
  } cases[] = {
      {"within 4 s: held without a word", milliseconds(4000), homeWatchAct::hold},
      {"after 4 s: complains again", milliseconds(4001), homeWatchAct::gripe},
  };
  for (const auto& c : cases) {
    homeFixture f;
    ASSERT_EQ(f.frame({1200, 974}, true, f.t0), homeWatchAct::gripe);
    ASSERT_EQ(f.frame({820, 974}, false, f.t0 + milliseconds(500)), homeWatchAct::resumed);
    // A second gripe needs more than 4 s since the first: 4000 ms holds quietly and 4001 ms
    // gripes. Either way the mascot is still angry 1999 ms later.
    EXPECT_EQ(f.frame({1200, 974}, true, f.t0 + c.secondDragAfter), c.want) << c.name;
    EXPECT_TRUE(walkAngry(f.st, f.t0 + c.secondDragAfter + milliseconds(1999))) << c.name;
  }
}

TEST(WalkHome, DropElsewhereReplansFromWhereTheMascotIs) {
  homeFixture f;
  f.frame({1500, 974}, true, f.t0 + seconds(1));
  // Released away from the route's end: a new route is planned from run.pos (500, 974) to the drop
  // point, starting now, and the anger lasts 2.5 s from the drop.
  EXPECT_EQ(f.frame({1500, 974}, false, f.t0 + seconds(3)), homeWatchAct::replanned);
  EXPECT_EQ(f.worlds, 1);
  EXPECT_FALSE(f.st.homeHold);
  EXPECT_EQ(f.run.pts.front(), (pxPoint{500, 974}));
  EXPECT_EQ(f.run.pts.back(), (pxPoint{1500, 974}));
  EXPECT_EQ(f.run.start, f.t0 + seconds(3));
  EXPECT_TRUE(walkAngry(f.st, f.t0 + milliseconds(5499)));
  EXPECT_FALSE(walkAngry(f.st, f.t0 + milliseconds(5500)));
  // The new walk ends at the home: nothing more to do.
  EXPECT_EQ(f.frame({1500, 974}, false, f.t0 + seconds(4)), homeWatchAct::none);
}

TEST(WalkHome, DropWhileOnTheLadderGoesDownItFirst) {
  homeFixture f;
  // Segment 2 is the climb (from 2.81 s to 5.65 s); the mascot is on its way up.
  f.run.pos = {200, 850};
  auto now = f.t0 + milliseconds(3500);
  ASSERT_EQ(walkSegIndex(f.run, now).first, 2u);
  f.frame({1500, 600}, true, now);
  ASSERT_EQ(f.frame({1500, 600}, false, now), homeWatchAct::replanned);
  EXPECT_EQ(f.run.kinds[1], 'c');
  // The new route first climbs back down to the floor at (200, 974).
  EXPECT_EQ(f.run.pts[1], (pxPoint{200, 974}));
  EXPECT_EQ(f.run.kinds.substr(f.run.kinds.size() - 2), "wc") << "and up the ladder to the new home";
  EXPECT_EQ(f.run.pts.back(), (pxPoint{1500, 600}));
}

TEST(WalkHome, DropWhileInTheAirFallsFirst) {
  homeFixture f;
  // High above the floor during what the timing says is a walk.
  f.run.pos = {300, 500};
  auto now = f.t0 + milliseconds(200);  // a walk segment, but the mascot is high up
  f.frame({1500, 974}, true, now);
  ASSERT_EQ(f.frame({1500, 974}, false, now), homeWatchAct::replanned);
  // A NUL kind for the start, then a fall straight down to the floor taking 0.2 s.
  EXPECT_EQ(f.run.kinds.substr(0, 2), std::string("\0f", 2));
  EXPECT_EQ(f.run.pts[1], (pxPoint{300, 974}));
  EXPECT_DOUBLE_EQ(f.run.pauses[1], 0.2);
}

TEST(WalkHome, WalksWithCallbackOrInPetModeAreLeftAlone) {
  {
    homeFixture f;
    // A walk with a done callback is not watched, and an old hold is cleared.
    f.run.done = [](int32_t, int32_t) {};
    f.st.homeHold = true;
    EXPECT_EQ(f.frame({1500, 974}, false, f.t0 + seconds(1)), homeWatchAct::none);
    EXPECT_FALSE(f.st.homeHold);
    EXPECT_EQ(f.run.pts.back(), (pxPoint{800, 974}));
  }
  {
    homeFixture f;
    // In pet mode the watch does nothing, during the drag or after it.
    EXPECT_EQ(f.frame({1500, 974}, true, f.t0 + seconds(1), true), homeWatchAct::none);
    EXPECT_EQ(f.frame({1500, 974}, false, f.t0 + seconds(2), true), homeWatchAct::none);
    EXPECT_EQ(f.worlds, 0);
  }
  {
    homeFixture f;
    f.run.kinds.clear();  // a plain walk
    EXPECT_EQ(f.frame({1500, 974}, false, f.t0 + seconds(1)), homeWatchAct::none);
  }
}

TEST(WalkHome, PlanHomeAfterAThrow) {
  const walkGeom g = geom();
  struct {
    const char* name;
    pxPoint at;
    std::string kinds;
    std::string points;
  } cases[] = {
      {"landed on the floor", {500, 974}, "w", "(500,974)(800,974)"},
      {"within two units of the floor: no fall", {500, 968}, "ww", "(500,968)(800,968)(800,974)"},
      {"in the air above a window top", {400, 100}, "fwfw", "(400,100)(400,343)(204,343)(167,974)(800,974)"},
  };
  // From the air the mascot falls onto the top below, at (400, 343), walks to its nearer end 204,
  // falls 37 px past it to 167 and walks home. Within two units of the floor it walks instead,
  // then steps down without a fall.
  for (const auto& c : cases) {
    script s;
    walkWorld w = world({fullHD}, {top(204, 921, 343)}, g, s);
    walkPlan p = planHome(w, c.at.x, c.at.y, {800, 974});
    EXPECT_EQ(p.kinds, c.kinds) << c.name;
    EXPECT_EQ(str(p.points), c.points) << c.name;
  }
}
