/*
 * Runs the lucky charm from schedule to catch. luckySchedule asks luckyDecide about the config,
 * the catalogue and what the user and mascot are doing, and moves luckyNext for its next look.
 * When the answer is start, startLucky picks the flight's duration, side and height. From then on,
 * updateLucky moves the popup along luckyPosAt each frame until time runs out or the charm is
 * caught. A click reaches catchLucky through luckyMsg; it starts a 1.2 s burst drawn by paintLucky
 * and reports the catch to the game service, whose reply brings hearts, speech and a celebration.
 * A non-empty luckyKind marks a flight, and a set luckyCaughtAt marks its burst.
 */
#include "pet/lucky.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/play.h"
#include "kit/windows.h"
#include "mascot/feelings.h"
#include "mascot/physwalk_win.h"
#include "mascot/popup.h"
#include "kit/panel.h"
#include "mascot/state.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "pet/toyrules.h"

using nlohmann::json;
using namespace std::chrono_literals;

HWND luckyWnd = nullptr;

namespace {
// Pixel side of the square popup; createLuckyWindow rescales it with sc(44) before any flight.
int luckySize = 44;
std::string luckyKind;  // "" when no flight
steadyTime luckyStart{}, luckyNext{};
// Set at the catch and cleared by startLucky; while it is set, the charm stops moving and shows
// its burst.
steadyStamp luckyCaughtAt;
// Flight length in seconds and the path's base height in screen pixels, both chosen per flight by
// startLucky.
double luckyDur = 10, luckyBaseY = 0;
bool luckyFromLeft = true, luckyGold = false;

std::chrono::seconds testEvery{0};  // 0: the schedule's own waits

bool caught() { return luckyCaughtAt.has_value(); }

// The schedule's next look, d from now.
void lookAgainIn(steadyTime now, std::chrono::seconds d) { luckyNext = now + (testEvery.count() > 0 ? testEvery : d); }

// Clearing luckyKind ends the flight for luckyFlying, updateLucky and paintLucky alike; the window
// is hidden only if it exists.
void endFlight() {
  luckyKind.clear();
  if (luckyWnd) popupHide(luckyWnd);
}

// Reads the work area of the overlay's monitor on every call, so a changed work area takes effect
// mid-flight.
luckyPath pathNow() {
  RECT w = workAreaOf(overlayHwnd);
  luckyPath p;
  p.left = w.left, p.top = w.top, p.right = w.right, p.bottom = w.bottom;
  p.s = luckySize;
  p.scale = dpiScale;
  return p;
}

// Handles only the cursor query and the left press, returning true with r set; every other message
// returns false.
bool luckyMsg(HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
  switch (m) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      r = 1;
      return true;
    case WM_LBUTTONDOWN:
      catchLucky();
      r = 0;
      return true;
    default: return false;
  }
}

// Sprite rows for drawRows, one character per cell; paintLucky maps the letters to colours, and
// '.' is in none of its maps.
const std::vector<std::string> starRows = {"....Y....", "...YYY...", "YYYYWYYYY", ".YYYYYYY.",
                                           "..YYYYY..", ".YYY.YYY.", "YY.....YY"};
const std::vector<std::string> wingsOpen = {"PP...PP", "PPP.PPP", ".PPKPP.", "..PKP..", ".PPKPP.", "PP...PP"};
const std::vector<std::string> wingsShut = {".P...P.", ".PP.PP.", "..PKP..", "..PKP..", "..PKP..", ".P...P."};
const std::vector<std::string> cloverRows = {".GG.GG.", "GGGGGGG", ".GGGGG.", "GGGGGGG",
                                             ".GG.GG.", "...B...", "...B..."};
}  // namespace

// Also true during the burst, since luckyKind stays set until endFlight.
bool luckyFlying() { return luckyWnd && !luckyKind.empty(); }
steadyTime luckyNextAt() { return luckyNext; }

