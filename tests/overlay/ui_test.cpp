// The panel window's rules: visibility, size, corner, alpha; the tick's schedule; head names.
#include <gtest/gtest.h>

#include <set>

#include "base/clock.h"
#include "app/msgwin.h"
#include "app/tickwire.h"
#include "win/win32.h"
#include "overlay/grabkey.h"
#include "overlay/menu.h"
#include "overlay/shield.h"
#include "overlay/ui.h"
#include "pet/flavour.h"
#include "support/paintkit.h"
#include "support/wintest.h"
#include "pet/interact.h"
#include "mascot/attire.h"

using namespace std::chrono;

// Each row starts from displayMode "full" with every other visibilityIn field at its default, and
// its lambda sets only the fields that the case is about. The rows show that hiddenByToggle is
// overridden by menuOpen, capturing or mouseMode but not by a pet-mode request. Pet mode hides the
// panel unless a parcel, request or menu is open. Attention mode hides a quiet panel unless hooks
// are missing, a toast exists or news is shown.
TEST(Visibility, Rules) {
  // needsAttention is given a callable rather than a flag, so this builds one that always returns
  // the fixed value v.
  auto attention = [](bool v) { return [v] { return v; }; };
  struct row {
    const char* name;
    visibilityIn in;
    bool want;
  };
  std::vector<row> rows;
  // Each row keeps its own copy of the filled visibilityIn, so no case's changes leak into the
  // next.
  auto add = [&](const char* n, std::function<void(visibilityIn&)> f, bool want) {
    visibilityIn in;
    in.displayMode = "full";
    f(in);
    rows.push_back({n, in, want});
  };
  add("normal", [](visibilityIn&) {}, true);
  add("toggled off", [](visibilityIn& i) { i.hiddenByToggle = true; }, false);
  // Menu, capture and mouse mode each win over the user's toggle, so the panel stays up while the
  // user is working with it.
  add("toggled off, menu open", [](visibilityIn& i) { i.hiddenByToggle = i.menuOpen = true; }, true);
  add("toggled off, capturing", [](visibilityIn& i) { i.hiddenByToggle = i.capturing = true; }, true);
  add("toggled off, mouse mode", [](visibilityIn& i) { i.hiddenByToggle = i.mouseMode = true; }, true);
  add("pet mode, nothing open", [](visibilityIn& i) { i.petMode = true; }, false);
  add("pet mode, parcel waits", [](visibilityIn& i) { i.petMode = i.parcelWaiting = true; }, true);
  add("pet mode, request", [](visibilityIn& i) { i.petMode = i.requestOpen = true; }, true);
  add("pet mode, menu", [](visibilityIn& i) { i.petMode = i.menuOpen = true; }, true);
  // Unlike the menu, a waiting request in pet mode does not override the toggle: the panel stays
  // hidden.
  add("pet mode, request but toggled off", [](visibilityIn& i) { i.petMode = i.requestOpen = i.hiddenByToggle = true; },
      false);
  add("attention, quiet", [&](visibilityIn& i) { i.displayMode = "attention"; i.needsAttention = attention(false); },
      false);
  add("attention, needed", [&](visibilityIn& i) { i.displayMode = "attention"; i.needsAttention = attention(true); },
      true);
  // In attention mode, hooksOK false keeps a quiet panel visible.
  add("attention, quiet, hooks missing", [&](visibilityIn& i) {
        i.displayMode = "attention";
        i.needsAttention = attention(false);
        i.hooksOK = false;
      }, true);
  add("attention, quiet, toast", [&](visibilityIn& i) {
        i.displayMode = "attention";
        i.needsAttention = attention(false);
        i.hasToasts = true;
      }, true);
  add("attention, quiet, news", [&](visibilityIn& i) {
        i.displayMode = "attention";
        i.needsAttention = attention(false);
        i.newsShown = true;
      }, true);
  // A displayMode value that none of the rules knows behaves like "full": the panel shows.
  add("unknown mode", [](visibilityIn& i) { i.displayMode = "sometimes"; }, true);
  // The row name is streamed into the failure message so a failing case can be told apart from the
  // others in the loop.
  for (const auto& r : rows) EXPECT_EQ(panelVisible(r.in), r.want) << r.name;
}

