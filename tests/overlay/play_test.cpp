// The animation heartbeat and the panel's mouse: frame order and interval, the gestures, the
// menu under the mouse, and where a custom panel position may go.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/tickwire.h"
#include "base/clock.h"
#include "base/config.h"
#include "mascot/worldmon.h"
#include "bridge/state.h"
#include "game/adventure.h"
#include "mascot/feelings.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "media/mediawin.h"
#include "media/music.h"
#include "overlay/menu.h"
#include "overlay/panelmouse.h"
#include "support/paintkit.h"
#include "overlay/shield.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "pet/trashbin.h"
#include "support/support.h"
#include "team/teamthrow.h"

using namespace std::chrono_literals;
using std::chrono::system_clock;

namespace {

LPARAM at(int x, int y) { return MAKELPARAM(WORD(short(x)), WORD(short(y))); }

// Frame state back to rest, before and after every test.
void restState() {
  resetPlay();
  resetMenu();
  panelState.mouseMode = false;
  panelState.shieldUp = false;
  mascot.activity = mascotActivity::home;
  mascot.ball = ballPhase::inPanel;
  mascot.winPlay = winPlayKind::none;
  mascot.awayAt.clear();
  mascot.binGag = binGagPhase::none;
  {
    std::lock_guard<std::mutex> lock(musicMu);
    music = nowPlaying{};
  }
  speech.until = {};
  mascot.hopAt = {};
  mascot.danceUntil = {};
  clearHearts();
  setEmotion("", std::chrono::milliseconds(0));
  animTimerState.on = false;
  animTimerState.interval = 0;
  mascotRect = RECT{};
  viewState.collapse = RECT{};
}

// An animation environment whose every service writes its name into a log.
struct Recorder {
  std::vector<std::string> log;
  steadyTime now = steadyTime{} + std::chrono::hours(1000);
  bool fx = false, idle = false, deco = false, covered = false, button = false, panel = true;

  animEnv env() {
    animEnv e;
    auto rec = [this](const char* name) { return [this, name] { log.push_back(name); }; };
    e.shieldCovered = [this] { return covered; };
    e.leftButtonDown = [this] { return button; };
    e.raiseOurWindows = rec("raise");
    e.startGrab = rec("grab");
    e.updateBinGag = rec("binGag");
    e.updateBall = rec("ball");
    e.updatePet = rec("pet");
    e.updateWindowPlay = rec("windowPlay");
    e.updateAdventure = rec("adventure");
    e.updateAway = rec("away");
    e.updateVisit = rec("visit");
    e.updateFX = rec("fx");
    e.updatePrank = rec("prank");
    e.updateMediaWin = rec("mediaWin");
    e.expireInbox = rec("inbox");
    e.updateThrow = rec("throw");
    e.updateWalker = rec("walker");
    e.updateBubble = rec("bubble");
    e.updateLucky = rec("lucky");
    e.fxActive = [this] { return fx; };
    e.petIdle = [this] { return idle; };
    e.decoActive = [this] { return deco; };
    e.panelMoving = [this] { return panel; };
    e.setTimer = [this](int ms) { log.push_back("setTimer " + std::to_string(ms)); };
    e.killTimer = rec("killTimer");
    e.repaint = rec("repaint");
    return e;
  }
};

struct Play : ::testing::Test {
  void SetUp() override {
    paintkit::useConfig(paintkit::baseConfig());
    paintkit::useFixedClock();
    paintkit::clearTable();
    restState();
  }
  void TearDown() override {
    setSteadyClock(nullptr);
    restState();
    paintkit::clearTable();
  }
};

}  // namespace

TEST_F(Play, FrameRunsTheUpdatesInTheirOrderThenTimerThenRepaint) {
  Recorder r;
  r.fx = true;
  animTimerState.on = true;
  animTimerState.interval = 33;
  onAnimTickWith(r.env());
  const std::vector<std::string> want = {"binGag", "ball",  "pet",    "windowPlay", "adventure", "away",
                                         "visit",  "fx",    "prank",  "mediaWin",   "inbox",     "throw",
                                         "walker", "bubble", "lucky", "repaint"};
  EXPECT_EQ(r.log, want);
}

