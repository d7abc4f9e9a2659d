// Hotkeys without a keyboard: capture of a new key, direct keys, hold keys and reminders with an
// injected clock, the view page's operations, what takes the mouse, and the two cards.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "base/config.h"
#include "base/hotkeys.h"
#include "base/i18n.h"
#include "app/msgwin.h"
#include "win/tables.h"
#include "bridge/state.h"
#include "overlay/grabkey.h"
#include "overlay/holdkey.h"
#include "overlay/menu.h"
#include "overlay/shield.h"
#include "overlay/ui.h"
#include "overlay/viewpage.h"
#include "support/paintkit.h"

using namespace std::chrono_literals;
using std::chrono::system_clock;

namespace {

// A hidden window standing in for the message window, so hotkeys really get registered.
struct MsgWindow {
  // Keeps the real message window so the destructor can put it back.
  HWND old = msgHwnd;
  MsgWindow() {
    msgHwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  ~MsgWindow() {
    // Hotkeys registered during the test are released before the window goes, so the next test can
    // register the same combinations again.
    unregisterAllHotkeys();
    DestroyWindow(msgHwnd);
    msgHwnd = old;
  }
};

// Counters of hook installs and removals, and hookOK to make the next install fail; they replace
// the real capture hook through setCaptureHookSeam.
int hookInstalls = 0, hookRemoves = 0;
bool hookOK = true;
bool fakeInstall() {
  hookInstalls++;
  return hookOK;
}
void fakeRemove() { hookRemoves++; }

std::vector<std::string> toastTexts() {
  std::vector<std::string> out;
  for (auto& t : sessionState.snapshot().toasts) out.push_back(t.Text);
  return out;
}

}  // namespace

TEST(Capture, KeysEndOrContinueTheCapture) {
  MsgWindow mw;
  setCaptureHookSeam(fakeInstall, fakeRemove);
  // Keys with odd modifiers, so nothing on this desktop holds them.
  const struct {
    const char* target;
    uint32_t vk, mods;
    bool ends;
    const char* key;   // configuration key afterwards ("" = unchanged)
    const char* want;  // its value
    const char* msgStart;
  } cases[] = {
      {"main", 0x1B, 0, true, "hotkey", "Ctrl+Shift+Space", ""},                       // Esc stores nothing
      {"main", 'Q', hkCtrl | hkAlt | hkShift | hkWin, true, "hotkey", "Ctrl+Alt+Shift+Win+Q", ""},
      {"main", 'A', 0, false, "hotkey", "Ctrl+Shift+Space", "A allein würde normales Tippen blockieren"},
      {"main", 0x2E, 0, false, "hotkey", "Ctrl+Shift+Space", "Delete allein"},           // Delete alone refused for main
      {"wave", 0x2E, 0, true, "wave", "", ""},                                             // removes the key
      {"deny", 0x08, 0, true, "deny", "", ""},
      {"toggle", 0x86, 0, true, "toggle", "F23", ""},                                       // F-keys may stand alone
      {"allow", 0x6B, 0, true, "allow", "Numpad+", ""},
  };
  for (auto& c : cases) {
    // Each case starts from the base configuration and an empty table, so a key stored by one case
    // cannot block the next.
    paintkit::useConfig(paintkit::baseConfig());
    paintkit::clearTable();
    hookInstalls = hookRemoves = 0;
    startCaptureFor(c.target);
    ASSERT_TRUE(hotkeyState.capturing);
    EXPECT_EQ(hookInstalls, 1);
    // An accepted key or Esc ends the capture; a refused key keeps it going with a message, e.g. a
    // plain A would block typing, and Delete alone is refused for the main key but removes the
    // wave key.
    onCaptured(c.vk, c.mods);
    EXPECT_EQ(!hotkeyState.capturing, c.ends) << c.target << " " << c.vk;
    Config k = getCfg();
    // Reads the configuration field that belongs to the case's key name.
    std::string got = std::string(c.key) == "hotkey" ? k.hotkey
                      : std::string(c.key) == "wave" ? k.emoteWave
                      : std::string(c.key) == "deny" ? k.denyKey
                      : std::string(c.key) == "toggle" ? k.toggleKey
                                                       : k.allowKey;
    EXPECT_EQ(got, c.want) << c.target << " " << c.vk;
    // rfind at position 0 checks that the message starts with msgStart; an empty msgStart matches
    // any message.
    EXPECT_EQ(hotkeyState.msg.rfind(c.msgStart, 0), 0u) << hotkeyState.msg;
    if (c.ends) {
      EXPECT_EQ(hookRemoves, 1);
      // A toast "Neuer Hotkey" comes only for a new non-empty key: Esc leaves the default
      // "Ctrl+Shift+Space" and a removal stores "", and neither adds one.
      bool stored = std::string(c.want) != "" && std::string(c.want) != "Ctrl+Shift+Space";
      auto t = toastTexts();
      EXPECT_EQ(!t.empty() && t.back() == std::string("Neuer Hotkey: ") + c.want, stored) << c.want;
    } else {
      // A capture still running is ended so the next case's startCaptureFor begins from scratch.
      endCapture();
    }
  }
  setCaptureHookSeam(nullptr, nullptr);
}

TEST(Capture, TakenCombinationIsRefusedAndTheCaptureGoesOn) {
  MsgWindow mw;
  setCaptureHookSeam(fakeInstall, fakeRemove);
  paintkit::useConfig(paintkit::baseConfig());
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Another window holds Ctrl+Alt+Shift+F13 through the system, so the capture reports it as taken
  // by another program and keeps waiting.
  ASSERT_TRUE(RegisterHotKey(other, 7, MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_NOREPEAT, VK_F13));
  startCaptureFor("main");
  onCaptured(VK_F13, hkCtrl | hkAlt | hkShift);
  EXPECT_TRUE(hotkeyState.capturing);
  EXPECT_EQ(hotkeyState.msg,
            "Ctrl+Alt+Shift+F13 ist schon von einem anderen Programm belegt. Andere Kombination drücken. Esc = abbrechen");
  // Esc then ends the capture with the main key unchanged.
  onCaptured(0x1B, 0);
  EXPECT_FALSE(hotkeyState.capturing);
  EXPECT_EQ(getCfg().hotkey, "Ctrl+Shift+Space");
  UnregisterHotKey(other, 7);
  DestroyWindow(other);
  setCaptureHookSeam(nullptr, nullptr);
}

// During the capture every own hotkey is released, so only the configuration knows which
// combinations the other functions hold.
TEST(Capture, CombinationOfAnotherFunctionIsRefusedAndTheOldKeyKept) {
  MsgWindow mw;
  setCaptureHookSeam(fakeInstall, fakeRemove);
  // A combination already stored for another function is refused, while a function's own key is
  // accepted again.
  const struct {
    const char* target;
    uint32_t vk, mods;
    const char* msg;  // "" = accepted
  } cases[] = {
      {"deny", VK_F9, hkCtrl | hkShift, "Ctrl+Shift+F9 ist schon für „Erlauben“ vergeben. Andere Kombination drücken. Esc = abbrechen"},
      {"wave", VK_SPACE, hkCtrl | hkShift, "Ctrl+Shift+Space ist schon für „Menü öffnen“ vergeben. Andere Kombination drücken. Esc = abbrechen"},
      {"main", '2', hkCtrl | hkShift, "Ctrl+Shift+2 ist schon für „Tanzen“ vergeben. Andere Kombination drücken. Esc = abbrechen"},
      {"wave", '1', hkCtrl | hkShift, ""},  // its own key again
  };
  for (auto& c : cases) {
    paintkit::useConfig(paintkit::baseConfig());
    Config before = getCfg();
    startCaptureFor(c.target);
    onCaptured(c.vk, c.mods);
    bool refused = std::string(c.msg) != "";
    EXPECT_EQ(hotkeyState.capturing, refused) << c.target;
    EXPECT_EQ(hotkeyState.msg, c.msg);
    if (refused) {
      onCaptured(0x1B, 0);  // Esc ends it with nothing changed
      // The whole configuration as JSON matches the copy from before, so a refused key followed by
      // Esc changes nothing.
      EXPECT_EQ(configJSON(getCfg(), false), configJSON(before, false)) << c.target;
    }
  }
  setCaptureHookSeam(nullptr, nullptr);
}

// The modifiers of a captured key come from the events the hook saw; the system's key state, which
// can lag behind them, only speaks for a modifier held since before the capture.
TEST(Capture, ModifiersFollowTheHooksOwnEvents) {
  // The keys the system shows down, packed one virtual-key code per byte; systemDown walks the
  // bytes from the lowest.
  static uint32_t systemHeld;  // vks the system's key state shows down
  auto systemDown = [](int vk) {
    for (uint32_t v = systemHeld; v; v >>= 8)
      if ((v & 0xFF) == uint32_t(vk)) return true;
    return false;
  };
  const struct {
    const char* what;
    std::vector<std::pair<uint32_t, bool>> events;
    uint32_t held;
    uint32_t want;
  } cases[] = {
      {"pressed, the system still shows them up", {{0xA2, true}, {0xA0, true}}, 0, hkCtrl | hkShift},
      {"generic codes", {{0x11, true}, {0x12, true}}, 0, hkCtrl | hkAlt},
      {"released, the system still shows it down", {{0xA0, true}, {0xA0, false}, {0xA3, true}}, 0xA0, hkCtrl},
      {"held since before the capture", {}, 0xA5, hkAlt},
      {"one side released, the other held before", {{0xA2, true}, {0xA2, false}}, 0xA3, hkCtrl},
      {"the right Win key", {{0x5C, true}}, 0, hkWin},
  };
  for (const auto& c : cases) {
    systemHeld = c.held;
    heldMods h;
    for (auto [vk, pressed] : c.events) h.see(vk, pressed);
    // The hook's events win per key: left Shift (0xA0) pressed then released is not counted
    // although the system still shows it down, and the system only adds a modifier with no events
    // of its own, like right Alt (0xA5) held before; generic Ctrl (0x11) and Alt (0x12) and right
    // Win (0x5C) count too.
    EXPECT_EQ(h.bits(systemDown), c.want) << c.what;
  }
}

TEST(Capture, HookThatCannotBeInstalledKeepsTheOldKeys) {
  MsgWindow mw;
  paintkit::useConfig(paintkit::baseConfig());
  // The main key is registered first so the failed capture has something to keep.
  registerMainHotkey();
  ASSERT_FALSE(hotkeyState.taken);
  hookOK = false;
  setCaptureHookSeam(fakeInstall, fakeRemove);
  startCaptureFor("main");
  // With the install failing no capture starts, so the own hotkeys are not released.
  EXPECT_FALSE(hotkeyState.capturing);
  // The main key is still ours: registering the same combination elsewhere fails.
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  auto k = parseHotkey(getCfg().hotkey);
  // Registering the same combination elsewhere fails only while this program still holds it.
  EXPECT_FALSE(RegisterHotKey(other, 8, k.mods | MOD_NOREPEAT, k.vk));
  DestroyWindow(other);
  // Restores the flag, since hookOK is shared with the other tests.
  hookOK = true;
  setCaptureHookSeam(nullptr, nullptr);
}

TEST(Capture, MainKeyRegisteredLastLosesToAnEmoteKey) {
  MsgWindow mw;
  Config c = paintkit::baseConfig();
  // The wave key takes the main key's combination; registered after it, the main key finds it held
  // and is marked taken.
  c.emoteWave = c.hotkey;
  paintkit::useConfig(c);
  registerMainHotkey();
  EXPECT_TRUE(hotkeyState.taken);
  // An unparseable main key also leaves it marked taken, even with the clash gone.
  c.hotkey = "nonsense+";
  c.emoteWave = "Ctrl+Shift+1";
  paintkit::useConfig(c);
  registerMainHotkey();
  EXPECT_TRUE(hotkeyState.taken);
  paintkit::useConfig(paintkit::baseConfig());
  // Only the valid base configuration clears the mark.
  registerMainHotkey();
  EXPECT_FALSE(hotkeyState.taken);
}

TEST(Capture, CardTexts) {
  Config c = paintkit::baseConfig();
  c.language = "en";
  paintkit::useConfig(c);
  uiEnglish = true;
  testsupport::Canvas cv(380, 200);
  // The main key's card stays German in either language; the others are translated, and a
  // rejected key's message replaces the hint.
  const struct {
    const char* target;
    const char* msg;
    std::vector<std::string> shown;
  } cases[] = {
      {"main", "", {"Neuen Hotkey drücken …", "Z. B. Strg+Umschalt+Leertaste, Alt+Q oder F8.  Esc = abbrechen"}},
      {"toggle", "", {"Key for „Overlay ein/aus“ press …",
                      "E.g. Ctrl+Shift+1.  Del = remove key · Esc = cancel"}},
      {"toggle", "F zu kurz", {"Key for „Overlay ein/aus“ press …", "F zu kurz"}},
  };
  for (auto& t : cases) {
    hotkeyState.target = t.target;
    hotkeyState.msg = t.msg;
    // Measure and draw each fill their own sig; the two passes must give equal sigs and equal
    // heights.
    uint64_t sig1 = 0, sig2 = 0;
    painter m = cv.measure();
    m.sig = &sig1;
    int h = renderCaptureCard(m, 12, 10, 356);
    std::vector<std::string> shown;
    painter d = cv.drawing();
    d.sig = &sig2;
    // Only the drawing pass records its texts in shown.
    d.shown = &shown;
    EXPECT_EQ(renderCaptureCard(d, 12, 10, 356), h);
    EXPECT_EQ(sig1, sig2);
    EXPECT_GT(h, 0);
    EXPECT_EQ(shown, t.shown) << t.target << " " << t.msg;
  }
  // Restores the shared language and capture state for later tests.
  uiEnglish = false;
  hotkeyState.target = "main";
  hotkeyState.msg.clear();
}

TEST(DirectKeys, AllowDenyAndQuestions) {
  paintkit::useConfig(paintkit::baseConfig());
  paintkit::useFixedClock();
  paintkit::clearTable();
  auto a = paintkit::addRequest("s1", "shop", "Bash", "x", "{}");
  // Too fresh: the user cannot have seen it yet.
  onDirectKey(160);
  EXPECT_FALSE(a->resp.peek().has_value());
  // Aged by one second the request can be answered; code 161 sends a deny behaviour.
  a->Created -= 1s;
  onDirectKey(161);
  ASSERT_TRUE(a->resp.peek().has_value());
  EXPECT_NE((*a->resp.peek())->find("\"behavior\":\"deny\""), std::string::npos);

  auto q = paintkit::addRequest("s1", "shop", "AskUserQuestion", "", "{}");
  auto b = paintkit::addRequest("s2", "web", "Bash", "y", "{}");
  q->Created -= 1s;
  b->Created -= 1s;
  onDirectKey(160);  // the oldest is a question: neither key answers it
  EXPECT_FALSE(q->resp.peek().has_value());
  // The younger Bash request stays unanswered as well while the oldest is a question.
  EXPECT_FALSE(b->resp.peek().has_value());
  closeMenu();
  paintkit::clearTable();
}

TEST(DirectKeys, ToggleHidesThePanel) {
  bool before = directKeys.hiddenByToggle;
  // Code 162 flips hiddenByToggle each time, so two presses restore it.
  onDirectKey(162);
  EXPECT_NE(directKeys.hiddenByToggle, before);
  onDirectKey(162);
  EXPECT_EQ(directKeys.hiddenByToggle, before);
}

TEST(HoldKeys, HeldCombination) {
  std::set<int> down;
  // Held keys come from the set instead of the keyboard.
  setKeyStateReader([&](int vk) { return down.count(vk) > 0; });
  const struct {
    std::set<int> keys;
    bool held;
  } cases[] = {
      {{VK_CONTROL, VK_SHIFT, 'M'}, true},
      {{VK_CONTROL, VK_SHIFT, VK_MENU, 'M'}, true},  // extra keys do not matter
      {{VK_CONTROL, 'M'}, false},
      {{VK_SHIFT, 'M'}, false},
      {{VK_CONTROL, VK_SHIFT}, false},
  };
  for (auto& c : cases) {
    down = c.keys;
    // Every key of the combination must be down; a missing modifier or main key makes it not held.
    EXPECT_EQ(hotkeyHeld("Ctrl+Shift+M"), c.held);
  }
  // The right Win key counts for Win.
  down = {VK_RWIN, 'K'};
  EXPECT_TRUE(hotkeyHeld("Win+K"));
  // A name that does not parse is never held.
  EXPECT_FALSE(hotkeyHeld("gibt es nicht"));
  setKeyStateReader({});
}

TEST(HoldKeys, ReleaseClosesTheMenuButNotDuringADrag) {
  std::set<int> down = {VK_CONTROL, VK_SHIFT, VK_SPACE};
  setKeyStateReader([&](int vk) { return down.count(vk) > 0; });
  paintkit::useConfig(paintkit::baseConfig());
  paintkit::clearTable();
  menuState.open = true;
  directKeys.holdTarget = "menu";
  directKeys.holdKey = "Ctrl+Shift+Space";
  // With all keys still down the menu stays open.
  onHoldTimer();
  EXPECT_TRUE(menuState.open);
  down.clear();
  panelState.dragging = true;
  // While the panel is dragged a release is ignored and holdTarget is kept.
  onHoldTimer();
  EXPECT_TRUE(menuState.open);
  EXPECT_EQ(directKeys.holdTarget, "menu");
  panelState.dragging = false;
  // After the drag the release closes the menu and clears holdTarget.
  onHoldTimer();
  EXPECT_FALSE(menuState.open);
  EXPECT_EQ(directKeys.holdTarget, "");
  setKeyStateReader({});
}

TEST(Reminders, DueTimesOnePerTickAndTexts) {
  system_clock::time_point now = paintkit::fixedNow();
  setWallClock([&] { return now; });
  std::vector<std::pair<std::string, uint32_t>> said;
  // Reminder text and colour go into said instead of their real effects.
  setRemindEffects([&](const std::string& t, uint32_t c) { said.push_back({t, c}); });
  reminders.waitingSince.clear();
  reminders.last.clear();

  const struct {
    int remind, repeat;
    std::vector<int> minutes;  // reminders in the first 13 minutes
  } cases[] = {{2, 0, {2, 4, 6, 8, 10, 12}}, {2, 5, {2, 7, 12}}, {0, 0, {}}};
  for (auto& c : cases) {
    Config cfg = paintkit::baseConfig();
    cfg.remindMinutes = c.remind;
    cfg.remindRepeatMinutes = c.repeat;
    cfg.blinkColor = "pink";
    paintkit::useConfig(cfg);
    paintkit::clearTable();
    reminders.last.clear();
    auto base = paintkit::fixedNow();
    auto p = paintkit::addRequest("s1", "api", "Bash", "x", "{}");
    p->Created = base;
    said.clear();
    std::vector<int> at;
    // One call per second over 13 minutes, noting the whole minute in which a reminder came.
    for (int s = 0; s <= 13 * 60; s++) {
      now = base + std::chrono::seconds(s);
      size_t before = said.size();
      auto snap = sessionState.snapshot();
      remindOpenQuestions(snap.sessions, snap.pending);
      if (said.size() > before) at.push_back(s / 60);
    }
    EXPECT_EQ(at, c.minutes) << c.remind << "/" << c.repeat;
    if (!said.empty()) {
      // The known colour name reaches the effect as this value.
      EXPECT_EQ(said[0].second, 0xBE82FAu);
    }
  }
  // Text after 3 minutes 50 seconds; two requests due together go one per tick; unknown colour.
  Config cfg = paintkit::baseConfig();
  cfg.remindMinutes = 3;
  cfg.blinkColor = "lila?";
  paintkit::useConfig(cfg);
  paintkit::clearTable();
  reminders.last.clear();
  auto base = paintkit::fixedNow();
  auto a = paintkit::addRequest("s1", "api", "Bash", "x", "{}");
  auto b = paintkit::addRequest("s2", "web", "Bash", "y", "{}");
  a->Created = b->Created = base;
  said.clear();
  // At 3 min 50 s the text names 3 whole minutes, and only one of the two due requests is reminded
  // per call.
  now = base + 3min + 50s;
  auto snap = sessionState.snapshot();
  remindOpenQuestions(snap.sessions, snap.pending);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].first, "api: Claude wartet seit 3 Minuten auf deine Antwort.");
  // An unknown colour name gives a different value than pink's.
  EXPECT_EQ(said[0].second, 0x5CCDF7u);
  // The next call, 250 ms later, reminds the other session.
  now += 250ms;
  remindOpenQuestions(snap.sessions, snap.pending);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[1].first.rfind("web: ", 0), 0u);

  // A session waiting for input without a request: counted from when it was first seen; a new
  // wait starts afresh.
  paintkit::clearTable();
  reminders.last.clear();
  reminders.waitingSince.clear();
  said.clear();
  paintkit::addSession(paintkit::session("w", "docs", stInput, ""));
  now = base;
  snap = sessionState.snapshot();
  // The first sight of the waiting session sets its start; 2 minutes later nothing comes, at 3
  // minutes one reminder.
  remindOpenQuestions(snap.sessions, snap.pending);
  now = base + 2min;
  remindOpenQuestions(snap.sessions, snap.pending);
  EXPECT_TRUE(said.empty());
  now = base + 3min;
  remindOpenQuestions(snap.sessions, snap.pending);
  EXPECT_EQ(said.size(), 1u);
  remindOpenQuestions({}, {});  // stopped waiting: both maps forget it
  EXPECT_TRUE(reminders.waitingSince.empty());
  EXPECT_TRUE(reminders.last.empty());

  // Restores the fixed clock and the real effects.
  paintkit::useFixedClock();
  setRemindEffects({});
  paintkit::clearTable();
}

