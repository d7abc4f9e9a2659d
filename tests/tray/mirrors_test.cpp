// Overlay mirrors: placement on synthetic monitor lists, and the mirror windows themselves
// driven through synthetic targets (Xvfb gives this test run a single screen).
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "overlay/mirrors.h"
#include "win/win32.h"
#include "overlay/ui.h"
#include "support/wintest.h"

namespace {

// Builds a config from the defaults, changing only the position mode and the margins. The default
// margin of 18 is the offset the expected corner positions below are built from.
Config withPos(const std::string& pos, int64_t mx = 18, int64_t my = 18) {
  Config c = defaultConfig();
  c.position = pos;
  c.marginX = mx;
  c.marginY = my;
  return c;
}

// Sets the global dpiScale for one scope and puts the earlier value back on destruction. The
// member initializer runs before the constructor body, so old holds the value from before this
// guard. Later changes inside the test, such as dpiScale = 2.0, are undone too.
struct ScaleGuard {
  double old = dpiScale;
  explicit ScaleGuard(double s) { dpiScale = s; }
  ~ScaleGuard() { dpiScale = old; }
};

// Two work areas of 1920x1040 side by side. The mirror targets lie on the second one, which starts
// at x = 1920.
const RECT primary{0, 0, 1920, 1040};
const RECT second{1920, 0, 3840, 1040};

}  // namespace

// Corner modes place a 300x200 mirror on the target, with the margin scaled by dpiScale. For
// example, top-right gives x = 3840 - 300 - 18 = 3522 and y = 18. An unknown mode lands where
// top-right does. At scale 1.5 the margin is 27.
TEST(Mirrors, PlaceOnCorners) {
  ScaleGuard g(1.0);
  struct {
    const char* pos;
    double scale;
    POINT want;
  } cases[] = {
      {"top-right", 1.0, {3840 - 300 - 18, 18}},
      {"top-left", 1.0, {1920 + 18, 18}},
      {"bottom-left", 1.0, {1920 + 18, 1040 - 200 - 18}},
      {"bottom-right", 1.0, {3840 - 300 - 18, 1040 - 200 - 18}},
      {"anything else", 1.0, {3840 - 300 - 18, 18}},
      {"top-right", 1.5, {3840 - 300 - 27, 27}},
      {"top-left", 1.25, {1920 + 23, 23}},  // 22.5 rounds to the nearest pixel
  };
  for (const auto& c : cases) {
    dpiScale = c.scale;
    // The overlay position 100,100 and size 300x200 are passed, but corner modes do not use them:
    // every expected point here depends only on the target, the size and the margin.
    POINT p = placeOn(second, primary, 300, 200, withPos(c.pos), 100, 100, 300, 200);
    EXPECT_EQ(p.x, c.want.x) << c.pos << " " << c.scale;
    EXPECT_EQ(p.y, c.want.y) << c.pos << " " << c.scale;
  }
}

TEST(Mirrors, PlaceOnCustomKeepsRelativePlace) {
  ScaleGuard g(1.0);
  const RECT small{-1280, 0, 0, 1024};
  struct {
    const char* name;
    RECT target;
    int ovX, ovY, ovW, ovH, w, h;
    POINT want;
  } cases[] = {
      {"middle of the free room", second, 810, 420, 300, 200, 300, 200, {1920 + 810, 420}},
      {"left edge", second, 0, 0, 300, 200, 300, 200, {1920, 0}},
      {"right/bottom edge", second, 1620, 840, 300, 200, 300, 200, {3840 - 300, 1040 - 200}},
      {"smaller monitor, middle", small, 810, 420, 300, 200, 300, 200, {-1280 + 490, 412}},
      {"panel as wide as the work area divides by 1", second, 0, 0, 1920, 200, 300, 200, {1920, 0}},
      {"panel wider than the work area", second, 5, 0, 2500, 2000, 300, 200, {1920 + 8100, 0}},
  };
  for (const auto& c : cases) {
    POINT p = placeOn(c.target, primary, c.w, c.h, withPos("custom"), c.ovX, c.ovY, c.ovW, c.ovH);
    EXPECT_EQ(p.x, c.want.x) << c.name;
    EXPECT_EQ(p.y, c.want.y) << c.name;
  }
}