// The base width is used unless both flags are true; then 290 replaces it. Either result is
// multiplied by the scale: 290 × 1.5 = 435 and 380 × 1.25 = 475.
TEST(Placement, WidthCornerAndAlpha) {
  EXPECT_EQ(panelWidth(480, true, true, 1.0), 290);
  EXPECT_EQ(panelWidth(480, true, true, 1.5), 435);
  EXPECT_EQ(panelWidth(480, true, false, 1.0), 480);
  EXPECT_EQ(panelWidth(480, false, true, 1.0), 480);
  EXPECT_EQ(panelWidth(380, false, false, 1.25), 475);

  // Each case places a w × h panel in a work area with 18-pixel margins. Bottom-left: x = 0 + 18,
  // y = 1040 − 18 − 200 = 822. Top-right on a second monitor: x = 3840 − 18 − 380 = 3442. Top-left
  // on a monitor at negative x: −1280 + 18 = −1262. An unknown position string falls back to
  // top-right: 1920 − 18 − 380 = 1522, y = 18.
  const struct {
    const char* pos;
    RECT work;
    int w, h;
    POINT want;
  } cases[] = {
      {"bottom-left", {0, 0, 1920, 1040}, 380, 200, {18, 822}},
      {"top-right", {1920, 0, 3840, 1040}, 380, 200, {3442, 18}},
      {"top-left", {-1280, 0, 0, 1024}, 380, 200, {-1262, 18}},
      {"bottom-right", {0, 0, 1920, 1040}, 380, 200, {1522, 822}},
      {"somewhere", {0, 0, 1920, 1040}, 380, 200, {1522, 18}},
  };
  for (const auto& c : cases) {
    POINT p = cornerPos(c.pos, c.work, c.w, c.h, 18, 18);
    EXPECT_EQ(p.x, c.want.x) << c.pos;
    EXPECT_EQ(p.y, c.want.y) << c.pos;
  }

  // With the flag set, the alpha is raised: 230 becomes 245 and 200 becomes 240. Without it, the
  // value passes through unchanged.
  EXPECT_EQ(panelAlpha(230, true), 245);
  EXPECT_EQ(panelAlpha(200, true), 240);
  EXPECT_EQ(panelAlpha(200, false), 200);
  EXPECT_EQ(panelAlpha(255, false), 255);
}

// Known hat keys map to fixed labels. Any key not in the table yields the fallback label
// "Automatisch" rather than an empty string.
TEST(HeadName, FixedKeysAndFallback) {
  EXPECT_EQ(headName("santa"), "Weihnachtsmütze");
  EXPECT_EQ(headName("none"), "Keiner");
  EXPECT_EQ(headName("flower"), "Blume");
  EXPECT_EQ(headName("no-such-hat"), "Automatisch");
}