TEST(ViewPage, SizeStepsAndSwitches) {
  const struct {
    int width, font, step;
    int wantW, wantF, wantScale;
  } cases[] = {
      {380, 13, 1, 480, 15, 4}, {290, 11, -1, 480, 15, 4}, {480, 15, 1, 290, 11, 2},
      {400, 13, 1, 380, 13, 3}, {400, 13, -1, 380, 13, 3},
  };
  for (auto& c : cases) {
    Config k = paintkit::baseConfig();
    k.width = c.width;
    k.fontSize = c.font;
    paintkit::useConfig(k);
    // Presets wrap at both ends: 380 up gives 480, 290 down wraps to 480, 480 up wraps to 290, and
    // a width that is no preset (400) lands on 380 either way; each preset also sets font and
    // mascot scale.
    cycleSize(c.step);
    Config got = getCfg();
    EXPECT_EQ(got.width, c.wantW) << c.width << " " << c.step;
    EXPECT_EQ(got.fontSize, c.wantF);
    EXPECT_EQ(got.mascotScale, c.wantScale);
  }
  Config k = paintkit::baseConfig();
  k.width = 400;
  k.mascotPos = "right";
  paintkit::useConfig(k);
  auto rows = viewMenuItems();
  ASSERT_EQ(rows.size(), 8u);
  // A width between presets shows "Eigene", while 380 shows "Mittel".
  EXPECT_EQ(rows[2].text, "Größe: Eigene  ‹ ›");
  EXPECT_EQ(rows[6].text, "Maskottchen im Overlay: an");
  // Switching the mascot off from the right and on again seats it left, not back on the right.
  rows[6].enter();
  EXPECT_EQ(getCfg().mascotPos, "off");
  viewMenuItems()[6].enter();
  EXPECT_EQ(getCfg().mascotPos, "left");
  k.width = 380;
  paintkit::useConfig(k);
  EXPECT_EQ(viewMenuItems()[2].text, "Größe: Mittel  ‹ ›");
  EXPECT_EQ(viewMenuItems()[7].text, "Bei Screenshots ausblenden: an");
}

