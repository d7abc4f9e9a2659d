// The free pet's window play on a fake clock and a synthetic desktop: which windows it climbs, and
// the climb, perch, hang and fall frame by frame. Pure: no window is opened.
#include "mascot/winplayrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "walkkit.h"

namespace {

using namespace std::chrono_literals;

// Every test measures time from this one fixed clock reading, so deadlines the rules compute and
// those the test writes, such as at(5) + 45s, compare exactly. at(s) adds s seconds to it, and
// duration_cast truncates any fraction finer than winClock's tick.
const winClock::time_point t0 = winClock::time_point(std::chrono::seconds(1'800'000'000));
winClock::time_point at(double s) {
  return t0 + std::chrono::duration_cast<winClock::duration>(std::chrono::duration<double>(s));
}

// Turns a small id into an opaque handle. The fake desk only compares these and never dereferences
// them, so id 1 and hw(1) name the same fake window throughout.
const void* hw(uintptr_t n) { return reinterpret_cast<const void*>(n); }

constexpr uint64_t captioned = 0x00CF0000;  // WS_OVERLAPPEDWINDOW

// ---- which windows may be climbed

TEST(WinClimbable, SizeStyleAndVisibility) {
  // Rectangles are left, top, right, bottom, with width right − left and height bottom − top. So
  // r300x200 is 300 × 200 and r299x500 is 299 × 500.
  const pxRect r300x200{100, 100, 400, 300}, r299x500{100, 100, 399, 600};
  // wantRect shows that a window failing only on size still reports its rectangle, while a hidden,
  // minimised, cloaked or captionless one reports all zero. The 300 × 200 minimum scales with the
  // display, so at 1.5 it is 450 × 300.
  const struct {
    const char* name;
    double scale;
    winFacts f;
    pxRect wantRect;
    bool want;
  } cases[] = {
      {"300 x 200 is just big enough", 1, {.visible = true, .style = captioned, .windowRect = r300x200}, r300x200, true},
      {"299 x 500 is one short", 1, {.visible = true, .style = captioned, .windowRect = r299x500}, r299x500, false},
      {"300 x 199 is one short", 1, {.visible = true, .style = captioned, .windowRect = {0, 0, 300, 199}},
       {0, 0, 300, 199}, false},
      {"at 1.5 a window of 450 x 300 is enough", 1.5,
       {.visible = true, .style = captioned, .windowRect = {0, 0, 450, 300}}, {0, 0, 450, 300}, true},
      {"at 1.5 one of 449 x 300 is not", 1.5, {.visible = true, .style = captioned, .windowRect = {0, 0, 449, 300}},
       {0, 0, 449, 300}, false},
      {"the window manager's frame wins over the window rectangle", 1,
       {.visible = true, .style = captioned, .dwmFrame = {107, 100, 407, 300}, .windowRect = {100, 100, 414, 307}},
       {107, 100, 407, 300}, true},
      {"hidden: all zero", 1, {.visible = false, .style = captioned, .windowRect = r300x200}, {}, false},
      {"minimised: all zero", 1, {.visible = true, .iconic = true, .style = captioned, .windowRect = r300x200}, {},
       false},
      {"cloaked: all zero", 1, {.visible = true, .cloaked = true, .style = captioned, .windowRect = r300x200}, {},
       false},
      {"a border without title bar is no caption", 1, {.visible = true, .style = 0x00800000, .windowRect = r300x200},
       {}, false},
      {"a pop-up has no caption", 1, {.visible = true, .style = 0x80000000, .windowRect = r300x200}, {}, false},
  };
  for (const auto& c : cases) {
    // geom(c.scale) keeps unit 3 and changes only sc, so the scale alone moves the size limit.
    auto [r, ok] = climbableFrom(c.f, geom(c.scale));
    EXPECT_EQ(ok, c.want) << c.name;
    EXPECT_EQ(r, c.wantRect) << c.name;
  }
}

// A desktop of windows in z order (topmost first) that tells the rules what the real one would.
struct fakeDesk {
  // One fake top-level window; its id doubles as its handle through hw.
  struct win {
    uintptr_t id;
    pxRect r;
    // False makes addClimbCandidate skip the window and makes rectOf report an empty rectangle for
    // it.
    bool climbable = true;
    bool perch = true;  // listed as a perch window (else only as cover)
  };
  std::vector<win> wins;
  perchLists lists;

  // Hands the windows to addClimbCandidate in z order and stops as soon as it refuses one. As
  // OnlyTheEightTopmostClimbable checks, that happens once eight candidates are held, so windows
  // further down are never looked at.
  std::vector<const void*> enumerate() const {
    std::vector<const void*> cands;
    for (const auto& w : wins)
      if (!addClimbCandidate(cands, hw(w.id), w.climbable)) break;
    return cands;
  }
  // The lists a refresh of this desktop gives.
  const perchLists& refresh() {
    // Every window, perch or not, goes into occluders in z order. perchOccIdx records a perch's
    // own index there, which equals the number of windows above it. The InFront cases show that
    // only those earlier windows count as cover.
    lists.clear();
    for (const auto& w : wins) {
      lists.occluders.push_back(w.r);
      if (!w.perch) continue;
      lists.perchRects.push_back(w.r);
      lists.perchWnds.push_back(hw(w.id));
      lists.perchOccIdx.push_back(int(lists.occluders.size()) - 1);
    }
    return lists;
  }
  // rectOf answers like the real query: the rectangle and true for a climbable window, an empty
  // rectangle and false for an unclimbable or unknown one. inFront rebuilds the lists on every
  // call, so windows moved after enumerate still give current cover. walkerH defaults to geom()'s
  // 22 · 3 = 66.
  climbWindows provider(const std::vector<const void*>& cands, int32_t walkerH = 66) {
    climbWindows p;
    p.rectOf = [this](const void* h) -> std::pair<pxRect, bool> {
      for (const auto& w : wins)
        if (hw(w.id) == h) return {w.climbable ? w.r : pxRect{}, w.climbable};
      return {pxRect{}, false};
    };
    // cands is captured by copy, so later changes to the caller's vector do not reach it. at()
    // throws rather than read past its end.
    p.inFront = [this, cands, walkerH](size_t i, const pxRect& r) {
      return windowInFront(refresh(), cands.at(i), r, walkerH);
    };
    return p;
  }
};

// The default work area: 1920 × 1040 starting at the origin.
const pxRect work{0, 0, 1920, 1040};

// Windows 1 to 11 are 400 × 400, each 5 px right of the last, and id 3 is unclimbable. The
// candidates are therefore 1, 2, 4 … 9: index 2 holds window 4 and the last is window 9.
TEST(WinCandidates, OnlyTheEightTopmostClimbable) {
  fakeDesk d;
  // Eleven windows: the third is too small; the climbable ones beyond the eighth are never asked.
  for (uintptr_t i = 1; i <= 11; i++) d.wins.push_back({i, {int32_t(i) * 5, 300, int32_t(i) * 5 + 400, 700}, i != 3});
  std::vector<const void*> c = d.enumerate();
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c.front(), hw(1));
  EXPECT_EQ(c[2], hw(4)) << "the small one is left out";
  EXPECT_EQ(c.back(), hw(9));
}

// In the first layout all eight candidates have their tops at 10, too near the work area's top for
// the pet to stand on them, and window 9 never became a candidate. chooseClimb then returns
// nothing, and s.drawn shows it made no draw at all.
TEST(WinCandidates, NinthClimbableIsNeverChosen) {
  fakeDesk d;
  // Eight climbable windows hang too high to climb; the ninth, further down, would fit.
  for (uintptr_t i = 1; i <= 8; i++) d.wins.push_back({i, {int32_t(i) * 100, 10, int32_t(i) * 100 + 300, 400}});
  d.wins.push_back({9, {100, 700, 700, 1000}});
  std::vector<const void*> c = d.enumerate();
  script s;
  s.ints = {0, 0};
  EXPECT_FALSE(chooseClimb(c, d.provider(c), work, geom(), s.rand()).has_value());
  EXPECT_EQ(s.drawn, 0u);
  // Moved into reach side by side in two rows, every one of the eight can be drawn.
  for (size_t i = 0; i < 8; i++) {
    // Columns start at 100, 500, 900 and 1300, rows at 100 and 400, each window 300 × 200. For
    // example, i = 5 gives {500, 400, 800, 600}; no two overlap, so all eight qualify.
    int32_t left = 100 + int32_t(i % 4) * 400, top = i < 4 ? 100 : 400;
    d.wins[i].r = {left, top, left + 300, top + 200};
  }
  // The first draw picks among the qualifying windows in candidate order, so pick k lands on
  // window k + 1. The second draw, 0, takes the right edge.
  for (int64_t pick = 0; pick < 8; pick++) {
    script s2;
    s2.ints = {pick, 0};
    auto ch = chooseClimb(c, d.provider(c), work, geom(), s2.rand());
    ASSERT_TRUE(ch.has_value()) << pick;
    EXPECT_EQ(ch->wnd, hw(uintptr_t(pick) + 1));
  }
}

TEST(WinCandidates, InFront) {
  // The pet needs walkerH of free room above the top edge, so the checked area runs from y = 400 −
  // 66 = 334 down to 900. A window ending at 334 stays clear; one ending at 335 reaches in. Edges
  // are exclusive, so windows touching at x = 500, x = 1100 or y = 900 are no cover.
  const pxRect r{500, 400, 1100, 900};
  const int32_t walkerH = 66;
  const struct {
    const char* name;
    std::vector<fakeDesk::win> above;  // windows above the candidate, topmost first
    bool want;
  } cases[] = {
      {"nothing above", {}, true},
      {"a window over its middle", {{2, {600, 500, 700, 600}}}, false},
      {"a window just touching its right side", {{2, {1100, 300, 1300, 600}}}, true},
      {"a window just touching its left side", {{2, {300, 300, 500, 600}}}, true},
      {"a window ending where the pet's head would be", {{2, {600, 200, 700, 334}}}, true},
      {"a window reaching into the room the pet needs above it", {{2, {600, 200, 700, 335}}}, false},
      {"a window starting at its bottom", {{2, {600, 900, 700, 1000}}}, true},
      {"cover that is no perch counts", {{2, {600, 500, 700, 600}, false, false}}, false},
  };
  // Each desk puts the case's windows on top, the candidate next, and a full-screen window 3 under
  // it. Window 3 overlaps the candidate yet never counts, because it lies below.
  for (const auto& c : cases) {
    fakeDesk d;
    d.wins = c.above;
    d.wins.push_back({1, r});
    d.wins.push_back({3, {0, 0, 1920, 1000}});  // below it: never cover
    EXPECT_EQ(windowInFront(d.refresh(), hw(1), r, walkerH), c.want) << c.name;
  }
  // Only windows in the perch lists can be in front. One listed merely as cover, or a handle the
  // lists do not hold, gives false.
  fakeDesk d;
  d.wins.push_back({1, r, true, false});
  EXPECT_FALSE(windowInFront(d.refresh(), hw(1), r, walkerH)) << "not among the perch windows";
  EXPECT_FALSE(windowInFront(d.refresh(), hw(7), r, walkerH)) << "unknown window";
}

// The work area is 0..1920 × 0..1040; the walker is 75 × 66 with u = 3, so the left foot is at
// r.left − 63 and the right foot at r.right − 12.
TEST(WinCandidates, RoomAndSide) {
  // Feet land at 500 − 63 = 437 on the left and 1100 − 12 = 1088 on the right. The top must be at
  // least 67 and more than 2 · 66 = 132 above the bottom of 1040, hence 907 qualifies and 908 does
  // not. A side may stick out by less than sc(50) = 50. The left edge needs its foot at x ≥ 0; the
  // right needs x + 75 ≤ 1920 (1845 + 75). With draw 1 and no room left, the right edge is taken;
  // with draw 0 and no room right, nothing is chosen.
  const struct {
    const char* name;
    pxRect r;
    int64_t side;  // the Intn(2) draw: 1 tries the left edge
    bool want;
    int wantSide;
    int32_t wantX;
  } cases[] = {
      {"left edge", {500, 400, 1100, 900}, 1, true, -1, 437},
      {"right edge", {500, 400, 1100, 900}, 0, true, 1, 1088},
      {"top one below the pet's height: no room above", {500, 66, 1100, 900}, 0, false, 0, 0},
      {"top just below the pet's height", {500, 67, 1100, 900}, 0, true, 1, 1088},
      {"top two pets above the floor: no room below", {500, 908, 1100, 1000}, 0, false, 0, 0},
      {"top just above that", {500, 907, 1100, 1000}, 0, true, 1, 1088},
      {"left side sc(50) beyond the work area", {-50, 400, 600, 900}, 0, false, 0, 0},
      {"left side just inside the margin", {-49, 400, 600, 900}, 0, true, 1, 588},
      {"left side too close to the work area's edge: right instead", {62, 400, 600, 900}, 1, true, 1, 588},
      {"left side with just room for the pet", {63, 400, 600, 900}, 1, true, -1, 0},
      {"right side sc(50) beyond the work area", {1300, 400, 1970, 900}, 1, false, 0, 0},
      {"right side within the margin: left edge", {1300, 400, 1969, 900}, 1, true, -1, 1237},
      {"right side within the margin but the pet would stand off the area", {1300, 400, 1969, 900}, 0, false, 0, 0},
      {"right foot just fits", {1300, 400, 1857, 900}, 0, true, 1, 1845},
  };
  for (const auto& c : cases) {
    fakeDesk d;
    d.wins.push_back({1, c.r});
    script s;
    // The first draw picks among the qualifying windows (here only one), the second picks the
    // side.
    s.ints = {0, c.side};
    std::vector<const void*> cands = d.enumerate();
    auto ch = chooseClimb(cands, d.provider(cands), work, geom(), s.rand());
    ASSERT_EQ(ch.has_value(), c.want) << c.name;
    if (!ch) continue;
    EXPECT_EQ(ch->wnd, hw(1)) << c.name;
    EXPECT_EQ(ch->rect, c.r) << c.name;
    EXPECT_EQ(ch->side, c.wantSide) << c.name;
    EXPECT_EQ(ch->x, c.wantX) << c.name;
  }
}

TEST(WinCandidates, PicksAmongQualifyingOnly) {
  fakeDesk d;
  d.wins = {{1, {1300, 30, 1900, 300}},  // too high
            {2, {100, 400, 700, 900}},   // fits
            {3, {400, 300, 900, 800}},   // covered by the second
            {4, {1200, 400, 1800, 900}}};  // fits
  // Window 1's top at 30 leaves no room above it, and window 3 is covered by window 2, which lies
  // over it in z order. Only 2 and 4 qualify, so draw 1 picks the second of them, window 4.
  script s;
  s.ints = {1, 0};
  std::vector<const void*> c = d.enumerate();
  auto ch = chooseClimb(c, d.provider(c), work, geom(), s.rand());
  ASSERT_TRUE(ch.has_value());
  EXPECT_EQ(ch->wnd, hw(4));
}

// ---- the play, frame by frame

// One pet in window play on a fake clock: frames at given seconds against a window rectangle the
// test changes at will; the floor lies at y = 974 everywhere.
struct playRig {
  // Mode, state and position carry from frame to frame; the fields after them are inputs the test
  // may change before any frame.
  winPlayKind mode = winPlayKind::none;
  winPlayState st;
  pxPoint pos{};
  pxRect win{500, 400, 1100, 900};
  bool winOk = true;
  bool petMode = true, held = false;
  walkGeom g = geom();
  script rnd;
  // said, lands and hops accumulate over the rig's life; nextAct keeps the last value any output
  // set.
  std::vector<winLine> said;
  int lands = 0, hops = 0;
  std::optional<winClock::time_point> nextAct;
  double clock = 0;  // the last frame's second

  static constexpr int32_t floorY = 974;

  // An output without nextAct leaves the earlier one in place.
  winPlayOut take(winPlayOut o) {
    for (auto& l : o.lines) said.push_back(l);
    lands += o.land;
    hops += o.hop;
    if (o.nextAct) nextAct = o.nextAct;
    return o;
  }
  // With winOk false the frame gets an empty rectangle and false, the form a lost window takes.
  // The floor is flat, so every x lands at floorY.
  winPlayOut frame(double s) {
    clock = s;
    winPlayIn in;
    in.petMode = petMode;
    in.held = held;
    in.win = {winOk ? win : pxRect{}, winOk};
    in.g = g;
    in.floorAt = [](int32_t) { return floorY; };
    return take(winPlayFrame(mode, st, pos, in, at(s), rnd.rand()));
  }
  // Walks up to the window's side (side −1 left, 1 right) and arrives at time s.
  void arrive(int side, double s, int64_t line = 0) {
    // The foot is the walker's left x on the floor: win.left − walkerW + 4u = 500 − 75 + 12 = 437
    // on the left side, win.right − 4u = 1088 on the right. The queued draw is the first one
    // arriveAtWindow receives.
    st.wnd = hw(1);
    st.side = side;
    st.rect = win;
    pxPoint foot{side < 0 ? win.left - g.walkerW + 4 * g.u : win.right - 4 * g.u, floorY};
    rnd.ints.push_back(line);
    take(arriveAtWindow(mode, st, pos, foot, {winOk ? win : pxRect{}, winOk}, at(s), rnd.rand()));
    clock = s;
  }
  // Frames every dt seconds from `from` until the mode leaves `m` or `until` passes; the time of
  // the first frame in another mode, or -1.
  double runWhile(winPlayKind m, double from, double dt, double until) {
    // s grows by repeated addition of dt, so frame times carry float rounding; until itself is
    // included.
    for (double s = from; s <= until; s += dt) {
      frame(s);
      if (mode != m) return s;
    }
    return -1;
  }
  // Climbs and perches on the right side (clock then holds when); the perch lasts 40 + perchDraw s.
  void perchRight(int64_t perchDraw) {
    // Queues the perch-length draw and a 0 for the perch line, then climbs in quarter-second
    // frames. If no perch comes within 30 s, the assertion records a failure and leaves the
    // helper.
    arrive(1, 0);
    rnd.ints.insert(rnd.ints.end(), {perchDraw, 0});
    runWhile(winPlayKind::climb, 0, 0.25, 30);
    ASSERT_EQ(mode, winPlayKind::perch);
  }
};

TEST(WinPlay, ArrivalStartsTheClimbOnlyOnAClimbableWindow) {
  // The foot position is set whether or not the window qualifies. Only a climbable one starts the
  // climb, says a line and records the floor as climbStartY.
  for (bool ok : {true, false}) {
    playRig p;
    p.winOk = ok;
    p.arrive(-1, 0, 2);
    EXPECT_EQ(p.pos, (pxPoint{437, 974}));
    EXPECT_EQ(p.mode, ok ? winPlayKind::climb : winPlayKind::none) << ok;
    if (ok) {
      EXPECT_EQ(p.said, (std::vector<winLine>{{"Klettern!", 2}}));
      EXPECT_EQ(p.st.climbStartY, 974);
    } else {
      EXPECT_TRUE(p.said.empty());
    }
  }
}

TEST(WinPlay, ClimbOf350PxTakesFiveSeconds) {
  playRig p;
  // The window's top lies 350 px above the climb's start once the pet stands on it.
  p.win = {500, 974 - 350 + 57, 1100, 1000};
  p.arrive(1, 0);
  p.rnd.ints = {5, 1};  // the perch lasts 45 s; its second line
  p.frame(2.5);
  EXPECT_EQ(p.mode, winPlayKind::climb);
  EXPECT_EQ(p.pos, (pxPoint{1088, 974 - 175})) << "70 px/s up the right side";
  // At 4.98 s it is still climbing; the switch to perch comes at 5.0 and counts one landing.
  p.frame(4.98);
  EXPECT_EQ(p.mode, winPlayKind::climb);
  p.frame(5.0);
  EXPECT_EQ(p.mode, winPlayKind::perch);
  EXPECT_EQ(p.pos.y, 974 - 349) << "the last frame keeps its climbing height";
  EXPECT_EQ(p.lands, 1);
  EXPECT_EQ(p.said.back(), (winLine{"Hier oben bleib ich ein bisschen.", 3}));
  EXPECT_EQ(p.st.until, at(5) + 45s);
  p.frame(5.1);
  // Numbers: x = 1100 − 75 − 6 = 1019, y = 681 − 57 = 624.
  EXPECT_EQ(p.pos, (pxPoint{1100 - 75 - 6, 974 - 350})) << "on the top edge, 2u in from the corner";
}

TEST(WinPlay, ClimbFollowsTheSideOfAMovingWindow) {
  playRig p;
  // The climb re-reads the window every frame. After the window shifts 60 px right, the left foot
  // is at 560 − 63 = 497, and 1 s at 70 px/s puts it at 974 − 70.
  p.arrive(-1, 0);
  p.win = {560, 400, 1160, 900};
  p.frame(1);
  EXPECT_EQ(p.pos, (pxPoint{560 - 63, 974 - 70}));
}

TEST(WinPlay, FallFrom400PxLandsAfterAboutSevenTenths) {
  // The landing time stays within 0.68 … 0.80 s for frame steps from 16 to 80 ms. The pet lands
  // exactly on the floor at the same x with one landing and one hop, and with draw 17 the next act
  // comes 47 s after the landing frame.
  for (double dt : {0.016, 0.033, 0.066, 0.08}) {
    playRig p;
    p.mode = winPlayKind::perch;
    p.pos = {700, playRig::floorY - 400};
    winPlayOut o;
    // beginWinFall fills o instead of returning it, so take() is what records its line.
    beginWinFall(p.mode, p.st, "Sprung!", at(0), o);
    p.take(o);
    p.rnd.ints = {17};
    double landed = p.runWhile(winPlayKind::fall, dt, dt, 3);
    EXPECT_GT(landed, 0.68) << dt;
    EXPECT_LT(landed, 0.80) << dt;
    EXPECT_EQ(p.pos, (pxPoint{700, playRig::floorY})) << dt;
    EXPECT_EQ(p.lands, 1) << dt;
    EXPECT_EQ(p.hops, 1) << dt;
    ASSERT_TRUE(p.nextAct.has_value());
    EXPECT_EQ(*p.nextAct, at(landed) + 47s) << dt;
    EXPECT_EQ(p.said, (std::vector<winLine>{{"Sprung!", 2}}));
  }
}

TEST(WinPlay, FallIgnoresTheWindow) {
  playRig p;
  p.mode = winPlayKind::fall;
  p.st.t0 = at(0);
  p.winOk = false;  // riding starts falls with a window of its own, or none
  p.pos = {700, 600};
  // With t0 at zero, the frame 0.1 s later has the pet 16 px lower; it keeps falling without a
  // window and says nothing.
  p.frame(0.1);
  EXPECT_EQ(p.mode, winPlayKind::fall);
  EXPECT_EQ(p.pos.y, 616) << "160 px/s after 0.1 s";
  EXPECT_TRUE(p.said.empty());
}

TEST(WinPlay, NarrowingPullsThePerchingPetWideningDoesNot) {
  playRig p;
  // perchRight(30) gives a 70 s perch, far longer than the steps below.
  p.perchRight(30);
  const struct {
    int32_t right;
    int32_t wantX;
  } steps[] = {
      {1100, 1019},  // 2u in from the right corner
      {1000, 925},   // narrowed past the pet: pulled along
      {800, 725},
      {1100, 725},   // widened again: stays
      {1000, 725},
  };
  // The pet's x never goes past right − walkerW. At 1000 the old x of 1019 would stick out (1019 +
  // 75 > 1000), so it is pulled to 925. Widening never pushes it back, and at 1000 again 725 + 75
  // = 800 still fits.
  double s = p.clock;
  for (const auto& st : steps) {
    p.win.right = st.right;
    p.frame(s += 0.1);
    // y is the default top of 400 minus 57.
    EXPECT_EQ(p.pos, (pxPoint{st.wantX, 400 - 57})) << st.right;
  }
  EXPECT_EQ(p.mode, winPlayKind::perch);
}

TEST(WinPlay, PerchFollowsAMovedWindowAndExclaimsOnBigJumps) {
  playRig p;
  p.perchRight(30);
  size_t before = p.said.size();
  const struct {
    double s;
    int32_t dx, dy;
    int64_t line;  // the draw when a line is due
    bool wantLine;
  } steps[] = {
      {1.0, 30, 0, 0, false},   // at most sc(30): quiet
      {1.1, 0, -30, 0, false},
      {1.2, 31, 0, 1, true},    // a jump
      {3.0, 0, 40, 0, false},   // within 6 s of the last line
      {7.3, -40, -40, 2, true},
      {7.4, 0, 0, 0, false},    // nothing moved
  };
  // A move beyond sc(30) = 30 px in one frame is a jump. A line, and its hop, comes only when the
  // last line is more than 6 s old: the 40 px move at 3.0 comes 1.8 s after the line at 1.2, while
  // the one at 7.3 comes 6.1 s after it.
  const double perchAt = p.clock;
  int lines = 0;
  for (const auto& st : steps) {
    p.win = {p.win.left + st.dx, p.win.top + st.dy, p.win.right + st.dx, p.win.bottom + st.dy};
    // The line draw is queued only where a line is expected; an unexpected line would show up in
    // the count.
    if (st.wantLine) p.rnd.ints.push_back(st.line);
    p.frame(perchAt + st.s);
    lines += st.wantLine;
    EXPECT_EQ(p.said.size(), before + size_t(lines)) << st.s;
    if (st.wantLine) {
      EXPECT_EQ(p.said.back(), (winLine{windowMovedLines[size_t(st.line)], 2})) << st.s;
    }
    EXPECT_EQ(p.hops, lines) << st.s;
    // The pet follows every move, jump or not, keeping right − 81 and top − 57.
    EXPECT_EQ(p.pos, (pxPoint{p.win.right - 81, p.win.top - 57})) << st.s;
  }
}

TEST(WinPlay, PerchEndsInAFallOrAHang) {
  // A hang takes one more draw, queued below as 3, and then lasts 11 s. The line draw always comes
  // last.
  const struct {
    int64_t fallOrHang;  // Intn(3): 0 hangs
    int64_t line;
    winPlayKind wantMode;
    winLine wantLine;
  } cases[] = {
      {1, 0, winPlayKind::fall, {"Und runter!", 2}},
      {2, 1, winPlayKind::fall, {"Juhuu!", 2}},
      {2, 2, winPlayKind::fall, {"Sprung!", 2}},
      {0, 1, winPlayKind::hang, {"Abhängen!", 2.5}},
  };
  for (const auto& c : cases) {
    playRig p;
    p.perchRight(0);  // the perch lasts 40 s from about 5 s on
    // until as seconds on the test clock. A frame exactly at it still perches; the perch ends only
    // after until has passed.
    double end = std::chrono::duration<double>(p.st.until - t0).count();
    p.frame(end);
    ASSERT_EQ(p.mode, winPlayKind::perch) << "not before it ends";
    p.rnd.ints = {c.fallOrHang};
    if (c.wantMode == winPlayKind::hang) p.rnd.ints.push_back(3);
    p.rnd.ints.push_back(c.line);
    p.frame(end + 0.05);
    EXPECT_EQ(p.mode, c.wantMode);
    EXPECT_EQ(p.said.back(), c.wantLine);
    if (p.mode == winPlayKind::hang) {
      EXPECT_EQ(p.st.until, at(end + 0.05) + 11s);
    }
    // The empty queue shows each outcome makes exactly the draws queued for it.
    EXPECT_TRUE(p.rnd.ints.empty()) << "every draw used";
  }
}

TEST(WinPlay, HangSwingsAndLetsGo) {
  for (int side : {-1, 1}) {
    playRig p;
    p.mode = winPlayKind::hang;
    p.st.side = side;
    p.st.rect = p.win;
    p.st.t0 = at(0);
    p.st.until = at(10);
    // On either side the hang sits at x = corner − 37 plus the swing, and at y = 400 − 21. The
    // swing is 2u · sin(3t) truncated toward zero, the same on both sides.
    int32_t corner = side < 0 ? 500 : 1100;
    const struct {
      double s;
      int32_t swing;
    } steps[] = {
        {0, 0},
        {0.2, 3},    // 2u · sin(0.6) = 3.39, cut to 3
        {0.5, 5},    // near the top of the swing: 5.98
        {1.0, 0},    // 0.85
        {1.2, -2},   // −2.65, cut towards zero
        {1.5, -5},   // −5.87
    };
    for (const auto& st : steps) {
      p.frame(st.s);
      EXPECT_EQ(p.pos, (pxPoint{corner - 37 + st.swing, 400 - 21})) << side << " " << st.s;
    }
    // At until itself the pet still hangs; just after, it lets go into a fall and says its line.
    p.frame(10);
    EXPECT_EQ(p.mode, winPlayKind::hang);
    p.frame(10.01);
    EXPECT_EQ(p.mode, winPlayKind::fall);
    EXPECT_EQ(p.said, (std::vector<winLine>{{"Loslassen!", 2}}));
  }
}

TEST(WinPlay, LostWindowMakesThePetFallFromWhereItIs) {
  for (winPlayKind mode : {winPlayKind::climb, winPlayKind::perch, winPlayKind::hang}) {
    playRig p;
    // Each mode is reached its own way: perch straight after perchRight, a fresh rig 2 s into a
    // climb, or a hang forced onto the perch with a minute left. Half a second later the window is
    // reported lost.
    p.perchRight(30);
    if (mode == winPlayKind::climb) {
      p = playRig{};
      p.arrive(1, 0);
      p.frame(2);
    } else if (mode == winPlayKind::hang) {
      p.mode = winPlayKind::hang;
      p.st.t0 = at(p.clock);
      p.st.until = at(p.clock + 60);
      p.frame(p.clock + 0.5);
    } else {
      p.frame(p.clock + 0.5);
    }
    ASSERT_EQ(p.mode, mode);
    pxPoint was = p.pos;
    p.said.clear();
    p.winOk = false;  // hidden
    const double lost = p.clock + 0.5;
    p.frame(lost);
    EXPECT_EQ(p.mode, winPlayKind::fall) << winPlayName(mode);
    EXPECT_EQ(p.pos, was) << winPlayName(mode) << ": falls from where it is";
    EXPECT_EQ(p.said, (std::vector<winLine>{{"Huch! Wo ist das Fenster hin?", 2}})) << winPlayName(mode);
    // Frames every 33 ms then carry the pet from where it was down to the floor at the same x,
    // after which the play ends.
    p.runWhile(winPlayKind::fall, lost + 0.033, 0.033, lost + 3);
    EXPECT_EQ(p.mode, winPlayKind::none) << winPlayName(mode);
    EXPECT_EQ(p.pos, (pxPoint{was.x, playRig::floorY})) << winPlayName(mode);
  }
}

TEST(WinPlay, EndsAtOnceWithoutAFall) {
  const struct {
    const char* name;
    bool petMode, held;
  } cases[] = {{"pet mode off", false, false}, {"grabbed or thrown", true, true}};
  // Turning pet mode off, or holding the pet, ends any play within that frame. There is no move,
  // no line, and the position is unchanged.
  for (const auto& c : cases) {
    for (winPlayKind mode : {winPlayKind::climb, winPlayKind::perch, winPlayKind::hang, winPlayKind::fall}) {
      playRig p;
      p.mode = mode;
      p.pos = {10, 20};
      p.petMode = c.petMode;
      p.held = c.held;
      winPlayOut o = p.frame(1);
      EXPECT_EQ(p.mode, winPlayKind::none) << c.name << " " << winPlayName(mode);
      EXPECT_FALSE(o.move) << c.name << " " << winPlayName(mode);
      EXPECT_EQ(p.pos, (pxPoint{10, 20})) << c.name << " " << winPlayName(mode);
      EXPECT_TRUE(p.said.empty()) << c.name << " " << winPlayName(mode);
    }
  }
  playRig idle;
  EXPECT_FALSE(idle.frame(1).move) << "no play: nothing to do";
}

TEST(WinPlay, Pose) {
  // A hang flips its arm between 1 and 2 every 400 ms (399, 400, 800). A climb flips every 200 ms
  // and keeps the figure still. A perch sets only the happy pose, and with no play nothing is set.
  const struct {
    winPlayKind mode;
    int64_t ms;
    winPose want;
  } cases[] = {
      {winPlayKind::fall, 0, {.set = true, .pose = poseJump, .mouthOpen = true}},
      {winPlayKind::hang, 399, {.set = true, .pose = poseHappy, .arm = 1, .lookY = -1}},
      {winPlayKind::hang, 400, {.set = true, .pose = poseHappy, .arm = 2, .lookY = -1}},
      {winPlayKind::hang, 800, {.set = true, .pose = poseHappy, .arm = 1, .lookY = -1}},
      {winPlayKind::climb, 199, {.set = true, .pose = poseWalk, .arm = 1, .still = true}},
      {winPlayKind::climb, 200, {.set = true, .pose = poseWalk, .arm = 2, .still = true}},
      {winPlayKind::perch, 123, {.set = true, .pose = poseHappy}},
      {winPlayKind::none, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(winPoseFor(c.mode, c.ms), c.want) << winPlayName(c.mode) << " " << c.ms;
}

}  // namespace