// The mini callback records the width it is asked to measure and always answers 90. Plan heights
// show 4 px added on top of that, scaled by dpiScale: 94 at scale 1 and 98 at scale 2.
TEST(Mirrors, PlanFollowsTheSetting) {
  ScaleGuard g(1.0);
  int measured = 0;
  auto mini = [&](int w) {
    measured = w;
    return 90;
  };
  std::vector<RECT> targets = {second, RECT{-1280, 0, 0, 1024}};
  Config c = withPos("top-right");
  struct {
    const char* mode;
    size_t n;
    int w, h;
    bool mini;
  } cases[] = {{"off", 0, 0, 0, false}, {"nonsense", 0, 0, 0, false}, {"full", 2, 380, 260, false},
               {"mascot", 2, 250, 94, true}};
  for (const auto& k : cases) {
    c.otherMonitors = k.mode;
    // The arguments are the targets, the panel's own work area, the config, the panel's x and y,
    // and the panel's width and height. Full mirrors copy the 380x260 panel size.
    auto plan = planMirrors(targets, primary, c, 1522, 18, 380, 260, mini);
    ASSERT_EQ(plan.size(), k.n) << k.mode;
    for (const auto& p : plan) {
      EXPECT_EQ(p.w, k.w) << k.mode;
      EXPECT_EQ(p.h, k.h) << k.mode;
      EXPECT_EQ(p.mini, k.mini) << k.mode;
    }
  }
  // top-right corner of each mirror 18 px in from its monitor's work-area top-right
  c.otherMonitors = "full";
  auto plan = planMirrors(targets, primary, c, 1522, 18, 380, 260, mini);
  EXPECT_EQ(plan[0].x + plan[0].w, 3840 - 18);
  EXPECT_EQ(plan[0].y, 18);
  // The second target spans -1280..0, so its mirror's right edge sits at -18.
  EXPECT_EQ(plan[1].x + plan[1].w, 0 - 18);
  dpiScale = 2.0;
  c.otherMonitors = "mascot";
  plan = planMirrors(targets, primary, c, 0, 0, 380, 260, mini);
  // At scale 2 the mascot width 250 becomes 500, and that scaled width is what the height callback
  // receives.
  EXPECT_EQ(measured, 500);
  EXPECT_EQ(plan[0].w, 500);
  EXPECT_EQ(plan[0].h, 98);
}

namespace {


// Swaps the mirror services for synthetic ones: the panel's own area is primary, the targets are
// the fixture's vector and the mini height is 120. The targets lambda captures this, so a test can
// change targets between updateMirrors calls. The panel geometry is set to 380x260 at 1522,18.
class MirrorWindows : public ::testing::Test {
 protected:
  std::vector<RECT> targets;
  mirrorEnv saved;
  ScaleGuard g{1.0};
  void SetUp() override {
    testsupport::plainWindowClass(L"OrviskWnd");
    hInstance = GetModuleHandleW(nullptr);
    // Keeps a copy of the services so TearDown can put them back.
    saved = mirrorServices();
    mirrorServices().ownWork = [] { return primary; };
    mirrorServices().targets = [this](const RECT&) { return targets; };
    mirrorServices().miniHeight = [](int) { return 120; };
    panelState.x = 1522;
    panelState.y = 18;
    panelState.w = 380;
    panelState.h = 260;
    panelState.tickCount = 1;
  }
  // Calls updateMirrors with the panel hidden and a default config while the fixture's services
  // are still installed. Only then are the saved services restored.
  void TearDown() override {
    Config off = defaultConfig();
    updateMirrors(false, off);
    mirrorServices() = saved;
  }
  };

}  // namespace