TEST(ViewPage, ClaudeOffReleasesWaitingRequests) {
  paintkit::useConfig(paintkit::baseConfig());
  paintkit::clearTable();
  paintkit::addSession(paintkit::session("a", "shop", stWorking, ""));
  auto p = paintkit::addRequest("a", "shop", "Bash", "x", "{}");
  // Switching Claude off answers the waiting request with an empty response, so no decision is
  // sent, and the table forgets its sessions.
  setClaudeOff(true);
  EXPECT_TRUE(getCfg().claudeOff);
  ASSERT_TRUE(p->resp.peek().has_value());
  EXPECT_FALSE(p->resp.peek()->has_value());  // no decision: Claude Code asks in its terminal
  EXPECT_TRUE(sessionState.snapshot().sessions.empty());
  paintkit::useConfig(paintkit::baseConfig());
}

TEST(MouseMode, WhoTakesTheMouse) {
  const struct {
    clickState s;
    bool panel, walker, visit;
  } cases[] = {
      {{}, false, false, false},
      {{.menuOpen = true}, true, false, true},
      {{.menuOpen = true, .petMode = true}, true, true, true},  // a free-roaming pet takes clicks with the menu open
      {{.mouseMode = true, .petWalking = true}, true, true, true},
      {{.petGrabbed = true}, true, true, false},
      {{.dragArmed = true}, false, true, false},
      {{.ballHeld = true}, true, false, false},
      {{.guestHeld = true, .winPlay = true}, true, true, true},
      {{.cookieDragging = true}, true, false, false},
  };
  for (auto& c : cases) {
    // E.g. an armed drag goes only to the walker, a held ball or a dragged cookie only to the
    // panel, and a grabbed pet to panel and walker but not the visit.
    EXPECT_EQ(panelTakesMouse(c.s), c.panel);
    EXPECT_EQ(walkerTakesMouse(c.s), c.walker);
    EXPECT_EQ(visitTakesMouse(c.s), c.visit);
  }
}

