// Pet mode on real windows under Wine: placing and hiding the free pet, the walker's mouse
// messages, the ridden window's rectangle and what the walker paints for the free pet.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/clock.h"
#include "base/config.h"
#include "app/msgwin.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "mascot/framebuf.h"
#include "mascot/ladder.h"
#include "mascot/pet.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "overlay/ui.h"
#include "pet/interact.h"
#include "pet/throw.h"
#include "pet/wire.h"
#include "support/cfgscope.h"
#include "support/walkerframe.h"
#include "support/wintest.h"

namespace {

using namespace std::chrono_literals;

// Writes cfg.petMode under cfgMu; the tests call syncPetMode afterwards to apply the change.
void setPetMode(bool on) {
  std::lock_guard lk(cfgMu);
  cfg.petMode = on;
}

// Resets everything that counts as being out: home activity, no window play, an empty walk, no
// armed drag and no rest after a throw. SetUp, TearDown and every paint case start from it.
void nothingOut() {
  mascot.activity = mascotActivity::home;
  mascot.winPlay = winPlayKind::none;
  mascot.walk = walkRun{};
  mascot.dragArmed = false;
  thrown.restUntil = {};
}

// The walker window of this process, created once.
HWND walker() {
  // Created lazily on first use; tests that use walkerWnd directly rely on SetUp having called
  // this.
  if (!walkerWnd) createWalker();
  return walkerWnd;
}

// A captioned top-level window of this process. (Under Wine, hiding or closing a shown window
// waits on the X server for about 2 s: windows that need not show stay hidden.)
HWND plainWindow(int x, int y, int w, int h, bool show) {
  // Registers the class once per process; later calls reuse it.
  static bool registered = false;
  if (!registered) {
    registerClass("OrviskPetTestWnd", DefWindowProcW);
    registered = true;
  }
  HWND hw = CreateWindowExW(0, L"OrviskPetTestWnd", L"Pet test", WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr,
                            hInstance, nullptr);
  // Shown without activation, so focus stays where it was.
  if (show) ShowWindow(hw, SW_SHOWNOACTIVATE);
  return hw;
}

struct PetModeTest : ::testing::Test {
  // Patches the config for the fixture's lifetime. Pet mode starts off, so each test turns it on
  // itself.
  testsupport::cfgScope patch{[](Config& c) {
    c.petMode = false;
    c.walkSize = 4;
    c.petStay = true;  // no random activity during a test
  }};
  void SetUp() override {
    wireMascotHooks();  // the walker's clicks poke, stroke and grab as in the program
    nothingOut();
    ASSERT_NE(walker(), nullptr);
    // Unplaces the pet and clears its position so that syncPetMode places it afresh.
    mascot.petPlaced = false;
    panelState.petModeApplied = false;
    mascot.petPos = pxPoint{};
  }
  // Undoes what a test may leave behind: the fake clock, pet mode and the walker it shows, mouse
  // capture from a press, and any walk or drag.
  void TearDown() override {
    setSteadyClock(nullptr);
    setPetMode(false);
    syncPetMode();
    ReleaseCapture();
    nothingOut();
  }
};

TEST_F(PetModeTest, SwitchingOnPutsThePetOnTheFloorAndOffHidesIt) {
  setPetMode(true);
  syncPetMode();
  // The pet is expected on the floor of the overlay's monitor.
  RECT work = workAreaOf(overlayHwnd);
  EXPECT_TRUE(mascot.petPlaced);
  EXPECT_TRUE(panelState.petModeApplied);
  EXPECT_EQ(mascot.walkerW, 25 * walkUnit());
  EXPECT_EQ(mascot.walkerH, 22 * walkUnit());
  // The walker's right edge sits sc(120) inside the work area's right edge.
  EXPECT_EQ(mascot.petPos.x, work.right - mascot.walkerW - sc(120));
  EXPECT_TRUE(IsWindowVisible(walkerWnd));
  RECT r = testsupport::rectOf(walkerWnd);
  EXPECT_EQ(r.left, mascot.petPos.x);
  EXPECT_EQ(r.top, mascot.petPos.y);
  EXPECT_EQ(r.bottom, work.bottom) << "the walker stands on the floor of the work area";
  EXPECT_EQ(r.right - r.left, mascot.walkerW);

  // Kept to check that switching off leaves the place as it was.
  pxPoint placed = mascot.petPos;
  setPetMode(false);
  syncPetMode();
  EXPECT_FALSE(mascot.petPlaced);
  EXPECT_FALSE(panelState.petModeApplied);
  EXPECT_FALSE(IsWindowVisible(walkerWnd));
  EXPECT_EQ(mascot.petPos, placed) << "the place is kept while pet mode is off";
}

TEST_F(PetModeTest, SwitchingOffDuringAWalkLeavesTheWalkerShown) {
  setPetMode(true);
  syncPetMode();
  // A two-point walk 200 px to the left puts the mascot into walking before pet mode goes off.
  walkTo({mascot.petPos, pxPoint{mascot.petPos.x - 200, mascot.petPos.y}}, nullptr);
  ASSERT_TRUE(mascot.activity == mascotActivity::walking);
  setPetMode(false);
  syncPetMode();
  EXPECT_FALSE(mascot.petPlaced);
  // A walk in progress keeps the walker shown although the pet is no longer placed.
  EXPECT_TRUE(IsWindowVisible(walkerWnd));
  // Ends the walk so that TearDown starts with no walk.
  stopWalkForGrab();
}

TEST_F(PetModeTest, PressOnTheWalkerArmsTheDragAndReleasePokes) {
  setPetMode(true);
  syncPetMode();
  ASSERT_TRUE(petIdle());
  // The walker answers the press with 0, arms the drag and captures the mouse so that the release
  // comes back to it.
  EXPECT_EQ(SendMessageW(walkerWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
  EXPECT_TRUE(mascot.dragArmed);
  EXPECT_EQ(GetCapture(), walkerWnd);

  // The animation tick turns the press into a grab only once it is held past 0.3 s.
  int grabs = 0;
  // A held clock: only the explicit 400 ms step below moves time.
  steadyTime at = steadyNow();
  setSteadyClock([&] { return at; });
  // Every hook is a no-op or answers no, except leftButtonDown, which reports the button held, and
  // startGrab, which counts. A grab is therefore the tick's only visible effect.
  animEnv e;
  auto none = [] {};
  e.shieldCovered = [] { return false; };
  e.leftButtonDown = [] { return true; };
  e.raiseOurWindows = none;
  e.startGrab = [&] { grabs++; };
  e.updateBinGag = e.updateBall = e.updatePet = e.updateWindowPlay = e.updateAdventure = e.updateAway = none;
  e.updateVisit = e.updateFX = e.updatePrank = e.updateMediaWin = e.expireInbox = e.updateThrow = none;
  e.updateWalker = e.updateBubble = e.updateLucky = none;
  e.fxActive = e.petIdle = e.decoActive = e.panelMoving = [] { return false; };
  e.setTimer = [](int) {};
  e.killTimer = e.repaint = none;
  onAnimTickWith(e);
  EXPECT_EQ(grabs, 0) << "a fresh press is no grab yet";
  // 400 ms after the press is past the 0.3 s hold.
  at += 400ms;
  onAnimTickWith(e);
  EXPECT_EQ(grabs, 1);

  // Released before any drag: the armed press becomes a poke, and the capture is released.
  EXPECT_EQ(SendMessageW(walkerWnd, WM_LBUTTONUP, 0, 0), 0);
  EXPECT_FALSE(mascot.dragArmed) << "the release of an armed press is a poke";
  EXPECT_NE(GetCapture(), walkerWnd);
}

TEST_F(PetModeTest, WalkerIgnoresTheMouseWhenNothingIsOut) {
  // With pet mode off and nothing out, a press neither arms nor captures.
  EXPECT_EQ(SendMessageW(walkerWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
  EXPECT_FALSE(mascot.dragArmed);
  EXPECT_NE(GetCapture(), walkerWnd);
}

// Creates one plain 640 x 400 window per case, applies the case's change, then asks for its live
// rectangle.
TEST(PetLiveRect, UsableOnlyWhileShownAndNotMinimised) {
  const struct {
    const char* why;
    bool show;
    std::function<void(HWND&)> change;
    bool ok;
  } cases[] = {
      {"shown", true, [](HWND&) {}, true},
      {"hidden", false, [](HWND&) {}, false},
      {"minimised", false, [](HWND& w) { ShowWindow(w, SW_SHOWMINNOACTIVE); }, false},
      {"closed", false, [](HWND& w) { DestroyWindow(w); }, false},
      {"no window", false, [](HWND& w) {
         DestroyWindow(w);
         w = nullptr;
       },
       false},
  };
  for (const auto& c : cases) {
    HWND w = plainWindow(300, 200, 640, 400, c.show);
    ASSERT_NE(w, nullptr);
    // The case changes its own copy, so the "no window" case can pass null while w still names the
    // window to clean up.
    HWND asked = w;
    c.change(asked);
    auto [r, ok] = liveWindowRect(asked);
    EXPECT_EQ(ok, c.ok) << c.why;
    if (ok) {
      // 16 px of slack, since the reported bounds need not match the requested size exactly.
      EXPECT_NEAR(r.right - r.left, 640, 16) << c.why;
      EXPECT_NEAR(r.bottom - r.top, 400, 16) << c.why;
    } else {
      // An unusable window yields an all-zero rectangle.
      EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) << c.why;
    }
    // The closed cases have already destroyed it.
    if (IsWindow(w)) DestroyWindow(w);
  }
}

// ---------------------------------------------------------------- painting the free pet

const uint32_t dizzyStars = 0x5ADCFA;  // COLORREF

// Each case resets to nothing out, sets pet mode, applies its change and paints one frame. drawn
// above 0 means something besides the colour key was painted; the dizzy stars are recognised by
// their colour alone.
TEST_F(PetModeTest, WhatTheWalkerPaints) {
  const struct {
    const char* why;
    bool petMode;
    std::function<void()> set;
    bool drawn;
    bool stars;
  } cases[] = {
      {"pet mode off and nothing out: all colour key", false, [] {}, false, false},
      {"the free pet at rest", true, [] {}, true, false},
      {"window play outside a walk", false, [] { mascot.winPlay = winPlayKind::fall; }, true, false},
      {"thrown and flying", false, [] { mascot.activity = mascotActivity::flying; }, true, false},
      {"lying dizzy after a throw: three circling stars", false,
       [] {
         mascot.activity = mascotActivity::flying;
         // A rest ending in the future makes the flying mascot lie dizzy.
         thrown.restUntil = steadyNow() + 10s;
       },
       true, true},
  };
  for (const auto& c : cases) {
    nothingOut();
    setPetMode(c.petMode);
    syncPetMode();
    c.set();
    auto p = testsupport::paintWalkerFrame();
    EXPECT_EQ(p.drawn > 0, c.drawn) << c.why;
    EXPECT_EQ(p.colours[dizzyStars] > 0, c.stars) << c.why;
  }
}

TEST_F(PetModeTest, TheRestingPetHops) {
  setPetMode(true);
  syncPetMode();
  // On a held clock: a slow paint cannot carry the hop past its end.
  const steadyTime t = steadyNow();
  setSteadyClock([t] { return t; });
  // An hour ago: the hop is long over, so this frame shows the body at rest.
  mascot.hopAt = t - 1h;
  auto still = testsupport::paintWalkerFrame();
  // Halfway through the hop the body is lifted by 3u.
  mascot.hopAt = t - 225ms;
  auto hop = testsupport::paintWalkerFrame();
  ASSERT_GE(still.topRow, 0);
  ASSERT_GE(hop.topRow, 0);
  // The lift is 3 units, within half a unit plus one pixel for rounding.
  EXPECT_NEAR(still.topRow - hop.topRow, 3 * walkUnit(), walkUnit() / 2 + 1);
  // Clears the hop so that later paints show none.
  mascot.hopAt = {};
}

}  // namespace
