// Window play on real windows of this process under Wine: which ones count as climbable, the
// climb attempt, and a window hidden under the climbing pet.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "support/paintkit.h"
#include "pet/interact.h"
#include "support/wintest.h"

namespace {

using namespace std::chrono_literals;

const wchar_t* playClass() { return testsupport::plainWindowClass(L"OrviskWinPlayTest"); }

HWND makeWindow(const wchar_t* title, DWORD style) {
  HWND h = CreateWindowExW(0, playClass(), title, style, 0, 0, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
  EXPECT_TRUE(h) << GetLastError();
  return h;
}

// Puts the window at r in front of the others, in the given show state.
void place(HWND h, RECT r, int show) {
  ShowWindow(h, show == SW_SHOWMINNOACTIVE ? SW_SHOWNOACTIVATE : show);
  SetWindowPos(h, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  if (show == SW_SHOWMINNOACTIVE) ShowWindow(h, show);
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Pet mode on at scale 1, with the configuration, the scale and the pet's state put back after.
// Without a window manager Wine takes about 2 s to hide or destroy a shown captioned window, so the
// suite shares one captioned window and one pop-up and minimises them after each test (a minimised
// window is neither cover nor ground for the other tests).
struct WinPlayWin : ::testing::Test {
  static inline HWND wall, popup;
  Config saved = getCfg();
  double savedScale = dpiScale;
  DWORD savedPid = ownPid;

  static void SetUpTestSuite() {
    wall = makeWindow(L"Kletterwand", WS_OVERLAPPEDWINDOW);
    popup = makeWindow(L"Ohne Titelleiste", WS_POPUP);
  }
  static void TearDownTestSuite() {
    DestroyWindow(popup);
    DestroyWindow(wall);
  }
  void SetUp() override {
    Config c = paintkit::baseConfig();
    c.petMode = true;
    paintkit::useConfig(c, 1.0);
    mascot.activity = mascotActivity::home;
    mascot.winPlay = winPlayKind::none;
    mascot.walk = walkRun{};
  }
  void TearDown() override {
    ShowWindow(wall, SW_SHOWMINNOACTIVE);
    ShowWindow(popup, SW_HIDE);
    mascot.winPlay = winPlayKind::none;
    mascot.activity = mascotActivity::home;
    mascot.walk = walkRun{};
    ownPid = savedPid;
    paintkit::useConfig(saved, savedScale);
  }
};

TEST_F(WinPlayWin, ClimbableRect) {
  const struct {
    const char* name;
    bool captioned;
    RECT r;
    int show;
    bool want;
    bool zero;  // the rectangle reads all zero
  } cases[] = {
      {"hidden (never shown yet)", true, {900, 100, 1400, 600}, SW_HIDE, false, true},
      {"300 x 200 is just big enough", true, {100, 100, 400, 300}, SW_SHOWNOACTIVATE, true, false},
      {"299 x 500 is one short", true, {500, 100, 799, 600}, SW_SHOWNOACTIVATE, false, false},
      {"300 x 199 is one short", true, {500, 100, 800, 299}, SW_SHOWNOACTIVATE, false, false},
      {"without caption", false, {100, 400, 500, 800}, SW_SHOWNOACTIVATE, false, true},
      {"minimised", true, {900, 100, 1400, 600}, SW_SHOWMINNOACTIVE, false, true},
  };
  for (const auto& c : cases) {
    HWND h = c.captioned ? wall : popup;
    place(h, c.r, c.show);
    auto [r, ok] = climbableRect(h);
    EXPECT_EQ(ok, c.want) << c.name;
    EXPECT_TRUE(sameRect(r, c.zero ? RECT{} : c.r))
        << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  auto [r, ok] = climbableRect(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(sameRect(r, RECT{}));
}

TEST_F(WinPlayWin, SwitchedOffNeverClimbs) {
  ownPid = 0;  // our own window counts as the desktop's
  place(wall, {600, 300, 1200, 700}, SW_SHOWNOACTIVATE);
  Config c = getCfg();
  c.noWindowPlay = true;
  paintkit::useConfig(c, 1.0);
  mascot.petPos = {100, 900};
  EXPECT_FALSE(tryWindowClimb());
  EXPECT_FALSE(mascot.activity == mascotActivity::walking);
}

// The walk to a real window, the climb, and the window hidden under the climbing pet.
TEST_F(WinPlayWin, ClimbThenWindowHidden) {
  ownPid = 0;
  place(wall, {700, 300, 1300, 700}, SW_SHOWNOACTIVATE);
  mascot.walkerW = 75;
  mascot.walkerH = 66;
  mascot.petPos = {100, petFloorAt(100)};
  seedRng(7);
  ASSERT_TRUE(tryWindowClimb());
  ASSERT_FALSE(climbCandidates.empty());
  EXPECT_EQ(climbCandidates.front(), wall) << "the topmost climbable window comes first";
  ASSERT_TRUE(mascot.activity == mascotActivity::walking);
  ASSERT_EQ(winPlay.wnd, wall) << "the only climbable window in front";
  const int32_t u = walkUnit();
  const int32_t footX = winPlay.side < 0 ? 700 - mascot.walkerW + 4 * u : 1300 - 4 * u;
  ASSERT_EQ(mascot.walk.pts.size(), 2u);
  EXPECT_EQ(mascot.walk.pts.back(), (pxPoint{footX, petFloorAt(100)}));

  // The walk ends: the climb begins at the foot of the side.
  mascot.walk.start -= 60s;
  updateWalker();
  EXPECT_FALSE(mascot.activity == mascotActivity::walking);
  ASSERT_EQ(mascot.winPlay, winPlayKind::climb);
  winPlay.t0 -= 1s;  // a second up the side
  updateWindowPlay();
  EXPECT_EQ(mascot.winPlay, winPlayKind::climb);
  EXPECT_EQ(mascot.petPos.x, footX);
  EXPECT_LT(mascot.petPos.y, petFloorAt(footX));
  const pxPoint was = mascot.petPos;

  ShowWindow(wall, SW_HIDE);
  updateWindowPlay();
  EXPECT_EQ(mascot.winPlay, winPlayKind::fall);
  EXPECT_EQ(mascot.petPos, was) << "falls from where it is";
}

// The pose goes onto the figure's own adjustments, touching only what the mode sets.
TEST(WinPlayPose, OntoTheFigure) {
  const struct {
    winPlayKind mode;
    int wantPose;
    bool wantMouth, wantStill;
    int wantLookY;
    bool armSet;
  } cases[] = {
      {winPlayKind::fall, 2, true, false, 0, false},
      {winPlayKind::hang, 3, false, false, -1, true},
      {winPlayKind::climb, 1, false, true, 0, true},
      {winPlayKind::perch, 3, false, false, 0, false},
      {winPlayKind::none, 7, false, false, 0, false},  // no play: the pose stays
  };
  for (const auto& c : cases) {
    mascot.winPlay = c.mode;
    petFX fx;
    fx.lookX = 1;
    fx.dy = -4;
    int pose = 7;
    winPlayPose(fx, pose);
    EXPECT_EQ(pose, c.wantPose) << winPlayName(c.mode);
    EXPECT_EQ(fx.mouthOpen, c.wantMouth) << winPlayName(c.mode);
    EXPECT_EQ(fx.still, c.wantStill) << winPlayName(c.mode);
    EXPECT_EQ(fx.lookY, c.wantLookY) << winPlayName(c.mode);
    EXPECT_EQ(fx.arm != 0, c.armSet) << winPlayName(c.mode);
    EXPECT_EQ(fx.lookX, 1) << winPlayName(c.mode);
    EXPECT_EQ(fx.dy, -4) << winPlayName(c.mode);
  }
  mascot.winPlay = winPlayKind::none;
}

TEST(WinPlayLines, EveryLineHasEnglish) {
  std::vector<std::string> lines = {lostWindowLine, letGoLine};
  for (const auto* list : {&climbStartLines, &perchLines, &perchFallLines, &hangLines, &windowMovedLines})
    lines.insert(lines.end(), list->begin(), list->end());
  for (const auto& l : lines) EXPECT_TRUE(trEnglish.count(l)) << l;
}

}  // namespace
