// The free pet's rules on synthetic desktops: its activity choice with a scripted random source,
// riding a window through a scripted rectangle provider on a fake clock, the mouse on the walker
// and the panel docked beside it. Pure: no window is opened (also built natively with sanitizers).
#include "mascot/petrules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "walkkit.h"

namespace {

using namespace std::chrono_literals;

// The work area of the monitor holding the point, else of the first one.
workAtFn workIn(std::vector<pxMon> mons) {
  // The monitors are copied into the closure, so the returned function stays usable after the
  // argument is gone. Containment is half-open: left and top belong to a monitor, right and bottom
  // do not, so x 1920 on a 0..1920 monitor is not on it. A point on no monitor gets the first
  // monitor's work area, which needs a non-empty list.
  return [mons](int32_t x, int32_t y) {
    for (const auto& m : mons)
      if (m.full.left <= x && x < m.full.right && m.full.top <= y && y < m.full.bottom) return m.work;
    return mons.front().work;
  };
}

// Formats a point as "(x,y)"; the tests compare these strings so that a failed EXPECT_EQ prints
// both points readably.
std::string str(pxPoint p) {
  std::ostringstream o;
  o << "(" << p.x << "," << p.y << ")";
  return o.str();
}

// ---------------------------------------------------------------- activities

TEST(PetActivity, ScriptedDraws) {
  // One monitor 1920 x 1080 with a 40 px taskbar: floor top 974, the floor's walker range 12..1833.
  const pxMon m = mon(0, 0, 1920, 1080);
  // The floor as a surface: the walker may stand with its left edge anywhere from l to r at height
  // y. Every case passes it as the current surface, even those standing on a window top, so a
  // result's height comes from the pet's position or from its monitor's floor, not from this
  // surface.
  surf floor;
  floor.l = 12;
  // r = 1833 is the rightmost walker position. A stroll from 1820 by 80 would end at 1900 and is
  // clamped to 1833, only 13 px away, which the table expects to start nothing; from 1813 the 20
  // px left to go are enough.
  floor.r = 1833;
  floor.y = 974;
  floor.floor = true;
  // A 100 px wide monitor without a taskbar, right of the first and not touching it; the
  // narrow-monitor case at x 2010 lands on it.
  const pxMon narrow{pxRect{2000, 0, 2100, 800}, pxRect{2000, 0, 2100, 800}};
  // Returned by the anyFloorPoint callback. It lies on no monitor, so an anyMonitor result equal
  // to it shows the target was passed through from the callback rather than computed.
  const pxPoint anywhere{2500, 600};
  // Below 55 the first draw gives a stroll of 80 plus the second draw, left on a third draw of 0
  // and right on 1: 54, 239, 0 from x 1000 gives 1000 − 319 = 681. At 55 and 64 a climb is tried,
  // and without a climbable window the pet walks on its monitor instead (55, 0, 1 gives 1000 + 200
  // = 1200). From 65 the walk covers 200 plus the second draw (65, 299, 0 gives 501). 92 and up
  // take the anyFloorPoint.
  const struct {
    const char* why;
    pxPoint pos;
    std::vector<int64_t> draws;  // r, then the activity's own
    bool climbs;                 // a climbable window qualifies
    // A default petAct is the expected result when nothing starts, as for the clamped target only
    // 13 px away.
    petAct want;
    // How many scripted draws the choice consumes; the climb and anyMonitor cases stop after the
    // first.
    size_t wantDrawn;
    bool wantClimbTried;
  } cases[] = {
      {"r=0 strolls 80 px right", {1000, 974}, {0, 0, 1}, false, {petActKind::stroll, {1080, 974}}, 3, false},
      {"r=54 strolls 319 px left", {1000, 974}, {54, 239, 0}, false, {petActKind::stroll, {681, 974}}, 3, false},
      {"a stroll past the surface's end stops at it", {1700, 974}, {10, 100, 1}, false,
       {petActKind::stroll, {1833, 974}}, 3, false},
      {"a clamped target 13 px away starts nothing", {1820, 974}, {0, 0, 1}, false, {}, 3, false},
      {"20 px away is far enough", {1813, 974}, {0, 0, 1}, false, {petActKind::stroll, {1833, 974}}, 3, false},
      {"a stroll keeps the pet's height on a window top", {500, 300}, {3, 20, 1}, false,
       {petActKind::stroll, {600, 300}}, 3, false},
      {"r=55 without a window walks on the monitor, never strolls", {1000, 974}, {55, 0, 1}, false,
       {petActKind::sameMonitor, {1200, 974}}, 3, true},
      {"r=64 with a window climbs and draws nothing more", {1000, 974}, {64}, true, {petActKind::climb, {}}, 1, true},
      {"r=65 walks 499 px left on the monitor", {1000, 974}, {65, 299, 0}, false,
       {petActKind::sameMonitor, {501, 974}}, 3, false},
      {"r=91 walks right, limited sc(20) inside the edge", {1700, 974}, {91, 100, 1}, false,
       {petActKind::sameMonitor, {1825, 974}}, 3, false},
      {"a target left of the monitor gives its left edge + 20", {100, 974}, {70, 0, 0}, false,
       {petActKind::sameMonitor, {20, 974}}, 3, false},
      {"a pet on a window top walks down to the floor", {1000, 300}, {80, 0, 1}, false,
       {petActKind::sameMonitor, {1200, 974}}, 3, false},
      {"a monitor narrower than the walker + 40 gives its left edge + 20", {2010, 734}, {80, 50, 1}, false,
       {petActKind::sameMonitor, {2020, 734}}, 3, false},
      {"r=92 any monitor", {1000, 974}, {92}, false, {petActKind::anyMonitor, anywhere}, 1, false},
      {"r=99 any monitor", {1000, 974}, {99}, false, {petActKind::anyMonitor, anywhere}, 1, false},
  };
  // Walks on the monitor keep 20 px inside its work area: r=91 from 1700 aims at 2000 and stops at
  // 1825, which is 20 px plus the 75 px walker width left of 1920 (the same width that puts the
  // floor's r at 1833). Aiming left of 0 gives 20.
  for (const auto& c : cases) {
    // Each case gets its own script: draws are consumed in order and s.drawn counts them, so a
    // draw taken out of turn shows in both the target and the count.
    script s{{c.draws.begin(), c.draws.end()}, {}};
    bool climbTried = false;
    petActIn in;
    in.pos = c.pos;
    in.cur = floor;
    in.g = geom();
    // Both monitors are known, so the case at x 2010 gets the 100 px monitor and, since that
    // monitor is narrower than the walker plus 40, is placed at its left edge plus 20.
    in.workAt = workIn({m, narrow});
    // Records that it was asked and reports the case's climbs flag. It captures the case by
    // reference, which is valid only within this iteration.
    in.tryClimb = [&] {
      climbTried = true;
      return c.climbs;
    };
    in.anyFloorPoint = [&] { return anywhere; };
    petAct got = choosePetAct(in, s.rand());
    EXPECT_EQ(got.kind, c.want.kind) << c.why;
    EXPECT_EQ(str(got.to), str(c.want.to)) << c.why;
    EXPECT_EQ(s.drawn, c.wantDrawn) << c.why << ": draws in the wrong order or number";
    // Checks that a climb is attempted for r=55 and r=64 only, whatever its outcome.
    EXPECT_EQ(climbTried, c.wantClimbTried) << c.why;
  }
}

// ---------------------------------------------------------------- riding a window

// A pet standing on a 1000 x 500 window at (400, 500) on a scripted desktop with a fake clock.
struct rideRig {
  // A single 1920 x 1080 monitor; the test about carrying the pet off its monitor swaps in two
  // before boarding.
  std::vector<pxMon> mons{mon(0, 0, 1920, 1080)};
  walkGeom g = geom();
  // Opaque window handle, compared by identity only; liveRect expects to be asked about exactly
  // this one.
  const void* const wnd = reinterpret_cast<const void*>(uintptr_t(0x4711));
  // The window's rectangle. moveWin and the tests change it between frames, and scan and liveRect
  // report its current value.
  pxRect win{400, 500, 1400, 1000};
  // When false, scan lists no window and liveRect reports the window unusable, as for a minimised
  // or closed one.
  bool winOk = true;
  // 500 − 57 is the standing height on a window top at y 500, the same 57 px offset that top() in
  // physwalk_test puts between a surface and its window. With the 75 px walker, x 700 puts the
  // walker's centre at 737.
  pxPoint pos{700, 500 - 57};
  // Kept across frames: st.wnd is set once the search finds the window under the feet, and it is
  // null again after a fall.
  rideState st;
  // Fake clock, far past its zero point; only frame() advances it.
  walkClock::time_point now = walkClock::time_point{} + 1000h;
  // Incremented by every scan call, so the search's rate can be counted.
  int scans = 0;
  // Owned by the rig because scan hands out a reference to it, which must stay valid after the
  // callback returns.
  perchLists lists;
  // Scripted random source with no draws, passed to every rideStep.
  script rnd;