void createLuckyWindow() {
  luckySize = sc(44);
  popupKind kind;
  kind.cls = "OrviskLucky";
  kind.title = "Pemmi Glücksbringer";
  kind.procName = "luckyWndProc";
  kind.layer = popupLayer::front;
  kind.paint = [](HDC, const pixView& v) { paintLucky(v); };
  kind.msg = luckyMsg;
  kind.clickable = true;
  luckyWnd = makePopup(kind, luckySize, luckySize);
  // With the header's 8 to 32 minutes, randBelow(25) spans 0 to 24 here.
  luckyNext = steadyNow() + std::chrono::minutes(8 + randBelow(25));
  // End-to-end tests have the schedule look again every few seconds, whatever it decided, with
  // ORVISK_LUCKY_EVERY="<seconds>"; read only under the test switch.
  std::string every = testSwitchOn() ? envVar(L"ORVISK_LUCKY_EVERY") : "";
  int secs = 0;
  char tail = 0;
  // Only a bare positive number counts. "12" scans one field and sets 12 s, while "12s" also fills
  // tail, scans two fields and is ignored.
  if (!every.empty() && std::sscanf(every.c_str(), "%d%c", &secs, &tail) == 1 && secs > 0) {
    testEvery = std::chrono::seconds(secs);
    luckyNext = steadyNow() + testEvery;
  }
}

void luckySchedule() {
  // Nothing is planned while a flight or its burst is still on, or without a window.
  if (!luckyWnd || !luckyKind.empty()) return;
  steadyTime now = steadyNow();
  if (now < luckyNext) return;
  Config c = getCfg();
  auto cat = getCatalog();
  luckyEvents ev = cat ? luckyEventsOf(cat->raw) : luckyEvents{};
  luckyFacts f;
  f.gameOn = gameOn(c);
  f.randomEvents = c.randomEvents;
  f.powerSave = c.powerSave;
  f.playState = c.playState->is_object();
  f.catalog = cat != nullptr && ev.present;
  f.kinds = int(ev.kinds.size());
  f.plan = 1;  // the day's plan is looked at only once the rest is there
  // A first decision with a placeholder plan filters out the waits that do not depend on the plan,
  // before the day's plan is drawn and saved.
  if (luckyDecide(f) == luckyChoice::wait5) {
    lookAgainIn(now, 5min);
    return;
  }
  std::string today = localDay(wallNow());
  // On the first look of a new local day, a fresh plan is drawn and the shown count reset.
  // updateCfg's returned config replaces c, so the facts below see the new values.
  if (c.luckyDay != today) {
    int64_t plan = luckyPlanFor(ev.perDay, 1 + randBelow(4));
    c = updateCfg([&](Config* x) {
      x->luckyDay = today;
      x->luckyPlan = plan;
      x->luckyShown = 0;
    });
  }
  f.plan = c.luckyPlan;
  f.shown = c.luckyShown;
  std::tie(f.caught, f.max) = luckyCaughtOf(*c.playState);
  f.idle = idleFor();
  f.menuOpen = menuState.open;
  f.panelDragged = panelState.dragging;
  f.held = mascot.activity == mascotActivity::grabbed;
  f.flying = mascot.activity == mascotActivity::flying;
  f.adventure = adventureRunning();
  f.guestVisiting = mascot.guestVisit;
  // The foreground window is asked only when everything else would let the charm fly.
  f.fullscreen = luckyDecide(f) == luckyChoice::start && fullscreenBusy();
  // The final decision includes the full-screen fact. wait5 and capped30 wait fixed times;
  // postpone waits 2 to 5 minutes, since randBelow(4) adds 0 to 3.
  switch (luckyDecide(f)) {
    case luckyChoice::wait5: lookAgainIn(now, 5min); return;
    case luckyChoice::capped30: lookAgainIn(now, 30min); return;
    case luckyChoice::postpone: lookAgainIn(now, std::chrono::minutes(2 + randBelow(4))); return;
    case luckyChoice::start: break;
  }
  // The kind is drawn at random from the catalogue's kinds, and the shown count rises only for
  // flights that actually start.
  startLucky(ev.kinds[size_t(randBelow(int64_t(ev.kinds.size())))]);
  updateCfg([](Config* x) { x->luckyShown++; });
  // The next look after a flight comes 25 minutes plus randBelow(95) later, unless the test
  // interval overrides it.
  lookAgainIn(now, std::chrono::minutes(25 + randBelow(95)));
}

