// Throwing under a real mouse (input synthesised through the window system): the ball pulled out
// of the panel flies and the mascot fetches it home; the mascot grabbed in the panel and flung
// flies, lands on the floor and walks home. Screenshots are kept in the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <vector>

#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The figure may still move in its place (a hop as mouse mode starts): a spot counts once two
// looks 300 ms apart find it at the same place.
template <class Find>
std::optional<POINT> settledSpot(Find find) {
  std::optional<POINT> at, last;
  bool ok = waitFor([&] {
    last = at;
    at = find();
    if (at && last && at->x == last->x && at->y == last->y) return true;
    pause(300ms);
    return false;
  }, 30s);
  return ok ? at : std::nullopt;
}

// Press at `from`, move off slowly enough to be taken as a drag, then swing by (dx, dy) per step
// for `steps` steps 15 ms apart and let go while still moving: a throw.
void fling(POINT from, int dx, int dy, int steps) {
  mouseAt(from, 0);
  pause(200ms);
  mouseAt(from, MOUSEEVENTF_LEFTDOWN);
  pause(100ms);
  POINT at = from;
  for (int i = 0; i < 4; i++) {  // the grab: a few slow steps
    at.x += dx / 3;
    at.y += dy / 3;
    mouseAt(at, 0);
    pause(60ms);
  }
  for (int i = 0; i < steps; i++) {
    at.x += dx;
    at.y += dy;
    mouseAt(at, 0);
    pause(15ms);
  }
  mouseAt(at, MOUSEEVENTF_LEFTUP);
}

// The program with nothing else moving, in mouse mode so the panel takes the mouse.
struct Desk {
  OrviskProcess p;
  HWND msg = nullptr, panel = nullptr;
  DWORD child = 0;
  std::string texts = p.home.file("panel.txt");

  void start() {
    p.env["ORVISK_PANEL_TEXTS"] = texts;
    writeFile(p.configDir() + "\\config.json",
              "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                  ",\n  \"opacity\": 255,\n  \"walks\": false,\n  \"seasonMode\": \"off\",\n"
                  "  \"randomEvents\": false\n}\n");
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
    child = p.childPid();
    PostMessageW(msg, WM_HOTKEY, 163, 0);  // the mouse-mode key
    ASSERT_TRUE(waitFor([&] { return !clickThrough(panel); }, 30s)) << "mouse mode did not take the mouse";
    // The panel takes the mouse at once but is drawn anew later: a slow machine may still show
    // the old picture for a while, and the new one moves the figure down (a button row above it)
    // and brings the card with the ball. Look for them only in the mouse-mode picture.
    ASSERT_TRUE(waitFor([&] { return readFile(texts).find("Maus-Modus an ·") != std::string::npos; }, 30s))
        << "no mouse-mode card drawn; the panel shows:\n" << readFile(texts);
  }
  void end() {
    EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
    p.quit();
    p.waitExit(30s);
  }
};

}  // namespace

TEST(Toys, TheThrownBallIsFetchedHome) {
  Desk d;
  d.start();
  if (HasFatalFailure()) return;

  // The ball icon in the panel: its red (0x5050EB as COLORREF).
  std::optional<POINT> ball = settledSpot([&] { return middleOf(rectOf(d.panel), {0xEB5050}, 10); });
  ASSERT_TRUE(ball) << "no ball in the panel";
  RECT work = primaryWork();
  // Out of the panel, to the left and down.
  fling(*ball, -40, 15, 8);

  HWND bw = nullptr;
  ASSERT_TRUE(waitFor([&] { return (bw = visibleWindowOf(d.child, "OrviskBall")) != nullptr; }, 10s))
      << "no ball window; log:\n" << d.p.log();
  // It falls to the floor of the panel's work area and the mascot walks out for it.
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(bw) || rectOf(bw).bottom == work.bottom; }, 30s))
      << "ball at " << rectOf(bw).left << "," << rectOf(bw).top;
  HWND walker = nullptr;
  EXPECT_TRUE(waitFor([&] { return (walker = visibleWindowOf(d.child, "OrviskWalker")) != nullptr; }, 30s))
      << "nobody came for the ball";
  pngio::saveScreen(buildPath("toys_e2e_fetch.png"));
  // Picked up and carried home: the ball window goes, the walker goes back into the panel and
  // the catch is counted.
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(bw); }, 60s)) << "the ball was never picked up";
  EXPECT_TRUE(waitFor([&] { return visibleWindowOf(d.child, "OrviskWalker") == nullptr; }, 60s))
      << "the mascot never came home";
  EXPECT_TRUE(waitFor([&] {
    return readFile(d.p.configDir() + "\\config.json").find("\"ballCatches\": 1") != std::string::npos;
  }, 30s)) << "the catch was not counted";
  // Back in the panel, ready for the next throw.
  EXPECT_TRUE(waitFor([&] { return middleOf(rectOf(d.panel), {0xEB5050}, 10).has_value(); }, 30s));
  d.end();
}

TEST(Toys, TheFlungMascotLandsOnTheFloorAndWalksHome) {
  Desk d;
  d.start();
  if (HasFatalFailure()) return;

  // The figure at the panel's top left by its fur, in whichever of the two default furs the look
  // applies (the accent colour of the border and the texts beside it may be the same).
  std::optional<POINT> figure = settledSpot([&] {
    RECT head = rectOf(d.panel);
    InflateRect(&head, -6, -6);
    head.right = head.left + 60;
    head.bottom = head.top + 90;
    return middleOf(head, {0xDE7A58, 0x3FC1BF}, 100);
  });
  ASSERT_TRUE(figure) << "no figure in the panel";
  RECT work = primaryWork();
  fling(*figure, -45, 20, 8);

  HWND walker = nullptr;
  ASSERT_TRUE(waitFor([&] { return (walker = visibleWindowOf(d.child, "OrviskWalker")) != nullptr; }, 10s))
      << "the grab showed no walker; log:\n" << d.p.log();
  // It flies, comes down on the floor of the work area, somewhere else than the panel...
  EXPECT_TRUE(waitFor([&] { return rectOf(walker).bottom == work.bottom; }, 30s))
      << "walker at " << rectOf(walker).left << "," << rectOf(walker).top << ", floor " << work.bottom;
  RECT landed = rectOf(walker);
  RECT panel = rectOf(d.panel);
  EXPECT_TRUE(landed.right <= panel.left || landed.top >= panel.bottom) << "it landed on the panel";
  EXPECT_GE(landed.left, work.left);
  EXPECT_LE(landed.right, work.right);
  pngio::saveScreen(buildPath("toys_e2e_landed.png"));
  // ...lies dazed a moment and walks back into the panel.
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(walker); }, 60s)) << "the mascot never came home";
  d.end();
}