namespace {

// Records which service ran on which tick.
struct recorder {
  // Maps each service name to the tickCount values at which it ran, in call order, so a whole
  // schedule can be compared with one vector.
  std::map<std::string, std::vector<int64_t>> calls;
  // The time that the installed wall clock returns. Tests move the clock by adding to this field
  // between ticks.
  Time now = paintkit::fixedNow();
  // Returned by decoActive; when true, the tick is expected to start the animation timer.
  bool deco = false;
  // When true, snapshot reports one default Pending entry, so a request menu still has something
  // to wait for.
  bool pendingOpen = false;
  // Records the tick number as the tick has counted it by the time the service runs.
  void hit(const std::string& n) { calls[n].push_back(panelState.tickCount); }
  // The tick reads the program's wall clock: this recorder's `now` while it lives.
  recorder() { setWallClock([this] { return now; }); }
  // Removes the clock hook, whose lambda captures this and would dangle once the recorder is gone.
  ~recorder() { setWallClock(nullptr); }
  // A copy would leave the wall clock pointing at the original's now, so copying is forbidden.
  recorder(const recorder&) = delete;
  // Builds a tickEnv whose hooks only record their calls, plus the few side effects that the tick
  // itself reads back.
  tickEnv env() {
    tickEnv e;
    // rec makes a recording hook with no arguments, and recS makes one that takes the session list
    // that some services receive.
    auto rec = [this](const char* n) { return [this, n] { hit(n); }; };
    auto recS = [this](const char* n) { return [this, n](const std::vector<Session>&) { hit(n); }; };
    // Adding one aligns expireInbox's entries with the other services, which see the tick number
    // after it is incremented, so every service's list is numbered from 1.
    e.expireInbox = [this] { calls["expireInbox"].push_back(panelState.tickCount + 1); };  // runs before the increment
    e.needsTick = rec("needsTick");
    e.petNewsTick = rec("petNewsTick");
    e.featTick = rec("featTick");
    e.hubTickSecondly = rec("hubTickSecondly");
    e.maybeEvent = rec("maybeEvent");
    e.countDay = rec("countDay");
    // Returns an empty snapshot, or one holding a single default Pending when pendingOpen is set.
    e.snapshot = [this] {
      Snapshot s;
      if (pendingOpen) s.pending.push_back(std::make_shared<Pending>());
      return s;
    };
    e.toolSpeech = recS("toolSpeech");
    e.petReminders = recS("petReminders");
    e.breakReminder = recS("breakReminder");
    e.trackProjects = recS("trackProjects");
    e.checkAchievements = recS("checkAchievements");
    e.remindOpenQuestions = [this](const std::vector<Session>&, const std::vector<std::shared_ptr<Pending>>&) {
      hit("remindOpenQuestions");
    };
    e.decoActive = [this] { return deco; };
    // Setting animTimerState.on lets the tick see the timer running, so a correct tick starts it
    // only once.
    e.startAnimTimer = [this] {
      hit("startAnimTimer");
      animTimerState.on = true;
    };
    e.rollSurprise = rec("rollSurprise");
    e.greetings = rec("greetings");
    e.weeklyReview = rec("weeklyReview");
    e.raiseOurWindows = rec("raiseOurWindows");
    e.keepOnTop = rec("keepOnTop");
    // Clears menuState.open as a real close would, so the menu test can check the outcome on the
    // state.
    e.closeMenu = [this] {
      hit("closeMenu");
      menuState.open = false;
    };
    // Returning true keeps panelState.hooksOK true after the periodic hook check.
    e.hooksInstalled = [this] {
      hit("hooksInstalled");
      return true;
    };
    // Auto-update is reported as enabled, so the schedule includes tryApplyUpdate.
    e.autoUpdate = [] { return true; };
    e.startUpdateCheck = rec("startUpdateCheck");
    e.tryApplyUpdate = rec("tryApplyUpdate");
    e.refresh = rec("refresh");
    return e;
  }
};

// The tick reads and writes global panel, menu, animation and shield state, so each tick test
// starts with a visible panel, no running timer, the shield down and no raise window.
void resetTickState() {
  resetPanel();
  resetMenu();
  panelState.visible = true;
  animTimerState.on = false;
  panelState.shieldUp = false;
  shields.raiseUntilTick = 0;
}

// Lists the tick numbers from 1 to upTo, inclusive, for which f holds. Ticks are counted from 1
// because the first onTickWith produces tick 1.
std::vector<int64_t> ticksWhere(int64_t upTo, const std::function<bool(int64_t)>& f) {
  std::vector<int64_t> out;
  for (int64_t n = 1; n <= upTo; n++)
    if (f(n)) out.push_back(n);
  return out;
}

}  // namespace

