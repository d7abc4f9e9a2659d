// The walker, ladder and effects windows under Wine: painting into memory bitmaps and the ways a
// walk ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/clock.h"
#include "base/config.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/state.h"
#include "media/mediawin.h"
#include "mascot/framebuf.h"
#include "mascot/fxwin.h"
#include "mascot/ladder.h"
#include "mascot/petcalls.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "mascot/worldmon.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"
#include "support/walkerframe.h"

namespace {

using namespace std::chrono_literals;

struct screenDC {
  HDC dc = GetDC(nullptr);
  ~screenDC() { ReleaseDC(nullptr, dc); }
};

void noWalk() {
  mascot.activity = mascotActivity::home;
  mascot.winPlay = winPlayKind::none;
  mascot.walk = walkRun{};
}

TEST(WalkerPaint, NothingOutLeavesAllColourKey) {
  noWalk();
  mascot.walkerW = 75;
  mascot.walkerH = 66;
  // stale pixels of an earlier frame must not survive
  auto f = testsupport::paintWalkerFrame(0x123456);
  EXPECT_EQ(f.colours[colorKey], mascot.walkerW * mascot.walkerH);
  EXPECT_EQ(f.drawn, 0);
}

// The free pet's trick and nap are fields of the mascot's record that their owners write; the
// walker shows them from there alone.
TEST(WalkerPaint, TrickAndNapComeFromTheMascotsRecord) {
  noWalk();
  testsupport::cfgScope cfg([](Config& c) { c.petMode = true; });
  mascot.walkerW = 75;
  mascot.walkerH = 66;
  petHooks saved = petCalls();
  int tricks = 0, zzz = 0;
  petCalls().drawTrick = [&](HDC, int, int, int) { tricks++; };
  petCalls().zzz = [&](HDC, int, int, int) { zzz++; };
  const steadyTime now = steadyNow();
  struct row {
    steadyTime trickUntil, napUntil;
    int tricks, zzz;
  } rows[] = {
      {now + 5s, {}, 1, 0},        // a trick takes the figure's place
      {now - 1s, {}, 0, 0},        // an ended one leaves nothing
      {{}, now + 30s, 0, 1},       // the nap's z's over the figure
      {now - 1s, now - 1s, 0, 0},  // both over
  };
  for (const row& r : rows) {
    tricks = zzz = 0;
    mascot.trickUntil = r.trickUntil;
    mascot.napUntil = r.napUntil;
    testsupport::paintWalkerFrame();
    EXPECT_EQ(tricks, r.tricks) << (r.trickUntil - now).count();
    EXPECT_EQ(zzz, r.zzz) << (r.napUntil - now).count();
  }
  mascot.trickUntil = mascot.napUntil = {};
  petCalls() = saved;
}

TEST(FramePaint, FXAreaClearsToKeyAndDrawsSparks) {
  screenDC s;
  frameBuf fb;
  ASSERT_TRUE(fb.ensure(s.dc, 200, 150));
  fxState.fireworks = fireworksShow{};
  const walkClock::time_point now = steadyTime{} + 1000h;
  fxState.fireworks.sparks.push_back(spark{.x = 100, .y = 50, .col = colorKey, .born = now, .life = 1});
  std::fill(fb.bits, fb.bits + 200 * 150, 0u);
  renderFX(fb.dc, fb.view(), now);
  pixView v = fb.view();
  EXPECT_EQ(v.at(0, 0), colorKey);
  EXPECT_EQ(v.at(199, 149), colorKey);
  EXPECT_EQ(v.at(100, 50), 0xFE00FEu);
  fxState.fireworks = fireworksShow{};
}

// Runs the walker's frame after the walk's time is over.
void finish() {
  mascot.walk.start -= 60s;
  updateWalker();
}

TEST(WalkerEnd, Branches) {
  const pxPoint a{100, 400}, b{300, 400};
  const struct {
    const char* name;
    bool withCallback;
    bool grabbedFirst;  // stopWalkForGrab breaks the walk off before it ends
    bool wantCalled;
    bool wantHop;       // the panel's mascot hops on its return
  } cases[] = {
      {"callback gets the last point, no return line", true, false, true, false},
      {"a stroll without callback comes home", false, false, false, true},
      {"a walk broken off never runs its callback", true, true, false, false},
  };
  testsupport::heldClock clock;
  for (const auto& c : cases) {
    noWalk();
    mascot.walkerW = 75;
    mascot.walkerH = 66;
    std::optional<pxPoint> got;
    auto before = clock.steady() - 1h;
    mascot.hopAt = before;
    walkTo({a, b}, c.withCallback ? std::function<void(int32_t, int32_t)>([&](int32_t x, int32_t y) {
                                      got = pxPoint{x, y};
                                    })
                                  : nullptr);
    ASSERT_TRUE(mascot.activity == mascotActivity::walking) << c.name;
    if (c.grabbedFirst) stopWalkForGrab();
    finish();
    EXPECT_FALSE(mascot.activity == mascotActivity::walking) << c.name;
    EXPECT_EQ(got.has_value(), c.wantCalled) << c.name;
    if (c.wantCalled) EXPECT_EQ(*got, b) << c.name;
    EXPECT_EQ(mascot.hopAt != before, c.wantHop) << c.name;
  }
}

TEST(WalkerEnd, OnePointStartsNothing) {
  noWalk();
  bool called = false;
  walkTo({{5, 5}}, [&](int32_t, int32_t) { called = true; });
  EXPECT_FALSE(mascot.activity == mascotActivity::walking);
  finish();
  EXPECT_FALSE(called);
}

// The walker's frame on a held steady clock: halfway through the moving time the smoothed
// position is the middle, and a change of the system time moves nothing.
TEST(WalkerFrame, MovesAlongThePlainWalkOnTheSteadyClock) {
  noWalk();
  mascot.walkerW = 75;
  mascot.walkerH = 66;
  testsupport::heldClock clock(steadyTime{} + 1000h);
  walkTo({{0, 400}, {2000, 400}}, nullptr);
  ASSERT_TRUE(mascot.activity == mascotActivity::walking);
  double move = mascot.walk.times[1] - mascot.walk.pauses[1];
  clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(move / 2)));
  updateWalker();
  EXPECT_NEAR(mascot.walk.pos.x, 1000, 1);
  EXPECT_FALSE(mascot.faceLeft);
  const pxPoint half = mascot.walk.pos;

  const struct {
    const char* why;
    std::chrono::hours shift;
  } jumps[] = {{"clock set an hour ahead", 1h}, {"clock set a day back", -24h}};
  const wallTime wall = clock.wall();
  for (const auto& j : jumps) {
    clock.setWall(wall + j.shift);
    updateWalker();
    EXPECT_TRUE(mascot.activity == mascotActivity::walking) << j.why;
    EXPECT_EQ(mascot.walk.pos, half) << j.why;
  }
  stopWalkForGrab();
}

