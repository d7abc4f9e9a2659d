// The ball on real windows under Wine with the program's clock stepped by hand: let go over the
// desktop it falls to the floor of the panel's monitor, and then it is always either fetched or
// back in the panel, whatever the mascot is doing.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/clock.h"
#include "base/config.h"
#include "app/msgwin.h"
#include "win/win32.h"
#include "mascot/ladder.h"
#include "mascot/popup.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "pet/wire.h"
#include "support/support.h"
#include "support/wintest.h"

using namespace std::chrono_literals;

namespace {

struct BallWin : ::testing::Test {
  testsupport::TempAppData home{true};
  steadyTime now = steadyTime{} + 1000h;
  void SetUp() override {
    setSteadyClock([this] { return now; });
    wireMascotHooks();  // a grab's end of the walk takes the ball window down
    if (!walkerWnd) createWalker();
    if (!ballWnd) createBallWindow();
    ASSERT_TRUE(walkerWnd && ballWnd);
    mascot = mascotRecord{};
  }
  void TearDown() override {
    mascot = mascotRecord{};
    setSteadyClock(nullptr);
  }
  // Frames of 33 ms until the ball no longer flies (bounded).
  void flyOut() {
    for (int i = 0; i < 2000 && mascot.ball == ballPhase::flying; i++) {
      now += 33ms;
      updateBall();
    }
  }
  // Picked up where the cursor is and let go without a swing.
  void dropBall() {
    RECT work = workAreaOf(nullptr);
    SetCursorPos((work.left + work.right) / 2, work.top + 100);
    grabBall();
    ASSERT_EQ(mascot.ball, ballPhase::held);
    now += 33ms;
    updateBall();
    now += 200ms;  // held still: no throw, it drops
    releaseBall();
    ASSERT_EQ(mascot.ball, ballPhase::flying);
    flyOut();
  }
};

TEST_F(BallWin, DroppedItFallsToTheFloorAndTheMascotSetsOut) {
  dropBall();
  RECT work = workAreaOf(nullptr);
  EXPECT_EQ(mascot.ball, ballPhase::lying);
  EXPECT_EQ(popupRect(ballWnd).bottom, work.bottom);
  EXPECT_EQ(mascot.activity, mascotActivity::walking) << "nobody went for the ball";
  // Grabbing the mascot on its way breaks the fetch off: the ball is back in the panel.
  stopWalkForGrab();
  updateBall();
  EXPECT_EQ(mascot.ball, ballPhase::inPanel);
  EXPECT_FALSE(IsWindowVisible(ballWnd));
}

TEST_F(BallWin, WithoutAMascotToFetchItTheBallGoesBack) {
  struct row {
    const char* name;
    std::function<void()> state;  // what the mascot does when the ball comes to rest
  } rows[] = {
      {"away at a team mate's", [] { mascot.awayAt = "Ana"; }},
      {"in the Recycle Bin", [] { mascot.binGag = binGagPhase::inside; }},
      {"playing on a window", [] { mascot.winPlay = winPlayKind::perch; }},
      {"thrown and flying", [] { mascot.activity = mascotActivity::flying; }},
  };
  for (const auto& c : rows) {
    mascot = mascotRecord{};
    c.state();
    dropBall();
    EXPECT_EQ(mascot.ball, ballPhase::inPanel) << c.name;
    EXPECT_FALSE(IsWindowVisible(ballWnd)) << c.name;
  }
}

TEST_F(BallWin, AFetchWalkReplacedByAnotherSendsTheBallBack) {
  dropBall();
  ASSERT_EQ(mascot.activity, mascotActivity::walking);
  // Another walk takes over without ending the fetch (the walk's start moves on).
  now += 1s;
  mascot.walk.start = now;
  updateBall();
  EXPECT_EQ(mascot.ball, ballPhase::inPanel);
}

// A dialog or a task switch takes the mouse while the ball is held in the panel: the button-up never
// comes, so the ball is let go at once instead of sticking to the cursor with its timer running.
TEST_F(BallWin, LosingTheMouseCaptureLetsTheHeldBallGo) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ovWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BallTestPanel";
  RegisterClassW(&wc);
  HWND panel = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"panel", WS_POPUP, 0, 0, 50, 50, nullptr,
                               nullptr, wc.hInstance, nullptr);
  HWND other = CreateWindowExW(WS_EX_TOOLWINDOW, testsupport::plainWindowClass(L"BallTestOther"), L"other",
                               WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(panel && other);
  HWND savedPanel = overlayHwnd;
  overlayHwnd = panel;
  RECT work = workAreaOf(nullptr);
  SetCursorPos((work.left + work.right) / 2, work.top + 100);
  grabBall();
  SetCapture(panel);
  ASSERT_TRUE(ballHeld());
  SetCapture(other);  // the panel gets WM_CAPTURECHANGED
  EXPECT_FALSE(ballHeld());
  EXPECT_EQ(mascot.ball, ballPhase::flying);
  flyOut();
  EXPECT_NE(mascot.ball, ballPhase::flying);
  ReleaseCapture();
  overlayHwnd = savedPanel;
  DestroyWindow(other);
  DestroyWindow(panel);
}

}  // namespace