// 500 ticks of 250 ms each cover 125 seconds of wall clock. Each expected list comes from a
// predicate on the tick number.
TEST(Tick, EachServiceRunsOnItsTicks) {
  resetTickState();
  recorder r;
  tickEnv e = r.env();
  const int64_t N = 500;
  for (int64_t i = 0; i < N; i++) {
    r.now += milliseconds(250);
    onTickWith(e);
  }
  // Matches all 500 ticks, for services that run on each tick.
  auto every = [](int64_t) { return true; };
  const struct {
    const char* service;
    std::function<bool(int64_t)> when;
  } schedule[] = {
      {"expireInbox", every},
      {"needsTick", [](int64_t n) { return n % 10 == 5; }},
      {"toolSpeech", every},
      {"petReminders", every},
      {"petNewsTick", every},
      {"featTick", every},
      {"hubTickSecondly", every},
      {"breakReminder", every},
      {"remindOpenQuestions", every},
      {"maybeEvent", [](int64_t n) { return n % 4 == 0; }},
      {"trackProjects", [](int64_t n) { return n % 8 == 3; }},
      {"checkAchievements", [](int64_t n) { return n % 8 == 3; }},
      {"countDay", [](int64_t n) { return n % 8 == 3; }},
      {"rollSurprise", [](int64_t n) { return n % 240 == 30; }},
      {"greetings", [](int64_t n) { return n % 8 == 0 && n > 8; }},
      {"weeklyReview", [](int64_t n) { return n % 40 == 20; }},
      {"keepOnTop", [](int64_t n) { return n % 4 == 0; }},
      {"hooksInstalled", [](int64_t n) { return n % 40 == 0; }},
      {"tryApplyUpdate", [](int64_t n) { return n % 8 == 0; }},
      {"startUpdateCheck", [](int64_t n) { return n == 41; }},  // then only after two hours
      {"refresh", every},
  };
  // Comparing whole vectors checks both that each service ran on its ticks and that it ran on no
  // others. For example, greetings first runs on tick 16 because tick 8 is excluded, and
  // rollSurprise runs on ticks 30 and 270. startUpdateCheck runs only on tick 41, since two hours
  // never pass in 125 s.
  for (const auto& s : schedule) EXPECT_EQ(r.calls[s.service], ticksWhere(N, s.when)) << s.service;
  // With the shield down, no decoration active and the menu closed, these three hooks are never
  // called.
  EXPECT_EQ(r.calls.count("raiseOurWindows"), 0u);
  EXPECT_EQ(r.calls.count("closeMenu"), 0u);
  EXPECT_EQ(r.calls.count("startAnimTimer"), 0u);
  EXPECT_TRUE(panelState.hooksOK);
  EXPECT_FALSE(panelState.blinkPhase) << "flipped on every even tick: 250 flips";
}

// The recorder's clock never moves here, yet the hidden panel alone keeps greetings, weeklyReview
// and keepOnTop from running in 100 ticks.
TEST(Tick, HiddenPanelSkipsItsOwnSteps) {
  resetTickState();
  panelState.visible = false;
  recorder r;
  tickEnv e = r.env();
  for (int i = 0; i < 100; i++) onTickWith(e);
  EXPECT_EQ(r.calls.count("greetings"), 0u);
  EXPECT_EQ(r.calls.count("weeklyReview"), 0u);
  EXPECT_EQ(r.calls.count("keepOnTop"), 0u);
}

// The shield is up with raiseUntilTick 3, and decorations are active.
TEST(Tick, ShieldsDecorationsAndRaising) {
  resetTickState();
  recorder r;
  r.deco = true;
  panelState.shieldUp = true;
  shields.raiseUntilTick = 3;
  tickEnv e = r.env();
  for (int i = 0; i < 12; i++) onTickWith(e);
  // The recorder's startAnimTimer sets animTimerState.on, so later ticks see the timer running.
  EXPECT_EQ(r.calls["startAnimTimer"], (std::vector<int64_t>{1})) << "started once, then it runs";
  // Ticks 1 to 3 run through raiseUntilTick, and ticks 4, 8 and 12 follow on the every-fourth-tick
  // rhythm of keepOnTop.
  EXPECT_EQ(r.calls["raiseOurWindows"], (std::vector<int64_t>{1, 2, 3, 4, 8, 12}));
}