TEST(WalkerSize, UnitClampsWalkSizeAndFollowsTheScale) {
  double saved = dpiScale;
  const struct {
    int walkSize;
    double scale;
    int unit;
  } cases[] = {
      {1, 1.0, 2},  // below the range counts as 2
      {9, 1.0, 6},  // above as 6
      {4, 1.0, 4},
      {4, 1.5, 6},
      {3, 1.25, 4},  // 3.75 + 0.5, truncated
  };
  for (const auto& c : cases) {
    dpiScale = c.scale;
    EXPECT_EQ(walkUnitFor(c.walkSize), c.unit) << c.walkSize << " at " << c.scale;
  }
  dpiScale = saved;
}

TEST(WalkerHome, OverThePanelsMascot) {
  noWalk();
  int sx = panelState.x, sy = panelState.y;
  RECT sr = mascotRect;
  panelState.x = 1500;
  panelState.y = 40;
  mascotRect = RECT{12, 10, 57, 46};
  // the walker draws its body at (4u, 8u): the stroll starts and ends right over the panel's mascot
  EXPECT_EQ(mascotHome(), (pxPoint{1500 + 12 - 4 * walkUnit(), 40 + 10 - 8 * walkUnit()}));
  panelState.x = sx;
  panelState.y = sy;
  mascotRect = sr;
}

void needLadder() {
  if (!ladderWin.wnd) createLadder();
  ASSERT_NE(ladderWin.wnd, nullptr);
}