TEST_F(Play, IntervalStepsDownAndStopsWhenNothingMoves) {
  // Starting at 33 ms (kickAnim), each row is one frame with what moves then.
  const struct {
    bool fx, idle, deco;
    int interval;
    const char* timerCall;  // "" when SetTimer/KillTimer must not be called
  } frames[] = {
      {true, true, true, 33, ""},             // effects win over everything
      {false, true, true, 66, "setTimer 66"},  // the resting pet
      {false, true, false, 66, ""},           // unchanged: no new SetTimer
      {false, false, true, 80, "setTimer 80"},  // only decorations
      {true, false, false, 33, "setTimer 33"},
      {false, false, false, 0, "killTimer"},
  };
  animTimerState.on = true;
  animTimerState.interval = 33;
  Recorder r;
  for (const auto& f : frames) {
    r.log.clear();
    r.fx = f.fx;
    r.idle = f.idle;
    r.deco = f.deco;
    onAnimTickWith(r.env());
    EXPECT_EQ(animTimerState.interval, f.interval) << f.fx << f.idle << f.deco;
    EXPECT_EQ(animTimerState.on, f.interval != 0);
    std::string call;
    for (const auto& l : r.log)
      if (l.rfind("setTimer", 0) == 0 || l == "killTimer") call = l;
    EXPECT_EQ(call, f.timerCall) << f.fx << f.idle << f.deco;
  }
}

TEST_F(Play, ThePanelKeepsTheDecorationsPaceWhileOnlyWindowsOutsideItMove) {
  const struct {
    const char* what;
    bool fx, deco, panel;
    int repaints;  // of ten frames 33 ms apart
  } cases[] = {
      {"a stroll: only the walker moves", true, true, false, 4},  // at 0, 99, 198 and 297 ms
      {"a stroll with hearts in the panel", true, true, true, 10},
      {"only decorations", false, true, false, 10},
  };
  steadyTime now = steadyNow();
  setSteadyClock([&now] { return now; });
  for (const auto& c : cases) {
    Recorder r;
    resetPlay();
    r.fx = c.fx;
    r.deco = c.deco;
    r.panel = c.panel;
    int repaints = 0;
    for (int i = 0; i < 10; i++) {
      r.log.clear();
      onAnimTickWith(r.env());
      repaints += int(std::count(r.log.begin(), r.log.end(), "repaint"));
      now += 33ms;
    }
    EXPECT_EQ(repaints, c.repaints) << c.what;
  }
  // The stroll itself: nothing in the panel moves while the mascot is out, until it plays there.
  mascot.activity = mascotActivity::walking;
  EXPECT_FALSE(realAnimEnv().panelMoving());
  cookieState.dragging = true;
  EXPECT_TRUE(realAnimEnv().panelMoving());
  restState();
  EXPECT_TRUE(realAnimEnv().panelMoving()) << "the mascot at home";
}

TEST_F(Play, ShieldCheckAtMostEvery250msAndHoldToGrabAfter300ms) {
  Recorder r;
  setSteadyClock([&r] { return r.now; });
  panelState.shieldUp = true;
  r.covered = true;
  const struct {
    std::chrono::milliseconds step;
    bool raised;
  } shield[] = {{0ms, true}, {100ms, false}, {150ms, false}, {1ms, true}, {250ms, false}, {1ms, true}};
  for (const auto& s : shield) {
    r.now += s.step;
    r.log.clear();
    onAnimTickWith(r.env());
    EXPECT_EQ(!r.log.empty() && r.log.front() == "raise", s.raised) << s.step.count();
  }
  panelState.shieldUp = false;

  // Button down on the mascot arms the drag; holding it still grabs from the frame after 0.3 s.
  mascotRect = RECT{20, 20, 60, 60};
  onOverlayMouse(WM_LBUTTONDOWN, at(40, 40));
  ASSERT_TRUE(mascot.dragArmed);
  r.button = true;
  const struct {
    std::chrono::milliseconds step;
    bool button, grab;
  } hold[] = {{200ms, true, false}, {100ms, true, false}, {1ms, false, false}, {0ms, true, true}};
  for (const auto& h : hold) {
    r.now += h.step;
    r.button = h.button;
    r.log.clear();
    onAnimTickWith(r.env());
    bool grabbed = false;
    for (const auto& l : r.log) grabbed |= l == "grab";
    EXPECT_EQ(grabbed, h.grab) << h.step.count() << h.button;
  }
  onOverlayMouse(WM_LBUTTONUP, at(40, 40));
  EXPECT_FALSE(mascot.dragArmed);
}