// The idle timeout is strict: exactly 45 s since the last input keeps the menu open, and 250 ms
// more closes it.
TEST(Tick, MenuClosesAfterSilenceOrWhenItsRequestIsGone) {
  resetTickState();
  recorder r;
  tickEnv e = r.env();
  menuState.open = true;
  menuState.lastInput = r.now;
  r.now += seconds(45);
  onTickWith(e);
  EXPECT_TRUE(menuState.open) << "45 s exactly is not more than 45 s";
  r.now += milliseconds(250);
  onTickWith(e);
  EXPECT_FALSE(menuState.open);

  const struct {
    const char* key;
    bool pending;
    bool closes;
  } cases[] = {
      {"p3", false, true}, {"p3", true, false}, {"p", false, false}, {"px", false, false}, {"main", false, false},
  };
  // Each case resets lastInput to now, so only the request rule can close the menu. Key "p3"
  // closes when the snapshot holds no pending entry and stays open when it holds one. Keys "p",
  // "px" and "main" never close this way.
  for (const auto& c : cases) {
    menuState.open = true;
    menuState.key = c.key;
    menuState.lastInput = r.now;
    r.pendingOpen = c.pending;
    onTickWith(e);
    EXPECT_EQ(!menuState.open, c.closes) << c.key << " pending " << c.pending;
  }
}

// The clock stays still for 41 ticks, so the first check at tick 41 happens by tick count alone
// and stores the current time in lastUpdateCheck. After that, the check repeats only when strictly
// more than two hours have passed since then.
TEST(Tick, UpdateCheckEveryTwoHoursOfTheClock) {
  resetTickState();
  recorder r;
  tickEnv e = r.env();
  for (int i = 0; i < 41; i++) onTickWith(e);
  EXPECT_EQ(r.calls["startUpdateCheck"].size(), 1u);
  EXPECT_EQ(panelState.lastUpdateCheck, r.now);
  r.now += hours(2);
  onTickWith(e);
  EXPECT_EQ(r.calls["startUpdateCheck"].size(), 1u) << "two hours exactly is not more than two hours";
  r.now += seconds(1);
  onTickWith(e);
  EXPECT_EQ(r.calls["startUpdateCheck"].size(), 2u);
}