TEST(LadderWindow, CutAtTheWorkAreaAndHiddenAgain) {
  needLadder();
  int u = walkUnit();
  RECT work = workAreaAtPoint(500, 300);
  showLadder(500, 300, work.bottom + 400);
  EXPECT_TRUE(ladderWin.up);
  EXPECT_TRUE(IsWindowVisible(ladderWin.wnd));
  RECT r{};
  GetWindowRect(ladderWin.wnd, &r);
  EXPECT_EQ(r.left, 500 - 9 * u / 2);
  EXPECT_EQ(r.right, 500 + 9 * u / 2);
  EXPECT_EQ(r.top, 300);
  EXPECT_EQ(r.bottom, work.bottom);
  // the shown window paints the ladder of its own size: rails, shading and rungs
  UpdateWindow(ladderWin.wnd);
  const int w = r.right - r.left, h = r.bottom - r.top;
  testsupport::Canvas shown(w, h), want(w, h);
  HDC wdc = GetDC(ladderWin.wnd);
  ASSERT_TRUE(BitBlt(shown.dc, 0, 0, w, h, wdc, 0, 0, SRCCOPY));
  ReleaseDC(ladderWin.wnd, wdc);
  paintLadderPx(pixView{want.bits, w, h}, u);
  int differ = 0;
  for (int i = 0; i < w * h; i++) differ += shown.bits[i] != want.bits[i];
  EXPECT_EQ(differ, 0);
  EXPECT_NE(shown.at(u, h / 2), colorKey) << "a rail";
  hideLadder();
  EXPECT_FALSE(ladderWin.up);
  EXPECT_FALSE(IsWindowVisible(ladderWin.wnd));
}

// A climb is a statistic for the game: counted once per ladder segment, and it wakes no sync.
TEST(LadderWindow, AClimbCountsOnceAndWakesNoSync) {
  needLadder();
  testsupport::TempAppData appdata(true);
  noWalk();
  mascot.walkerW = 75;
  mascot.walkerH = 66;
  updateCfg([](Config* c) { c->playPending.reset(); });
  playTrigger.take();
  {
    // on a held clock halfway up the climb, however slow the frames
    testsupport::heldClock clock(steadyTime{} + 1000h);
    walkTo({{100, 400}, {100, 200}}, nullptr);
    mascot.walk.kinds = "wc";
    double mid = (mascot.walk.times[1] - mascot.walk.pauses[1]) / 2;
    clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(mid)));
    for (int frame = 0; frame < 3; frame++) updateWalker();
  }
  EXPECT_TRUE(ladderWin.up);
  Config c = getCfg();
  auto it = c.playPending->find("ladderClimbs");
  ASSERT_NE(it, c.playPending->end());
  EXPECT_EQ(it->second, 1);
  EXPECT_FALSE(playTrigger.take()) << "a climb is no reason to sync 25 s later";
  stopWalkForGrab();
  EXPECT_FALSE(ladderWin.up);
}

// The walk stands still while the free pet's line shows in its bubble, and only then.
TEST(WalkerNews, FrozenWhileTheFreePetsLineShows) {
  const struct {
    const char* why;
    bool petMode, bubble, frozen;
  } cases[] = {
      {"the line shows in the bubble", true, true, true},
      {"no bubble is up", true, false, false},
      {"the panel's mascot speaks, not the free pet", false, true, false},
  };
  testsupport::cfgScope keep;
  testsupport::heldClock clock;
  for (const auto& tc : cases) {
    noWalk();
    updateCfg([&](Config* c) { c->petMode = tc.petMode; });
    walkTo({{0, 400}, {2000, 400}}, nullptr);
    speech.until = clock.steady() + 1h;
    speech.bubbleShown = tc.bubble;
    EXPECT_EQ(importantPause(), tc.frozen) << tc.why;
    speech.until = {};
    speech.bubbleShown = false;
    EXPECT_FALSE(importantPause()) << tc.why << ": goes on once the line is over";
    stopWalkForGrab();
  }
}

// A walk broken off or replaced while it stood frozen leaves no freeze behind: the next walk starts
// on its own time and on its route.
TEST(WalkerNews, ANewWalkStartsUnfrozen) {
  const struct {
    const char* why;
    bool grabbed;
  } cases[] = {{"broken off by a grab", true}, {"replaced by a new walk", false}};
  testsupport::cfgScope petMode([](Config& c) { c.petMode = true; });
  testsupport::heldClock clock(steadyTime{} + 1000h);
  for (const auto& tc : cases) {
    noWalk();
    walkTo({{0, 400}, {2000, 400}}, nullptr);
    speech.until = clock.steady() + 1h;
    speech.bubbleShown = true;
    ASSERT_TRUE(importantPause()) << tc.why;
    if (tc.grabbed) stopWalkForGrab();
    speech.until = {};
    speech.bubbleShown = false;
    clock.advance(5s);
    walkTo({{0, 600}, {2000, 600}}, nullptr);
    auto start = mascot.walk.start;
    EXPECT_FALSE(importantPause()) << tc.why;
    EXPECT_EQ(mascot.walk.start, start) << tc.why << ": the old freeze's time is not added";
    stopWalkForGrab();
  }
}

}  // namespace