TEST_F(Play, AnythingMovingKeepsFullFrames) {
  EXPECT_FALSE(fxActive());
  const steadyTime now = steadyNow();
  setSteadyClock([now] { return now; });
  const struct {
    const char* what;
    std::function<void()> set;
  } movers[] = {
      {"mouse mode", [] { panelState.mouseMode = true; }},
      {"cookie drag", [] { cookieState.dragging = true; }},
      {"grabbed", [] { mascot.activity = mascotActivity::grabbed; }},
      {"flying", [] { mascot.activity = mascotActivity::flying; }},
      {"walking", [] { mascot.activity = mascotActivity::walking; }},
      {"ball not at rest", [] { mascot.ball = ballPhase::flying; }},
      {"window play", [] { mascot.winPlay = winPlayKind::climb; }},
      {"away", [] { mascot.awayAt = "Kim"; }},
      {"in the bin", [] { mascot.binGag = binGagPhase::inside; }},
      {"music dance",
       [now] {
         std::lock_guard<std::mutex> lock(musicMu);
         music.playing = true;
         music.playStart = now - 3s;  // past the 2 s before the dance begins
       }},
      {"speech", [now] { speech.until = now + 2s; }},
      {"hop", [now] { mascot.hopAt = now - 100ms; }},
      {"happy", [now] { mascot.happyUntil = now + 1s; }},
  };
  for (const auto& m : movers) {
    restState();
    m.set();
    EXPECT_TRUE(fxActive()) << m.what;
  }
  restState();
  mascot.hopAt = now - 600ms;  // a hop long over
  speech.until = now - 1s;
  EXPECT_FALSE(fxActive());
}

TEST_F(Play, GesturesOnTheMascotCookieAndPanel) {
  mascotRect = RECT{20, 20, 60, 60};
  panelState.mouseMode = true;

  // A click without moving pokes: the armed drag ends on button up.
  onOverlayMouse(WM_LBUTTONDOWN, at(14, 14));  // inside the 6 px margin
  EXPECT_TRUE(mascot.dragArmed);
  onOverlayMouse(WM_LBUTTONUP, at(14, 14));
  EXPECT_FALSE(mascot.dragArmed);

  // A press beside the mascot drags the panel; moving sets a custom position in the live
  // configuration, letting go ends the drag.
  onOverlayMouse(WM_LBUTTONDOWN, at(200, 5));
  EXPECT_TRUE(panelState.dragging);
  onOverlayMouse(WM_MOUSEMOVE, at(210, 8));
  EXPECT_EQ(getCfg().position, "custom");
  EXPECT_FALSE(mascot.dragArmed);
  panelState.dragging = false;  // letting go would save the file; the drag's end is covered end to end

  // Strokes: 40 px of travel over the mascot count once; leaving the mascot resets them.
  onOverlayMouse(WM_MOUSEMOVE, at(25, 30));
  for (int x = 26; x <= 55; x++) onOverlayMouse(WM_MOUSEMOVE, at(x, 30));
  onOverlayMouse(WM_MOUSEMOVE, at(300, 300));  // off the mascot: nothing breaks, nothing armed
  EXPECT_FALSE(mascot.dragArmed);
  EXPECT_FALSE(panelState.dragging);

  // The offered cookie is picked up; dropped beside the mascot it is not eaten.
  menuState.cookieRect = RECT{100, 100, 118, 118};
  ASSERT_TRUE(cookieAvailable());
  onOverlayMouse(WM_LBUTTONDOWN, at(105, 105));
  EXPECT_TRUE(cookieState.dragging);
  EXPECT_FALSE(panelState.dragging);
  onOverlayMouse(WM_LBUTTONUP, at(300, 300));
  EXPECT_FALSE(cookieState.dragging);
  EXPECT_TRUE(cookieAvailable()) << "still offered";
}