// A full mirror on the second monitor must be topmost, click-through, kept off the taskbar,
// layered and never activated. It must take the panel's size, with its top-right corner 18 px in
// from the work area's corner.
TEST_F(MirrorWindows, CreatedPlacedShownAndDestroyed) {
  Config c = withPos("top-right");
  c.otherMonitors = "full";
  targets = {second};
  updateMirrors(true, c);
  ASSERT_EQ(mirrors.size(), 1u);
  HWND w = mirrors[0].hwnd;
  ASSERT_TRUE(w);
  LONG ex = GetWindowLongW(w, GWL_EXSTYLE);
  for (LONG bit : std::initializer_list<LONG>{WS_EX_TOPMOST, WS_EX_TRANSPARENT, WS_EX_TOOLWINDOW, WS_EX_LAYERED, (LONG)WS_EX_NOACTIVATE})
    EXPECT_TRUE(ex & bit) << std::hex << bit;
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_NE(GetForegroundWindow(), w) << "shown without taking the focus";
  RECT r = testsupport::rectOf(w);
  EXPECT_EQ(r.right, 3840 - 18);
  EXPECT_EQ(r.top, 18);
  EXPECT_EQ(r.right - r.left, 380);
  EXPECT_EQ(r.bottom - r.top, 260);
  BYTE alpha = 0;
  DWORD flags = 0;
  // The alpha check runs only when the system reports layered attributes for the window.
  if (GetLayeredWindowAttributes(w, nullptr, &alpha, &flags)) EXPECT_EQ(alpha, c.opacity);

  // hiding the panel hides the mirror; showing it shows it again, same window
  updateMirrors(false, c);
  EXPECT_FALSE(IsWindowVisible(w));
  updateMirrors(true, c);
  EXPECT_TRUE(IsWindowVisible(w));
  // Hiding and showing again reuses the same window handle rather than creating a new one.
  EXPECT_EQ(mirrors[0].hwnd, w);

  // a second monitor appears: one more window; it goes: the last is destroyed
  targets = {second, RECT{-1280, 0, 0, 1024}};
  updateMirrors(true, c);
  ASSERT_EQ(mirrors.size(), 2u);
  HWND w2 = mirrors[1].hwnd;
  EXPECT_EQ(testsupport::rectOf(w2).right, -18);
  targets = {second};
  updateMirrors(true, c);
  EXPECT_EQ(mirrors.size(), 1u);
  // The window of the removed target no longer exists, and the first entry remains.
  EXPECT_FALSE(IsWindow(w2));

  // "mascot": the same window becomes a 250 px mini copy
  c.otherMonitors = "mascot";
  updateMirrors(true, c);
  ASSERT_EQ(mirrors.size(), 1u);
  EXPECT_TRUE(mirrors[0].mini);
  r = testsupport::rectOf(w);
  EXPECT_EQ(r.right - r.left, 250);
  // Mascot mode resizes the existing window to 250 wide and 120 + 4 = 124 high, with 120 coming
  // from the fixture's miniHeight.
  EXPECT_EQ(r.bottom - r.top, 124);

  // "off" destroys every mirror
  c.otherMonitors = "off";
  updateMirrors(true, c);
  EXPECT_TRUE(mirrors.empty());
  EXPECT_FALSE(IsWindow(w));
}

// Uses the real environment, with the first real work area treated as the panel's own. When there
// is exactly one screen, no other monitor is left to mirror onto.
TEST_F(MirrorWindows, SingleMonitorMakesNoWindow) {
  Config c = withPos("top-right");
  c.otherMonitors = "full";
  mirrorServices() = realMirrorEnv();
  mirrorServices().ownWork = [] {
    // the real single screen is the panel's own
    std::vector<RECT> all = allWorkAreas();
    // With no work areas at all, this returns an empty RECT.
    return all.empty() ? RECT{} : all[0];
  };
  if (allWorkAreas().size() != 1) GTEST_SKIP() << "needs exactly one screen";
  updateMirrors(true, c);
  EXPECT_TRUE(mirrors.empty());
  EXPECT_TRUE(otherMonitors(allWorkAreas()[0]).empty());
}