// This test uses a real layered window with the fixed clock and one done session that is 5 s old.
// It checks placement, repainting only on change, and attention-mode hiding through refresh.
TEST(Refresh, RepaintsOnlyWhatChangedAndFollowsTheRules) {
  Time now = paintkit::fixedNow();
  setWallClock([&now] { return now; });
  Config c = paintkit::baseConfig();
  c.mascotPos = "off";  // nothing in the header moves with the tick
  paintkit::useConfig(c, 1.0);
  paintkit::clearTable();
  paintkit::addSession(paintkit::session("a", "shop", stDone, "Fertig", "", 5));
  resetPanel();
  resetMenu();
  panelState.hooksOK = true;
  overlayHwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, L"STATIC", L"panel", WS_POPUP, 0, 0, 10, 10,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(overlayHwnd, nullptr);

  // The first refresh shows the window at 380 pixels wide in the work area's top-right corner.
  refresh();
  EXPECT_TRUE(panelState.visible);
  EXPECT_TRUE(IsWindowVisible(overlayHwnd));
  RECT r{};
  GetWindowRect(overlayHwnd, &r);
  RECT work = workAreaOf(overlayHwnd);
  EXPECT_EQ(r.right - r.left, 380);
  EXPECT_EQ(r.right, work.right - 18) << "top-right corner with 18-pixel margins";
  EXPECT_EQ(r.top, work.top + 18);

  // A second refresh comes before n0 is read, so n0 is the settled count after any repaint that
  // the first display caused.
  refresh();
  int64_t n0 = panelState.invalidations;
  refresh();
  refresh();
  EXPECT_EQ(panelState.invalidations, n0) << "nothing changed: no repaint";
  now += seconds(1);  // the card's age goes from 5s to 6s
  refresh();
  EXPECT_EQ(panelState.invalidations, n0 + 1);
  refresh();
  EXPECT_EQ(panelState.invalidations, n0 + 1);
  // A new toast changes the content, so one more repaint is counted.
  paintkit::addToast("Neu", 0x00FF00);
  refresh();
  EXPECT_EQ(panelState.invalidations, n0 + 2);

  // Attention mode: a finished session older than 20 s and no toast hide the panel.
  c.displayMode = "attention";
  paintkit::useConfig(c, 1.0);
  paintkit::clearTable();
  // The session is now 25 s old, past the 20 s limit, and no toast is set, so nothing asks for
  // attention.
  paintkit::addSession(paintkit::session("a", "shop", stDone, "Fertig", "", 25));
  refresh();
  EXPECT_FALSE(panelState.visible);
  EXPECT_FALSE(IsWindowVisible(overlayHwnd));
  // hooksOK false overrides the quiet attention state, as in the visibility table.
  panelState.hooksOK = false;
  refresh();
  EXPECT_TRUE(panelState.visible) << "missing hooks keep the panel with its warning";

  // overlayHwnd, the panel state, the table and the wall clock are globals, so they are reset here
  // for the tests that follow.
  DestroyWindow(overlayHwnd);
  overlayHwnd = nullptr;
  resetPanel();
  paintkit::clearTable();
  setWallClock(nullptr);
}

namespace {
// Counts WM_WINDOWPOSCHANGING messages, so a count of zero shows that keepOnTop made no placement
// call on the panel window.
int placedTimes = 0;
LRESULT CALLBACK countingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_WINDOWPOSCHANGING) placedTimes++;
  return DefWindowProcW(w, m, wp, lp);
}
}  // namespace

// Every second the tick keeps the panel on top; it only moves it in the z-order when another
// topmost window came above it (a move there costs more than a whole tick under Wine).
TEST(OverlayTick, KeepOnTopMovesThePanelOnlyWhenItLostItsPlace) {
  // The panel is made with a class whose procedure counts placements, and the previous overlayHwnd
  // is kept so it can be restored at the end.
  const wchar_t* cls = testsupport::plainWindowClass(L"OrviskKeepOnTopTest", countingProc);
  HWND was = overlayHwnd;
  overlayHwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, L"panel", WS_POPUP, 0, 0, 50, 50, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(overlayHwnd, nullptr);
  ShowWindow(overlayHwnd, SW_SHOWNOACTIVATE);
  SetWindowPos(overlayHwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  // GW_HWNDPREV is null only when no window is above the panel in the z-order, so the test starts
  // with the panel on top.
  ASSERT_EQ(GetWindow(overlayHwnd, GW_HWNDPREV), nullptr);
  // realTickEnv provides the program's own hooks, so the keepOnTop checked here is the real one.
  tickEnv e = realTickEnv();

  placedTimes = 0;
  for (int i = 0; i < 3; i++) e.keepOnTop();
  EXPECT_EQ(placedTimes, 0) << "already on top: left alone";

  // A second topmost window is pushed above the panel, and the assert confirms that the panel lost
  // its place.
  HWND other = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"other", WS_POPUP, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
  ShowWindow(other, SW_SHOWNOACTIVATE);
  SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  ASSERT_NE(GetWindow(overlayHwnd, GW_HWNDPREV), nullptr);
  e.keepOnTop();
  EXPECT_EQ(GetWindow(overlayHwnd, GW_HWNDPREV), nullptr) << "back on top";

  DestroyWindow(other);
  DestroyWindow(overlayHwnd);
  overlayHwnd = was;
}