  // Built anew each frame. The callbacks capture this, so they read the rig's mons, pos, win and
  // winOk as they are when rideStep calls them.
  rideIn in() {
    rideIn r;
    r.g = g;
    r.now = now;
    // The floor of the monitor under the pet, as petFloorAt finds it.
    r.floorAt = [this](int32_t x) {
      // Picks the monitor under the walker's centre: x plus half its width, and the rig's pos.y
      // plus half its height, widened to 64 bits. The floor is that monitor's work bottom less the
      // walker height, e.g. 1040 − 66 = 974.
      int i = monIndexAt(mons, int64_t(x) + g.walkerW / 2, int64_t(pos.y) + g.walkerH / 2);
      return mons[size_t(i)].work.bottom - g.walkerH;
    };
    r.workAt = [this](int32_t x, int32_t y) { return mons[size_t(monIndexAt(mons, x, y))].work; };
    // Lists the window as occluder 0 and as the only perch, with perchOccIdx pointing the perch at
    // that occluder entry. With winOk false the cleared lists stay empty.
    r.scan = [this]() -> const perchLists& {
      scans++;
      lists.clear();
      if (winOk) {
        lists.occluders.push_back(win);
        lists.perchRects.push_back(win);
        lists.perchWnds.push_back(wnd);
        lists.perchOccIdx.push_back(0);
      }
      return lists;
    };
    // Reports the live rectangle and whether the window is usable; being asked about any other
    // handle fails the EXPECT.
    r.liveRect = [this](const void* w) {
      EXPECT_EQ(w, wnd);
      return winOk ? std::pair<pxRect, bool>{win, true} : std::pair<pxRect, bool>{pxRect{}, false};
    };
    return r;
  }
  // Advances the fake clock by dt (33 ms by default) before the step, so rideStep already sees the
  // new time; any movement it decides lands in pos.
  rideOut frame(std::chrono::milliseconds dt = 33ms) {
    now += dt;
    return rideStep(st, pos, in(), rnd.rand());
  }
  // Boards the window: one frame must find it under the feet without a fall, which every ride test
  // needs before it moves the window.
  void boardAt() {
    rideOut o = frame();
    ASSERT_EQ(st.wnd, wnd) << "the window under the pet was not found";
    ASSERT_FALSE(o.fall);
  }
  // Shifts all four edges and keeps the size.
  void moveWin(int32_t dx, int32_t dy) { win = pxRect{win.left + dx, win.top + dy, win.right + dx, win.bottom + dy}; }
};

// True when s equals one of the listed lines; checks that a spoken line comes from the expected
// set.
bool isOneOf(const std::string& s, const std::vector<std::string>& lines) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

TEST(PetRide, SlowDragCarriesWithoutAWord) {
  rideRig r;
  r.boardAt();
  // Ten frames of 20 px each. Each one carries the pet, none counts as a fast jump and none
  // speaks, so the pet ends 200 px right, at x 900.
  for (int i = 0; i < 10; i++) {
    r.moveWin(20, 0);
    rideOut o = r.frame();
    EXPECT_TRUE(o.place);
    EXPECT_FALSE(o.count) << "20 px a frame is no fast jump";
    EXPECT_EQ(o.say, "");
  }
  // A 20 px lift moves the pet from y 443 to 423, so vertical drags carry it too.
  r.moveWin(0, -20);
  EXPECT_TRUE(r.frame().place);
  EXPECT_EQ(str(r.pos), str({900, 423}));
}

// Each step's time counts from the previous frame. The first fast jump speaks; exactly 6 s after
// that line is still too soon, and 1 ms more speaks. Count is set only on the ride's first fast
// jump. The 25/25 move is about 35 px on the diagonal, yet it is no fast jump while 26 px on one
// axis is one, so the limit applies per axis.
TEST(PetRide, FastJumpsCountOnceAndSpeakAtMostEverySixSeconds) {
  rideRig r;
  r.boardAt();
  const struct {
    const char* why;
    std::chrono::milliseconds after;
    int32_t dx, dy;
    bool count, speaks;
  } steps[] = {
      {"the first 26 px jump counts and speaks", 33ms, 26, 0, true, true},
      {"another one 3 s later: neither", 3s, 0, -26, false, false},
      {"6 s after the line: not yet", 3s, 26, 0, false, false},
      {"just past 6 s: speaks, but the ride was counted", 1ms, -26, 0, false, true},
      {"25 px is no fast jump", 7s, 25, 25, false, false},
  };
  // Every move, fast or slow, must carry the pet by the same offset as the window.
  pxPoint want = r.pos;
  for (const auto& s : steps) {
    r.moveWin(s.dx, s.dy);
    want = pxPoint{want.x + s.dx, want.y + s.dy};
    rideOut o = r.frame(s.after);
    EXPECT_EQ(o.count, s.count) << s.why;
    // say is empty when the pet says nothing.
    EXPECT_EQ(!o.say.empty(), s.speaks) << s.why;
    if (s.speaks) {
      EXPECT_TRUE(isOneOf(o.say, rideFastLines)) << o.say;
    }
    EXPECT_FALSE(o.fall) << s.why;
    EXPECT_EQ(str(r.pos), str(want)) << s.why;
  }
}

// Each case boards a fresh rig on the window 400..1400 x 500..1000, applies one change and runs
// one frame. A right edge at 731 still holds the pet at x 700, and 730 drops it. Dragging the left
// edge from 400 in to 744 pushes the pet by the same 344 px, to 1044. A window reported unusable
// drops the pet where it stood.
TEST(PetRide, ResizingAndLosingTheWindow) {
  const struct {
    const char* why;
    pxRect to;       // the window's rectangle after the change
    bool ok;         // still usable
    bool fall;
    pxPoint pos;     // where the pet is left
  } cases[] = {
      {"the right edge dragged out", {400, 500, 1800, 1000}, true, false, {700, 443}},
      {"the bottom edge dragged up", {400, 500, 1400, 700}, true, false, {700, 443}},
      {"narrowed to 2u right of the pet's centre: stays", {400, 500, 731, 1000}, true, false, {700, 443}},
      {"narrowed past that: falls", {400, 500, 730, 1000}, true, true, {700, 443}},
      {"the left edge dragged in carries the pet with it", {744, 500, 1400, 1000}, true, false, {1044, 443}},
      {"minimised", {}, false, true, {700, 443}},
  };
  for (const auto& c : cases) {
    rideRig r;
    r.boardAt();
    r.win = c.to;
    r.winOk = c.ok;
    rideOut o = r.frame();
    EXPECT_EQ(o.fall, c.fall) << c.why;
    if (c.fall) {
      // A fall reports a line from rideLostLines and clears the ridden window.
      EXPECT_TRUE(isOneOf(o.fallLine, rideLostLines)) << c.why << ": " << o.fallLine;
      EXPECT_EQ(r.st.wnd, nullptr) << c.why;
    }
    EXPECT_EQ(str(r.pos), str(c.pos)) << c.why;
  }
}

// The window carries the pet off its work area, which drops it at the nearest point inside the
// work area of the monitor it is over: y 443 − 480 = −37 becomes 0, x 700 − 800 = −100 becomes 0,
// and at x 2100 the pet is on the right monitor, where y 143 is raised to its work top 200.
TEST(PetRide, CarriedOffItsMonitorIsDroppedInside) {
  // Left monitor 1920 x 1080 (work to 1040); right one 1280 x 1024 lower down (work 200..984).
  const std::vector<pxMon> twoMons{mon(0, 0, 1920, 1080), pxMon{{1920, 200, 3200, 1224}, {1920, 200, 3200, 984}}};
  const struct {
    const char* why;
    int32_t dx, dy;
    pxPoint want;
  } cases[] = {
      {"dragged above the top", 0, -480, {700, 0}},
      {"dragged past the left side", -800, 0, {0, 443}},
      {"over the right monitor, above its work area", 1400, -300, {2100, 200}},
  };
  for (const auto& c : cases) {
    rideRig r;
    // Set before boarding, so the floor and work-area callbacks see both monitors from the first
    // frame on.
    r.mons = twoMons;
    r.boardAt();
    r.moveWin(c.dx, c.dy);
    rideOut o = r.frame();
    EXPECT_TRUE(o.fall) << c.why;
    // Carried off a monitor, the pet falls with this fixed line rather than one from
    // rideLostLines.
    EXPECT_EQ(o.fallLine, "Und runter!") << c.why;
    EXPECT_EQ(r.st.wnd, nullptr) << c.why;
    EXPECT_EQ(str(r.pos), str(c.want)) << c.why;
  }
}

TEST(PetRide, SearchRules) {
  // Standing within 2u of the floor: no search at all.
  {
    rideRig r;
    // Feet 6 px above the floor. The window's standing height, 1031 − 57 = 974, would be 6 px
    // below the feet and qualify, yet no scan may run at all.
    r.pos = pxPoint{700, 974 - 6};
    r.win = pxRect{400, 974 + 57, 1400, 1070};
    // Five frames 2 s apart give the search every chance to run.
    for (int i = 0; i < 5; i++) r.frame(2s);
    EXPECT_EQ(r.scans, 0);
    EXPECT_EQ(r.st.wnd, nullptr);
  }
  // No window under the feet: the search runs at most once a second.
  {
    rideRig r;
    // The standing height 600 − 57 = 543 lies 100 px under the feet at 443, so no search finds the
    // window.
    r.win = pxRect{400, 600, 1400, 1000};
    r.frame();
    // The first frame scanned. 500 ms later is too soon, and 1 s after the first scan it scans
    // again.
    r.frame(500ms);
    EXPECT_EQ(r.scans, 1);
    r.frame(500ms);
    EXPECT_EQ(r.scans, 2);
    EXPECT_EQ(r.st.wnd, nullptr);
  }
  // The top edge within sc(8) of the feet and under the pet's centre.
  const struct {
    const char* why;
    pxRect win;
    bool rides;
  } cases[] = {
      {"8 px below the feet", {400, 508, 1400, 1000}, true},
      {"9 px below", {400, 509, 1400, 1000}, false},
      {"8 px above", {400, 492, 1400, 1000}, true},
      {"right edge at the pet's centre", {100, 500, 737, 1000}, true},
      {"right edge left of the centre", {100, 500, 736, 1000}, false},
  };
  // With the feet at 443, a window top at 508 stands the pet at 451, 8 px lower, and rides; 509 is
  // 9 px and misses; 492 is 8 px higher and rides. The walker's centre is 700 + 37 = 737, so a
  // right edge at 737 rides and 736 does not.
  for (const auto& c : cases) {
    rideRig r;
    r.win = c.win;
    r.frame();
    EXPECT_EQ(r.st.wnd != nullptr, c.rides) << c.why;
  }
}

// ---------------------------------------------------------------- the mouse on the walker

struct mouseStep {
  // The message sent, the cursor position and the action expected back.
  petMouseMsg msg;
  pxPoint at;
  petMouseAct want;
};

// Each case starts from a fresh state with the last cursor at (500, 500) and feeds its steps in
// order. A press arms; moving more than 10 px from the press on either axis grabs, while (505,
// 510) is still none; a release without a grab pokes. A double click dances after the poke of its
// first click, and its own release does nothing.
TEST(PetMouse, Gestures) {
  using M = petMouseMsg;
  using A = petMouseAct;
  // The free pet at rest in pet mode; the other flag sets below are built from it by switching
  // single flags.
  petMouseFlags idle;
  idle.petMode = idle.idle = true;
  petMouseFlags flying = idle;
  flying.idle = false;
  flying.flying = true;
  petMouseFlags flyingAway = flying;
  flyingAway.away = true;
  // Walking outside pet mode: petMode stays false.
  petMouseFlags walkingNoPet;
  walkingNoPet.walking = true;
  petMouseFlags held = idle;
  held.idle = false;
  held.grabbed = true;
  // All flags false: nothing is out, so every message yields none.
  petMouseFlags off;
  petMouseFlags busyAway = idle;
  busyAway.idle = false;
  busyAway.away = true;
  const struct {
    const char* why;
    petMouseFlags f;
    std::vector<mouseStep> steps;
  } cases[] = {
      {"a click is a poke", idle,
       {{M::leftDown, {500, 500}, A::arm}, {M::move, {505, 510}, A::none}, {M::leftUp, {505, 510}, A::poke}}},
      {"an 11 px drag grabs", idle, {{M::leftDown, {500, 500}, A::arm}, {M::move, {511, 500}, A::grab}}},
      {"11 px up grabs too", idle, {{M::leftDown, {500, 500}, A::arm}, {M::move, {500, 489}, A::grab}}},
      {"a press while flying catches", flying, {{M::leftDown, {500, 500}, A::catchThrown}}},
      {"no catch while on a mate's screen", flyingAway, {{M::leftDown, {500, 500}, A::none}}},
      {"a double click pokes once, then dances", idle,
       {{M::leftDown, {500, 500}, A::arm},
        {M::leftUp, {500, 500}, A::poke},
        {M::leftDouble, {500, 500}, A::dance},
        {M::leftUp, {500, 500}, A::none}}},
      {"the held mascot is thrown on release", held, {{M::leftUp, {600, 400}, A::throwIt}}},
      {"right click opens the wardrobe, also on a walk outside pet mode", walkingNoPet,
       {{M::rightUp, {500, 500}, A::openWardrobe}}},
      {"a press on a walk outside pet mode arms too", walkingNoPet, {{M::leftDown, {1, 1}, A::arm}}},
      {"nothing out: the walker ignores the mouse", off,
       {{M::leftDown, {500, 500}, A::none}, {M::rightUp, {500, 500}, A::none}, {M::leftDouble, {500, 500}, A::none}}},
      {"a press on a pet that is away does nothing", busyAway, {{M::leftDown, {500, 500}, A::none}}},
  };
  for (const auto& c : cases) {
    petMouseState st;
    // The preset last position keeps the first move from being taken as the first ever, which
    // would only record the cursor.
    st.lastMousePos = pxPoint{500, 500};
    int i = 0;
    for (const auto& s : c.steps) {
      // Compared as int so that a mismatch prints numbers.
      EXPECT_EQ(int(petMouseStep(st, s.msg, s.at, c.f, geom())), int(s.want)) << c.why << ", step " << i;
      i++;
    }
  }
}

TEST(PetMouse, StrokingPetsOncePerSixtyPixels) {
  petMouseFlags f;
  f.petMode = f.idle = true;
  petMouseState st;
  st.lastMousePos = pxPoint{500, 500};
  int pets = 0;
  // 600 moves of 1 px back and forth over the pet: a pet every 61 px of travel.
  for (int i = 1; i <= 600; i++) {
    // x runs from 501 up to 520 and back down to 500 in 1 px steps, so the 600 moves cover 600 px.
    // At one pet per 61 px that gives 9 pets; a tenth would need 610.
    int phase = i % 40;
    pxPoint at{phase < 20 ? 500 + phase : 540 - phase, 500};
    if (petMouseStep(st, petMouseMsg::move, at, f, geom()) == petMouseAct::pet) pets++;
  }
  EXPECT_EQ(pets, 9);
  // A pressed button strokes nothing.
  st = petMouseState{};
  st.lastMousePos = pxPoint{500, 500};
  // With the button pressed first, moves add no stroke distance.
  petMouseStep(st, petMouseMsg::leftDown, {500, 500}, f, geom());
  for (int i = 1; i <= 10; i++) EXPECT_NE(petMouseStep(st, petMouseMsg::move, {500, 500 + i}, f, geom()), petMouseAct::pet);
  EXPECT_EQ(st.strokeDist, 0);
  // The first move ever over the pet only records where the cursor is.
  st = petMouseState{};
  // A fresh state has no last position, so a first move far away at (1500, 900) adds nothing.
  EXPECT_EQ(petMouseStep(st, petMouseMsg::move, {1500, 900}, f, geom()), petMouseAct::none);
  EXPECT_EQ(st.strokeDist, 0);
}

// ---------------------------------------------------------------- the panel beside the pet

TEST(PetPanel, PlacesOverMonitorLayouts) {
  const std::vector<pxMon> one{mon(0, 0, 1920, 1080)};
  // A second monitor right of the first, shorter and lower.
  const std::vector<pxMon> two{mon(0, 0, 1920, 1080), mon(1920, 200, 3200, 1224)};
  // Shared geometry; each case copies it and fills in the rest.
  petPanelIn base;
  base.g = geom();
  // Worked numbers with the 75 x 66 walker: a docked panel sits 6 px right of the walker (800 + 75
  // + 6 = 881) with bottoms aligned (500 + 66 − 200 = 366). On the floor its bottom stays 4 px
  // above the work bottom (1036 − 200 = 836). Without room on the right it goes 6 px to the left
  // (1800 − 306 = 1494). A menu sits 12 px right of its anchor and 20 px above it (512, 480), or
  // 12 px left of it (1800 − 312 = 1488). A sign pushes it 8 px past the sign's edge (700 + 8,
  // 1200 − 8 − 300).
  const struct {
    const char* why;
    std::vector<pxMon> mons;
    pxPoint pet;
    int32_t w, h;
    bool menuOpen, dragged;
    pxPoint dragPos, anchor;
    bool sign;
    int32_t signL, signR;
    pxPoint want;
  } cases[] = {
      {"docked right of a pet on a window, bottoms aligned", one, {800, 500}, 300, 200, false, false, {}, {}, false,
       0, 0, {881, 366}},
      {"beside a pet on the floor, kept sc(4) off the bottom", one, {800, 974}, 300, 200, false, false, {}, {}, false,
       0, 0, {881, 836}},
      {"a pet at the monitor's right edge gets the panel on its left", one, {1800, 974}, 300, 200, false, false, {},
       {}, false, 0, 0, {1494, 836}},
      {"a panel taller than the room above is pinned to the top margin", one, {800, 974}, 300, 1100, false, false, {},
       {}, false, 0, 0, {881, 8}},
      {"a pet high up: the panel stays sc(8) inside", one, {800, 50}, 300, 200, false, false, {}, {}, false, 0, 0,
       {881, 8}},
      {"at the left edge of the right monitor", two, {1925, 900}, 300, 200, false, false, {}, {}, false, 0, 0,
       {2006, 766}},
      {"at the right edge of the left monitor stays on it", two, {1840, 974}, 300, 200, false, false, {}, {}, false,
       0, 0, {1534, 836}},
      {"the open menu goes right of its anchor", one, {800, 974}, 300, 200, true, false, {}, {500, 500}, false, 0, 0,
       {512, 480}},
      {"near the right edge left of it", one, {800, 974}, 300, 200, true, false, {}, {1800, 500}, false, 0, 0,
       {1488, 480}},
      {"a sign in the way: right of the sign", one, {800, 974}, 300, 200, true, false, {}, {500, 500}, true, 450, 700,
       {708, 480}},
      {"a sign in the way, no room right of it: left of it", one, {800, 974}, 300, 200, true, false, {}, {1400, 500},
       true, 1200, 1700, {892, 480}},
      {"anchored low: above the bottom margin", one, {800, 974}, 300, 200, true, false, {}, {500, 1030}, false, 0, 0,
       {512, 836}},
      {"a dragged menu stays where it was dropped", two, {800, 974}, 300, 200, true, true, {2400, 600}, {500, 500},
       false, 0, 0, {2400, 600}},
      {"a dragged menu is kept inside its work area", one, {800, 974}, 300, 200, true, true, {1700, 900}, {500, 500},
       false, 0, 0, {1620, 840}},
      {"the drag place counts only with the menu open", one, {800, 974}, 300, 200, false, true, {1700, 900}, {}, false,
       0, 0, {881, 836}},
  };
  // A dragged open menu keeps its drop point when it fits (2400, 600 on the right monitor) and is
  // otherwise kept inside the work area with no margin: 1920 − 300 = 1620 and 1040 − 200 = 840.
  // Panels too tall for the room stop 8 px below the top.
  for (const auto& c : cases) {
    petPanelIn in = base;
    // workAt is built from each case's own monitors: at x 1925 the pet is on the right monitor and
    // the panel docks there, while at 1840 it stays on the left monitor, to the pet's left (1840 −
    // 306 = 1534).
    in.workAt = workIn(c.mons);
    in.pet = c.pet;
    in.menuOpen = c.menuOpen;
    in.menuDragged = c.dragged;
    in.menuDragPos = c.dragPos;
    in.menuAnchor = c.anchor;
    in.signShown = c.sign;
    in.signLeft = c.signL;
    in.signRight = c.signR;
    EXPECT_EQ(str(petPanelSpot(in, c.w, c.h)), str(c.want)) << c.why;
  }
}

}  // namespace