void startLucky(const std::string& kind) {
  if (!luckyWnd) return;  // no window, no flight: nothing keeps the animation running
  luckyPath p = pathNow();
  luckyKind = kind;
  luckyStart = steadyNow();
  luckyGold = false;
  luckyCaughtAt.reset();
  // Stars fly 6 s; other kinds fly 9 + 3·randUnit() s, so 10.5 s for a draw of 0.5.
  luckyDur = kind == "star" ? 6 : 9 + 3 * randUnit();
  luckyFromLeft = randUnit() < 0.5;
  // For randUnit in 0..1 the base height lies 15% to 65% down the work area: a 0..1000 area gives
  // 150..650.
  luckyBaseY = p.top + (0.15 + 0.5 * randUnit()) * (p.bottom - p.top);
  // Placing and showing the window here makes the charm appear at once rather than on the next
  // frame.
  updateLucky();
  kickAnim();
}

void updateLucky() {
  if (luckyKind.empty() || !luckyWnd) return;
  steadyTime now = steadyNow();
  // A caught charm stays where it was and only repaints its burst for 1.2 s, then the flight ends.
  if (caught()) {
    if (now - *luckyCaughtAt <= 1200ms)
      popupInvalidate(luckyWnd);  // the burst, where it was caught
    else
      endFlight();
    return;
  }
  double t = std::chrono::duration<double>(now - luckyStart).count();
  // Past its duration the charm has escaped uncaught.
  if (t > luckyDur) {
    endFlight();  // escaped
    return;
  }
  int x = 0, y = 0;
  luckyPosAt(luckyKind, t, luckyDur, luckyFromLeft, luckyBaseY, pathNow(), x, y);
  popupShow(luckyWnd, RECT{x, y, x + luckySize, y + luckySize});
  popupInvalidate(luckyWnd);
}

void catchLucky() {
  // A second click during the burst, or a click after the flight, does nothing, so one flight
  // reports at most one catch.
  if (luckyKind.empty() || caught()) return;
  // Set before the request so the burst starts at once, whatever the reply does.
  luckyCaughtAt = steadyNow();
  playSoundOpt("pet", false);
  // The kind is copied for the reply, since endFlight may have cleared luckyKind by the time the
  // reply arrives.
  std::string kind = luckyKind;
  funOp(
      "event-catch", json{{"kind", kind}},
      [kind](const std::string& body) {
        luckyCatch r = parseLuckyCatch(body);
        // Gold only tints the burst squares; the reply may come after the burst has ended.
        luckyGold = r.gold;
        steadyTime now = steadyNow();
        mascot.hopAt = now;
        mascot.happyUntil = now + 1500ms;
        spawnHearts(3);
        if (r.gold) {
          confetti();
          setEmotion("sparkle", 3s);
        }
        std::string text = luckyCatchText(r, r.item.empty() ? "" : itemDisplayName(r.item));
        say(text, 3500ms);
        // The celebration, with its caught/max count, appears only while the hub window is
        // visible.
        if (windowCalls().hubVisible())
          windowCalls().celebrate(luckyIcon(kind) + " " + L("Gefangen!"),
                       text + "  ·  " + std::to_string(r.caught) + "/" + std::to_string(r.max), r.item, r.gold);
        kickAnim();
      },
      [](int, const std::string& message) { say(oneLine(message, 60), 3s); });
  kickAnim();
}

