// The speech bubble and sign window on real windows under Wine: what shows when, where, its
// pixels, and the clickable sign.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/config.h"
#include "win/tables.h"
#include "game/shopsign.h"
#include "overlay/menu.h"
#include "mascot/walker.h"
#include "kit/paint.h"
#include "pet/petbubble.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/pngio.h"
#include "support/support.h"
#include "support/wintest.h"

namespace {

using namespace std::chrono_literals;

// Fixture for the bubble window: the config scope turns pet mode on and clears bubbleSize, and the
// held clock stops line and sign time from running out while a case looks at the screen.
struct BubbleWin : ::testing::Test {
  testsupport::cfgScope keep{[](Config& c) {
    c.petMode = true;
    c.bubbleSize = "";
  }};
  // A line's and a sign's seconds pass only when a case says so: on a slow machine the looks at
  // the screen alone may take longer than they last.
  testsupport::heldClock clock;
  // The walker windows and fonts are made once and reused. Each case starts at home with the
  // mascot at 600,500, which the placement checks compare against, with no line and no sign, so
  // the bubble begins hidden.
  void SetUp() override {
    if (!fontNormal) makeFonts();
    if (!walkerWnd) createWalker();
    if (!bubbleWnd) createBubble();
    ASSERT_NE(bubbleWnd, nullptr);
    mascot.activity = mascotActivity::home;
    mascot.petPos = pxPoint{600, 500};
    speech.until = {};
    putSignAway();
    updateBubble();
  }
  // Clearing the line and the sign, then updating, leaves the window hidden for the next case.
  void TearDown() override {
    speech.until = {};
    putSignAway();
    updateBubble();
  }
  // Changes the shared cfg while holding cfgMu, so the edit never overlaps another reader of the
  // config.
  void set(const std::function<void(Config&)>& f) {
    std::lock_guard lk(cfgMu);
    f(cfg);
  }
};

// Counts the grabbed screen pixels inside r that exactly equal rgb, packed as 0xRRGGBB.
size_t pixelsOf(const RECT& r, uint32_t rgb) {
  size_t n = 0;
  for (uint32_t c : pngio::grabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top)) n += c == rgb;
  return n;
}

// Packs a COLORREF the same way the screen grab does, e.g. RGB(0x12,0x34,0x56) becomes 0x123456.
uint32_t rgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(BubbleWin, ALineInPetModeShowsOverTheHeadAndGoes) {
  say("Boop!", 2500ms);
  updateBubble();
  ASSERT_TRUE(IsWindowVisible(bubbleWnd));
  RECT r = testsupport::rectOf(bubbleWnd);
  int u = walkUnit();
  // With u = 3 the tail's tip sits at 500 + 15 = 515, and the bubble's centre is the walker's
  // centre, 600 + walkerW / 2.
  EXPECT_EQ((r.left + r.right) / 2, 600 + mascot.walkerW / 2) << "centred over the mascot";
  EXPECT_EQ(r.bottom, 500 + 5 * u) << "the tail's tip at the head";
  // Polls for up to 5 s because painting may come after the window is shown.
  EXPECT_TRUE(testsupport::waitFor([&] { return pixelsOf(r, rgbOf(colCard)) > 100; }, 5s)) << "the box shows";
  EXPECT_GT(pixelsOf(r, rgbOf(colText)) + pixelsOf(r, rgbOf(colAccent)), 10u) << "text and border show";
  pngio::saveScreen(testsupport::buildPath("bubble_win_line.png"));

  // the same line next frame: nothing changes; when it has passed the window goes
  updateBubble();
  RECT again = testsupport::rectOf(bubbleWnd);
  EXPECT_TRUE(EqualRect(&r, &again));
  // Moves the line's end just into the past, so it expires without the held clock advancing.
  speech.until = steadyNow() - 1ms;
  updateBubble();
  EXPECT_FALSE(IsWindowVisible(bubbleWnd));
}

// Each case puts the mascot into one state, says a line and checks visibility. It then undoes all
// four away fields and the line, so the cases don't leak into each other.
TEST_F(BubbleWin, HiddenOnlyWhileTheMascotIsTrulyAway) {
  const struct {
    const char* why;
    std::function<void()> put;
    bool shows;
  } cases[] = {
      {"in the Recycle Bin it still talks", [] { mascot.binGag = binGagPhase::inside; }, true},
      {"at a team mate's", [] { mascot.awayAt = "Mia"; }, false},
      {"on the UFO trip",
       [] {
         mascot.adventure = adventureKind::ufo;
         mascot.adventurePhase = 2;
       },
       false},
  };
  for (const auto& c : cases) {
    c.put();
    say("Huhu", 2500ms);
    updateBubble();
    // IsWindowVisible returns a BOOL, so it is compared with FALSE to get a bool for the check.
    EXPECT_EQ(IsWindowVisible(bubbleWnd) != FALSE, c.shows) << c.why;
    mascot.binGag = binGagPhase::none;
    mascot.awayAt.clear();
    mascot.adventure = adventureKind::none;
    mascot.adventurePhase = 0;
    speech.until = {};
    updateBubble();
  }
}