TEST(MouseMode, ShieldsWaitForBothMenuAndMouseMode) {
  paintkit::useConfig(paintkit::baseConfig());
  createShield();
  ASSERT_NE(shields.wnd, nullptr);
  menuState.open = true;
  grabMouse();
  // The open menu raises the shield.
  EXPECT_TRUE(panelState.shieldUp);
  EXPECT_TRUE(IsWindowVisible(shields.wnd));
  panelState.mouseMode = true;
  menuState.open = false;
  // With mouse mode still on the shield stays up; only when menu and mouse mode are both off does
  // it come down and hide.
  releaseMouse();
  EXPECT_TRUE(panelState.shieldUp);  // mouse mode still on
  panelState.mouseMode = false;
  releaseMouse();
  EXPECT_FALSE(panelState.shieldUp);
  EXPECT_FALSE(IsWindowVisible(shields.wnd));

  Config c = paintkit::baseConfig();
  // With captureMouse off no shield is raised at all.
  c.captureMouse = false;
  paintkit::useConfig(c);
  menuState.open = true;
  grabMouse();
  EXPECT_FALSE(panelState.shieldUp);
  menuState.open = false;
  paintkit::useConfig(paintkit::baseConfig());
}

TEST(MouseMode, CardIconsAndCounters) {
  Config c = paintkit::baseConfig();
  c.pets = 12;
  c.totalFed = 3;
  // Scale 1.0, so the rects below are unscaled pixels.
  paintkit::useConfig(c, 1.0);
  testsupport::Canvas cv(380, 400);
  // Measuring already places the cookie (18 px square) and the ball (15 px square), both at left
  // 338, the ball 32 px below the cookie.
  int h = renderMouseCard(cv.measure(), 12, 100, 356);
  EXPECT_EQ(menuState.cookieRect.left, 338);
  EXPECT_EQ(menuState.cookieRect.top, 112);
  EXPECT_EQ(menuState.cookieRect.right, 356);
  EXPECT_EQ(menuState.cookieRect.bottom, 130);
  EXPECT_EQ(menuState.ballRect.left, 338);
  EXPECT_EQ(menuState.ballRect.top, 144);
  EXPECT_EQ(menuState.ballRect.right, 353);
  EXPECT_EQ(menuState.ballRect.bottom, 159);
  // Drawing returns the same height as measuring.
  EXPECT_EQ(renderMouseCard(cv.drawing(), 12, 100, 356), h);
}