TEST_F(Play, StrayAndHostileMouseMessagesDoNothingHarmful) {
  mascotRect = RECT{20, 20, 60, 60};
  panelState.mouseMode = true;
  const struct {
    UINT msg;
    int x, y;
  } stray[] = {
      {WM_LBUTTONUP, 40, 40},          // up without a down
      {WM_LBUTTONDBLCLK, 40, 40},      // double click without a down
      {WM_LBUTTONDBLCLK, -5, -5},
      {WM_MOUSEMOVE, -32768, -32768},  // the extremes of the signed words
      {WM_MOUSEMOVE, 32767, 32767},
      {WM_RBUTTONUP, -1, 40},
      {WM_LBUTTONUP, 32767, -32768},
  };
  for (const auto& s : stray) {
    onOverlayMouse(s.msg, at(s.x, s.y));
    EXPECT_FALSE(mascot.dragArmed) << s.msg;
    EXPECT_FALSE(panelState.dragging) << s.msg;
    EXPECT_FALSE(cookieState.dragging) << s.msg;
  }
  // Negative words are negative points: (-1, -1) lies outside an empty mascot rectangle.
  mascotRect = RECT{};
  onOverlayMouse(WM_LBUTTONDOWN, at(-1, -1));
  EXPECT_FALSE(mascot.dragArmed);
  EXPECT_TRUE(panelState.dragging);
}

TEST_F(Play, MenuRowsAnswerToTheMouse) {
  const std::string allow =
      R"({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})";
  const struct {
    const char* row;   // the row clicked
    int xThird;        // where in the row: 1 left third, 2 middle, 3 right third
    const char* want;  // what the reply holds
  } cases[] = {
      {"Erlauben", 2, allow.c_str()},
      {"Erlauben", 1, allow.c_str()},  // no Left action: the left third acts as Enter
      {"Erlauben", 3, allow.c_str()},
      {"Ablehnen", 2, "\"behavior\":\"deny\""},
  };
  auto now = paintkit::fixedNow();
  setWallClock([&now] { return now; });
  testsupport::Canvas canvas(320, 900);
  for (const auto& c : cases) {
    restState();
    auto p = paintkit::addRequest("s1", "shop", "Bash", "Befehl: npm test", R"({"command":"npm test"})");
    menuState.open = true;
    Snapshot snap = sessionState.snapshot();
    buildMenu(snap.sessions, snap.pending);
    renderMenu(canvas.drawing(), 12, 10, 296);
    int row = -1;
    for (size_t i = 0; i < menuState.items.size(); i++)
      if (menuState.items[i].selectable() && menuState.items[i].text == c.row) row = int(i);
    ASSERT_GE(row, 0) << c.row;
    RECT r = menuState.rects[row];
    int third = (r.right - r.left) / 3;
    int x = c.xThird == 1 ? r.left + 2 : c.xThird == 2 ? r.left + third + 5 : r.right - 3;
    int y = (r.top + r.bottom) / 2;

    // Pointing selects; a press on a row starts no drag and answers nothing yet.
    onOverlayMouse(WM_MOUSEMOVE, at(x, y));
    EXPECT_EQ(menuState.sel, row);
    now += 1s;  // the page has been seen
    onOverlayMouse(WM_LBUTTONDOWN, at(x, y));
    EXPECT_FALSE(panelState.dragging);
    EXPECT_FALSE(p->resp.peek().has_value());
    onOverlayMouse(WM_LBUTTONUP, at(x, y));
    auto reply = p->resp.peek();  // an answer, which may be "no decision"
    ASSERT_TRUE(reply.has_value() && reply->has_value()) << c.row << " " << c.xThird;
    EXPECT_NE((*reply)->find(c.want), std::string::npos) << **reply;
    paintkit::clearTable();
  }
  paintkit::useFixedClock();
}

