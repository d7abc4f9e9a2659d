// The real program under Wine in pet mode: switched on from the mascot page of the panel's menu,
// the free pet stands on the floor of the work area; standing on a window's top edge, it rides
// along when that window is moved. Screenshots are kept in the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <thread>

#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The mascot shows on the screen inside the rectangle: some pixel is neither black (the empty
// desktop) nor white (a test window).
bool mascotShows(const RECT& r) {
  auto n = screenColours(r);
  return size_t(r.right - r.left) * (r.bottom - r.top) > size_t(n[0] + n[0xFFFFFF]);
}

HWND visibleWalker(DWORD pid) { return visibleWindowOf(pid, "OrviskWalker"); }

// A large captioned window on a thread of its own that answers its messages (the program asks
// every window for its title length while it looks for windows to stand on).
struct testWindow {
  HWND hwnd = nullptr;
  DWORD tid = 0;
  std::thread t;
  testWindow(int x, int y, int w, int h) {
    std::promise<HWND> made;
    auto got = made.get_future();
    t = std::thread([&made, x, y, w, h, this] {
      tid = GetCurrentThreadId();
      const wchar_t* cls = plainWindowClass(L"OrviskRideTest", DefWindowProcW, HBRUSH(GetStockObject(WHITE_BRUSH)));
      HWND hw = CreateWindowExW(0, cls, L"Mitfahrt", WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
      if (hw) ShowWindow(hw, SW_SHOWNOACTIVATE);
      made.set_value(hw);
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
      if (hw && IsWindow(hw)) DestroyWindow(hw);
    });
    hwnd = got.get();
  }
  ~testWindow() {
    PostThreadMessageW(tid, WM_QUIT, 0, 0);
    t.join();
  }
};

// The menu keys as the program's message window receives them.
enum : int { keyMain = 1, keyUp = 101, keyRight = 104, keyDigit3 = 113 };

}  // namespace

TEST(PetMode, SwitchedOnFromTheMascotPageThePetStandsOnTheFloor) {
  OrviskProcess p;
  ASSERT_TRUE(p.start());
  HWND msg = p.waitMsgWindow();
  ASSERT_NE(msg, nullptr) << p.log();
  HWND panel = p.waitPanel();
  ASSERT_NE(panel, nullptr) << p.log();
  DWORD child = p.childPid();
  EXPECT_EQ(visibleWalker(child), nullptr) << "no free pet before pet mode";

  // Open the menu; the last three rows of the main page are the mascot page, the settings and the
  // update check, so Up three times from the first row reaches "Maskottchen  ›".
  RECT before = rectOf(panel);
  PostMessageW(msg, WM_HOTKEY, keyMain, 0);
  ASSERT_TRUE(waitFor([&] {
    RECT r = rectOf(panel);
    return r.bottom - r.top != before.bottom - before.top;
  }, 30s)) << "the menu never opened";
  for (int i = 0; i < 3; i++) PostMessageW(msg, WM_HOTKEY, keyUp, 0);
  PostMessageW(msg, WM_HOTKEY, keyRight, 0);
  // On the mascot page the third row is "Desktop-Haustier: Aus".
  PostMessageW(msg, WM_HOTKEY, keyDigit3, 0);

  HWND walker = nullptr;
  ASSERT_TRUE(waitFor([&] { return (walker = visibleWalker(child)) != nullptr; }, 30s))
      << "pet mode never showed the pet; log:\n" << p.log();
  EXPECT_NE(readFile(p.configDir() + "\\config.json").find("\"petMode\": true"), std::string::npos);
  RECT work = primaryWork();
  // It may take a frame to stand where it belongs.
  EXPECT_TRUE(waitFor([&] { return rectOf(walker).bottom == work.bottom; }, 10s))
      << "walker bottom " << rectOf(walker).bottom << ", work area bottom " << work.bottom;
  RECT r = rectOf(walker);
  EXPECT_GE(r.left, work.left);
  EXPECT_LE(r.right, work.right);
  EXPECT_TRUE(waitFor([&] { return mascotShows(rectOf(walker)); }, 10s)) << "the walker shows no mascot";
  EXPECT_TRUE(pngio::saveScreen(buildPath("petmode_e2e_floor.png")));

  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}

TEST(PetMode, AWindowMovedUnderThePetCarriesIt) {
  OrviskProcess p;
  // Pet mode from the configuration, no random walks; the pet is put at (700, 320) so that a
  // window's top edge can lie under its feet.
  writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"petMode\": true,\n  \"petStay\": true,\n"
                                             "  \"port\": " + std::to_string(p.port) + "\n}\n");
  p.env["ORVISK_PET_PLACE"] = "700,320";
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  DWORD child = p.childPid();
  HWND walker = nullptr;
  ASSERT_TRUE(waitFor([&] { return (walker = visibleWalker(child)) != nullptr; }, 60s))
      << "the free pet never showed; log:\n" << p.log();
  ASSERT_TRUE(waitFor([&] { return rectOf(walker).left == 700 && rectOf(walker).top == 320; }, 10s));
  RECT w0 = rectOf(walker);
  int u = (w0.right - w0.left) / 25;  // the walker is 25 units wide
  ASSERT_GT(u, 0);
  int feet = w0.top + 19 * u;

  // A large captioned window with its top edge under the pet's feet.
  int wx = 400, wy = feet;
  testWindow tw(wx, wy, 900, 500);
  HWND win = tw.hwnd;
  ASSERT_NE(win, nullptr);
  auto moveWin = [&](int dx, int dy) {
    wx += dx;
    wy += dy;
    SetWindowPos(win, nullptr, wx, wy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };

  // The pet looks for the window under its feet about once a second: nudge the window sideways
  // (its top stays under the feet) until the pet moves with it.
  bool riding = false;
  for (int i = 0; i < 20 && !riding; i++) {
    int before = rectOf(walker).left;
    moveWin(5, 0);
    riding = waitFor([&] { return rectOf(walker).left != before; }, 1500ms);
  }
  ASSERT_TRUE(riding) << "the pet never rode the window; log:\n" << p.log();

  // Slow drags right, down and left: the walker keeps standing on the window's top edge at the
  // same place along it.
  int along = rectOf(walker).left - wx;
  const struct {
    int dx, dy;
  } drags[] = {{10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 0}, {15, -5}};
  for (const auto& d : drags) {
    for (int k = 0; k < 4; k++) {
      moveWin(d.dx, d.dy);
      EXPECT_TRUE(waitFor([&] {
        RECT r = rectOf(walker);
        return r.top + 19 * u == wy && r.left - wx == along;
      }, 10s)) << "window at " << wx << "," << wy << ", walker at " << rectOf(walker).left << ","
               << rectOf(walker).top;
    }
  }
  EXPECT_TRUE(waitFor([&] { return mascotShows(rectOf(walker)); }, 10s)) << "the walker shows no mascot";
  EXPECT_TRUE(pngio::saveScreen(buildPath("petmode_e2e_ride.png")));

  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
