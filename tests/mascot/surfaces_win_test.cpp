// The window lists and surfaces read from real windows of this process under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/config.h"
#include "win/tables.h"
#include "overlay/ui.h"
#include "mascot/physwalk_win.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/wintest.h"

namespace {

walkGeom unit3() {
  walkGeom g;
  g.u = 3;
  g.walkerW = 75;
  g.walkerH = 66;
  g.sc = [](int64_t n) { return int32_t(n); };
  return g;
}

const wchar_t* testClass() { return testsupport::plainWindowClass(L"OrviskWalkSurfaceTest"); }

int indexOf(const std::vector<const void*>& v, HWND h) {
  for (size_t i = 0; i < v.size(); i++)
    if (v[i] == h) return int(i);
  return -1;
}

int indexOf(const std::vector<pxRect>& v, const pxRect& r) {
  for (size_t i = 0; i < v.size(); i++)
    if (v[i] == r) return int(i);
  return -1;
}

HWND makeWindow(const wchar_t* cls, const wchar_t* title, DWORD style, DWORD ex, RECT r, int show) {
  HWND h = CreateWindowExW(ex, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  EXPECT_TRUE(h) << GetLastError();
  ShowWindow(h, show);
  if (show == SW_SHOWNOACTIVATE)
    SetWindowPos(h, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  return h;
}

}  // namespace

// Windows of this process at known places, created once for the suite in z order from the bottom
// (each new one on top). Wine keeps a window with a caption for 2 s when it goes away without a
// window manager, so the suite shares two such windows; the rest are pop-ups.
class WalkSurfacesWin : public ::testing::Test {
 protected:
  static inline HWND back, front, popup, hidden, minimised, clickThrough, tiny;
  static inline const pxRect rBack{200, 300, 1400, 900}, rFront{700, 150, 1000, 450}, rPopup{1500, 200, 1700, 260};
  static inline DWORD savedPid;

  static void SetUpTestSuite() {
    savedPid = ownPid;
    back = makeWindow(testClass(), L"Hinten", WS_OVERLAPPEDWINDOW, 0, {200, 300, 1400, 900}, SW_SHOWNOACTIVATE);
    front = makeWindow(testClass(), L"Vorne", WS_OVERLAPPEDWINDOW, 0, {700, 150, 1000, 450}, SW_SHOWNOACTIVATE);
    popup = makeWindow(testClass(), L"", WS_POPUP, 0, {1500, 200, 1700, 260}, SW_SHOWNOACTIVATE);
    hidden = makeWindow(testClass(), L"Versteckt", WS_OVERLAPPEDWINDOW, 0, {100, 500, 900, 900}, SW_HIDE);
    minimised = makeWindow(testClass(), L"Klein", WS_POPUP, 0, {100, 500, 900, 900}, SW_SHOWMINNOACTIVE);
    clickThrough = makeWindow(testClass(), L"Durch", WS_POPUP, WS_EX_LAYERED | WS_EX_TRANSPARENT,
                              {100, 500, 900, 900}, SW_SHOWNOACTIVATE);
    tiny = makeWindow(testClass(), L"Winzig", WS_POPUP, 0, {100, 500, 139, 900}, SW_SHOWNOACTIVATE);
  }
  static void TearDownTestSuite() {
    for (HWND h : {tiny, clickThrough, minimised, hidden, popup, front, back}) DestroyWindow(h);
  }
  // The process's own windows count as the desktop's unless a test says otherwise (the program
  // itself always skips its own).
  void SetUp() override { ownPid = 0; }
  void TearDown() override { ownPid = savedPid; }
};

TEST_F(WalkSurfacesWin, RealWindowsBecomeCoverAndGround) {
  ASSERT_TRUE(IsIconic(minimised));
  const walkGeom g = unit3();
  perchSpot(g);
  const perchLists& l = walkWindows;
  int ia = indexOf(l.perchWnds, front), ib = indexOf(l.perchWnds, back);
  ASSERT_GE(ia, 0) << "the front window is a perch";
  ASSERT_GE(ib, 0) << "the back window is a perch";
  EXPECT_LT(ia, ib) << "perches in z order";
  EXPECT_EQ(l.perchRects[size_t(ia)], rFront);
  EXPECT_EQ(l.perchRects[size_t(ib)], rBack);
  EXPECT_EQ(indexOf(l.perchWnds, popup), -1) << "a window without caption is no perch";
  int op = indexOf(l.occluders, rPopup), oa = indexOf(l.occluders, rFront), ob = indexOf(l.occluders, rBack);
  ASSERT_GE(op, 0) << "but it covers";
  EXPECT_LT(op, oa);
  EXPECT_LT(oa, ob);
  EXPECT_EQ(l.perchOccIdx[size_t(ia)], oa);
  EXPECT_EQ(l.perchOccIdx[size_t(ib)], ob);
  for (const pxRect& r : l.occluders)
    EXPECT_FALSE((r == pxRect{100, 500, 900, 900})) << "hidden, minimised or click-through";
  EXPECT_EQ(indexOf(l.occluders, pxRect{100, 500, 139, 900}), -1) << "narrower than 40";

  // The front window cuts the back one's edge; the wider left piece remains.
  auto surfs = worldSurfaces(worldMonitors(), g);
  const surf wantFront{704, 921, 93, false, {700, 150, 1000, 450}}, wantBack{204, 621, 243, false, {200, 300, 700, 900}};
  EXPECT_NE(std::find(surfs.begin(), surfs.end(), wantFront), surfs.end());
  EXPECT_NE(std::find(surfs.begin(), surfs.end(), wantBack), surfs.end());
  // A point above the front window drops onto it.
  EXPECT_EQ(surfaceBelow(surfs, pxMonitors(worldMonitors()), 800, 20, g), wantFront);
}

TEST_F(WalkSurfacesWin, OwnWindowsNeverCount) {
  ownPid = GetCurrentProcessId();
  perchSpot(unit3());
  for (HWND h : {front, back}) EXPECT_EQ(indexOf(walkWindows.perchWnds, h), -1);
  for (const pxRect& r : {rFront, rBack, rPopup}) EXPECT_EQ(indexOf(walkWindows.occluders, r), -1);
}

TEST_F(WalkSurfacesWin, WindowClassName) {
  EXPECT_EQ(windowClass(front), "OrviskWalkSurfaceTest");
  EXPECT_EQ(windowClass(nullptr), "");
  // A class name longer than the buffer comes back cut, never overrun.
  std::wstring longName(100, L'k');
  HWND h = makeWindow(testsupport::plainWindowClass(longName.c_str()), L"", WS_POPUP, 0, {0, 0, 50, 50}, SW_HIDE);
  std::string got = windowClass(h);
  DestroyWindow(h);
  EXPECT_FALSE(got.empty());
  EXPECT_LE(got.size(), 64u);
  EXPECT_EQ(got, std::string(got.size(), 'k'));
}

// The live home watch reads the panel's drag and the pet-mode setting; the walk's clock is the wall
// clock, so the walk starts now and only the kind of answer is checked.
TEST(WalkHomeLive, FollowsThePanelDragAndPetMode) {
  struct {
    const char* name;
    bool dragging, petMode;
    homeWatchAct want;
  } cases[] = {
      {"dragged away: held with a complaint", true, false, homeWatchAct::gripe},
      {"dropped away: a new way home", false, false, homeWatchAct::replanned},
      {"pet mode: left alone", true, true, homeWatchAct::none},
  };
  const walkGeom g = unit3();
  testsupport::heldClock clock;
  for (const auto& c : cases) {
    walkPlan p({800, 974});
    p.add({200, 974}, 'w', 0.5);
    p.add({800, 974}, 'w', 0.5);
    walkRun run;
    startPlanWalk(run, p, nullptr, 260, g, clock.steady());
    run.pos = {500, 974};
    homeWatchState st;
    bool savedDrag = panelState.dragging;
    homeWatchAct got;
    {
      testsupport::cfgScope petMode([&](Config& k) { k.petMode = c.petMode; });
      panelState.dragging = c.dragging;
      got = homeWatchLive(run, st, {1500, 700}, g);
      panelState.dragging = savedDrag;
    }
    EXPECT_EQ(got, c.want) << c.name;
    homeState = st;
    EXPECT_EQ(walkAngry(), c.want != homeWatchAct::none) << c.name;
    homeState = homeWatchState{};
    if (c.want == homeWatchAct::replanned) {
      EXPECT_EQ(run.pts.back(), (pxPoint{1500, 700})) << c.name;
    }
  }
}