TEST_F(Play, MenuRightClickAndEmptySpace) {
  menuState.open = true;
  Snapshot snap = sessionState.snapshot();
  buildMenu(snap.sessions, snap.pending);
  testsupport::Canvas canvas(320, 900);
  renderMenu(canvas.drawing(), 12, 10, 296);

  // A press where no row is starts a panel drag.
  onOverlayMouse(WM_LBUTTONDOWN, at(2, 2));
  EXPECT_TRUE(panelState.dragging);
  panelState.dragging = false;

  // Right click: back from a sub page, closes on the main page.
  menuState.page = "view";
  onOverlayMouse(WM_RBUTTONUP, at(100, 100));
  EXPECT_TRUE(menuState.open);
  EXPECT_EQ(menuState.page, "main");
  onOverlayMouse(WM_RBUTTONUP, at(100, 100));
  EXPECT_FALSE(menuState.open);
}

TEST(ScreenArea, CustomPositionsStayReachableOnEveryLayout) {
  // Monitors as (full, work); the panel is 300 x 200 at scale 1.
  const std::vector<monRect> one = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
  const std::vector<monRect> two = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                                    {{-1280, 200, 0, 1224}, {-1280, 200, 0, 1184}}};
  const std::vector<monRect> stacked = {{{0, 0, 1920, 1080}, {0, 40, 1920, 1080}},
                                        {{0, -1440, 2560, 0}, {0, -1440, 2560, 0}}};
  const std::vector<monRect> emptyWork = {{{0, 0, 1920, 1080}, {0, 0, 0, 0}}};
  const RECT fallback{0, 0, 1920, 1040};
  const struct {
    const char* what;
    const std::vector<monRect>* mons;
    int x, y;
    POINT want;
  } cases[] = {
      {"inside stays", &one, 100, 100, {100, 100}},
      {"past the right edge", &one, 2000, 100, {1860, 100}},  // centre on no monitor: the panel's
      {"past the left edge", &one, -500, 100, {-240, 100}},
      {"below the bottom", &one, 100, 1500, {100, 1000}},  // centre on no monitor: the panel's monitor
      {"above the top", &one, 100, -400, {100, 0}},        // likewise
      {"left monitor", &two, -1000, 500, {-1000, 500}},
      {"left monitor, above its top", &two, -1000, 190, {-1000, 200}},  // (−850, 210) lies on it
      {"in the gap below the left monitor", &two, -1000, 1300, {-240, 1000}},
      {"under the top taskbar", &stacked, 100, 10, {100, 40}},
      {"monitor above", &stacked, 2400, -1000, {2400, -1000}},  // centre (2550, −980) on it: 2500 limit
      {"empty work area leaves it", &emptyWork, 5000, 5000, {5000, 5000}},
  };
  for (const auto& c : cases) {
    int w = 300, h = 200;
    RECT area = workAreaIn(*c.mons, c.x + w / 2, c.y + std::min(h, 40) / 2, fallback);
    if (c.mons == &emptyWork) area = workAreaIn(*c.mons, 10, 10, fallback);
    POINT got = clampInArea(area, c.x, c.y, w, h, 1.0);
    EXPECT_EQ(got.x, c.want.x) << c.what;
    EXPECT_EQ(got.y, c.want.y) << c.what;
  }
}

TEST(ScreenArea, WorkAreaAtAPoint) {
  const std::vector<monRect> mons = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                                     {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}}};
  const RECT fallback{7, 7, 8, 8};
  const struct {
    int x, y;
    RECT want;
  } cases[] = {
      {0, 0, {0, 0, 1920, 1040}},
      {1919, 1079, {0, 0, 1920, 1040}},  // in the taskbar: still this monitor
      {1920, 0, {1920, 0, 3840, 1080}},  // right edge belongs to the next one
      {3840, 500, fallback},             // past the last monitor
      {-1, -1, fallback},
      {100, 1080, fallback},
  };
  for (const auto& c : cases) {
    RECT r = workAreaIn(mons, c.x, c.y, fallback);
    EXPECT_TRUE(EqualRect(&r, &c.want)) << c.x << "," << c.y;
  }
  RECT none = workAreaIn({}, 5, 5, fallback);
  EXPECT_TRUE(EqualRect(&none, &fallback));
}