TEST_F(BubbleWin, LongAndControlTextStaysInsideFiveLines) {
  static const struct {
    const char* what;
    std::string text;
    int lines;
  } cases[] = {
      {"short", "Hi", 1},
      {"control characters are spaces, not breaks", "eins\r\nzwei\tdrei\x01vier", 1},
      {"long: five lines at most", [] {
         std::string s;
         for (int i = 0; i < 80; i++) s += "Wort ";
         return s;
       }(), 5},
      {"one endless word", std::string(400, 'x'), 5},
  };
  for (const auto& c : cases) {
    say(c.text, 2500ms);
    updateBubble();
    ASSERT_TRUE(IsWindowVisible(bubbleWnd)) << c.what;
    RECT r = testsupport::rectOf(bubbleWnd);
    EXPECT_LE(r.right - r.left, sc(260) + 2 * sc(8)) << c.what;
    // Height is lines × lineNormal plus sc(8) padding above and below plus sc(7). A single line
    // therefore gives lineNormal + 2·sc(8) + sc(7).
    EXPECT_EQ(r.bottom - r.top, c.lines * lineNormal + 2 * sc(8) + sc(7)) << c.what;
  }
}

TEST_F(BubbleWin, OnlyInPetModeWithTheMenuClosed) {
  say("Hallo", 2500ms);
  menuState.open = true;
  updateBubble();
  EXPECT_FALSE(IsWindowVisible(bubbleWnd)) << "the open menu hides the line";
  menuState.open = false;
  set([](Config& c) { c.petMode = false; });
  updateBubble();
  EXPECT_FALSE(IsWindowVisible(bubbleWnd)) << "the panel shows the line itself";
  // a sign shows above a mascot out walking, pet mode or not
  mascot.activity = mascotActivity::walking;
  mascot.walk.pos = pxPoint{600, 500};
  showSign("✔ Fertig!", "Projekt", 4000ms);
  updateBubble();
  EXPECT_TRUE(IsWindowVisible(bubbleWnd));
  EXPECT_TRUE(speech.signShown);
  mascot.activity = mascotActivity::home;
  updateBubble();
  EXPECT_FALSE(IsWindowVisible(bubbleWnd)) << "back home the sign is not held";
  EXPECT_FALSE(speech.signShown);
}

// The line runs for as long as the sign, so when the sign goes away the line is still current and
// shows again.
TEST_F(BubbleWin, ASignBeatsTheLineAndItsClickRunsOnce) {
  say("Hallo", 5000ms);
  showSign("Neu im Shop!", "3 neue Teile\nKlick mich!", 5000ms);
  int clicks = 0;
  speech.signClick = [&] { clicks++; };
  updateBubble();
  ASSERT_TRUE(IsWindowVisible(bubbleWnd));
  RECT r = testsupport::rectOf(bubbleWnd);
  int u = walkUnit();
  EXPECT_GE(r.right - r.left, mascot.walkerW);
  // The window's bottom is 18 units below the anchor; with u = 3 that is 554.
  EXPECT_EQ(r.bottom, 500 + 18 * u) << "the posts end at the paws";
  EXPECT_TRUE(testsupport::waitFor([&] { return pixelsOf(r, 0xFFF8E1) > 100; }, 5s)) << "the paper shows";
  pngio::saveScreen(testsupport::buildPath("bubble_win_sign.png"));
  EXPECT_FALSE(GetWindowLongW(bubbleWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) << "a sign with an action takes clicks";
  // Two button-ups are sent but only one click is counted, and after the next update the window
  // lets clicks through again.
  SendMessageW(bubbleWnd, WM_LBUTTONUP, 0, 0);
  SendMessageW(bubbleWnd, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(clicks, 1);
  updateBubble();
  EXPECT_TRUE(GetWindowLongW(bubbleWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) << "clicks go through again";
  putSignAway();
  EXPECT_FALSE(signActive());
  updateBubble();
  EXPECT_TRUE(IsWindowVisible(bubbleWnd)) << "the line shows again";
  EXPECT_FALSE(speech.signShown);
}

}  // namespace