void paintLucky(const pixView& v) {
  // Each paint first fills the whole buffer with colorKey, so after a flight nothing else is
  // drawn.
  v.fill(colorKey);
  if (luckyKind.empty()) return;
  // For a 44 px window, h = 22 and u = 3; u never drops below 2 px per sprite cell.
  int s = luckySize, h = s / 2, u = std::max(2, s / 14);
  steadyTime now = steadyNow();
  if (caught()) {
    // r runs from 0 to 1 over the 1.2 s burst. Ten squares move out to 0.45·s from the centre
    // (19.8 px at s = 44) while turning by 2r radians and shrinking from int(1.2u) to a 2 px
    // floor.
    double r = std::chrono::duration<double>(now - *luckyCaughtAt).count() / 1.2;
    int side = std::max(2, int((1.2 - r) * u));
    for (int i = 0; i < 10; i++) {
      double a = 2 * r + 2 * std::numbers::pi * i / 10, d = s * r * 0.45;
      int cx = int(h + std::cos(a) * d), cy = int(h + std::sin(a) * d);
      v.rect(cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side, luckyGold ? 0x3CCDFF : 0x8CE6FF);
    }
    return;
  }
  double t = std::chrono::duration<double>(now - luckyStart).count();
  // Stars draw starRows. Butterflies swap wing rows every ninth of a second through int(9t) % 2.
  // Any other kind draws the clover.
  if (luckyKind == "star")
    drawRows(v, h - 5 * u, h - 4 * u, u, starRows, {{'Y', 0x50D7FF}, {'W', 0xE6FFFF}}, false);
  else if (luckyKind == "butterfly")
    drawRows(v, h - 3 * u, h - 3 * u, u, int(9 * t) % 2 ? wingsOpen : wingsShut, {{'P', 0xD296FA}, {'K', 0x46283C}},
             false);
  else
    drawRows(v, h - 4 * u, h - 4 * u, u, cloverRows, {{'G', 0x5ABE5A}, {'B', 0x3C8246}}, false);
  // A white glint cell blinks: int(4t) % 3 is 0 for a quarter second out of every three quarters.
  if (int(4 * t) % 3 == 0) v.rect(h + 4 * u, h - 5 * u, h + 5 * u, h - 4 * u, 0xFFFFFF);
}

// ---------------------------------------------------------------- full screen in front

bool fullscreenWindow(const std::string& cls, RECT w, RECT m) {
  if (cls == "Progman" || cls == "WorkerW" || cls == "Shell_TrayWnd") return false;  // desktop, taskbar
  // Covering the monitor means every edge of the window reaches or passes the monitor's edge.
  return w.left <= m.left && w.top <= m.top && w.right >= m.right && w.bottom >= m.bottom;
}

bool fullscreenBusy() {
  // QUNS_BUSY, QUNS_RUNNING_D3D_FULL_SCREEN, QUNS_PRESENTATION_MODE; asked through the shell when
  // it offers the call.
  using queryFn = HRESULT(WINAPI*)(int*);
  // The shell export is looked up once, on the first call; without it, only the geometry test
  // below remains.
  static queryFn query = [] {
    HMODULE sh = LoadLibraryW(L"shell32.dll");
    return sh ? (queryFn)(void*)GetProcAddress(sh, "SHQueryUserNotificationState") : nullptr;
  }();
  int state = 0;
  // Values 2 to 4 are the three states named above; any other value falls back to the foreground
  // window's size.
  if (query && SUCCEEDED(query(&state)) && state >= 2 && state <= 4) return true;
  HWND fg = GetForegroundWindow();
  if (!fg || fg == GetDesktopWindow()) return false;  // nothing in front but the desktop itself
  RECT wr{};
  if (!GetWindowRect(fg, &wr)) return false;
  MONITORINFO mi{sizeof mi};
  // Any failed Windows call answers no, which lets the charm fly.
  if (!GetMonitorInfoW(MonitorFromWindow(fg, MONITOR_DEFAULTTONEAREST), &mi)) return false;
  return fullscreenWindow(windowClass(fg), wr, mi.rcMonitor);
}
