// The black-screen prank: two tokens a month to send one, and on the receiving side a black
// window over every monitor for 15 s with the sender's mascot asleep in the middle.
#include "team/prank.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "base/log.h"
#include "base/text.h"
#include "play/play.h"
#include "bridge/toast.h"
#include "mascot/state.h"
#include "mascot/wardrobe.h"
#include "mascot/speech.h"
#include "bridge/mood.h"
#include "kit/paint.h"
#include "pet/sleep.h"
#include "kit/widgets.h"
#include "team/team.h"
#include "web/update.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"

using namespace std::chrono_literals;

namespace {

constexpr COLORREF prankColour = 0xFF8CA0;
constexpr auto kPrankLength = 15s;
constexpr auto kPrankRepeat = 12h;
// After a prank the screen stays the user's for a while, and the whole team gets a few an hour,
// whatever member ids the pranks come under.
constexpr auto kPrankPause = 60s;
constexpr size_t kPranksPerHour = 4;
// A click this soon after the start is the user's ongoing click, not an answer to the prank.
constexpr auto kClickGrace = 1500ms;
constexpr int kEndTimer = 1, kPauseTimer = 2;
constexpr int kEscHotkey = 0x5E01;

struct prankJob {
  std::string from;
  teamLook look;
};

std::deque<prankJob> prankQueue;                // guarded by teamMu
std::map<std::string, steadyTime> lastPrankBy;  // sender's member id → last accepted; teamMu
std::deque<steadyTime> prankTimes;              // accepted within the last hour; teamMu

HWND prankWnd = nullptr;
steadyTime prankStarted{};
steadyStamp prankEnded;
std::string prankFrom;
teamLook prankLook;

// Local midnight of the first day of the month after t.
time_t nextMonthStart(time_t t) {
  std::tm tm = localTm(wallTime(std::chrono::seconds(t)));
  std::tm next{};
  next.tm_year = tm.tm_year + (tm.tm_mon == 11 ? 1 : 0);
  next.tm_mon = (tm.tm_mon + 1) % 12;
  next.tm_mday = 1;
  next.tm_isdst = -1;
  return mktime(&next);
}

time_t unixOf(wallTime t) { return time_t(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count()); }

void endPrank();

}  // namespace

// ---- tokens ----

std::string thisMonthAt(wallTime now) {
  std::tm tm = localTm(now);
  char buf[16];
  snprintf(buf, sizeof buf, "%04d-%02d", tm.tm_year + 1900, tm.tm_mon + 1);
  return buf;
}

std::string thisMonth() { return thisMonthAt(wallNow()); }

int prankLeftOf(const Config& c, const std::string& month) {
  if (c.prankMonth != month) return 2;
  return int(std::clamp<int64_t>(2 - c.prankCount, 0, 2));
}

int prankLeft() {
  return withCfg([](const Config& c) { return prankLeftOf(c, thisMonth()); });
}

std::string nextPrankDateAt(wallTime now) {
  std::tm tm = localTm(wallTime(std::chrono::seconds(nextMonthStart(unixOf(now)))));
  char buf[16];
  snprintf(buf, sizeof buf, "%02d.%02d.", tm.tm_mday, tm.tm_mon + 1);
  return buf;
}

std::string nextPrankDate() { return nextPrankDateAt(wallNow()); }

std::string prankTimerAt(wallTime now) {
  int64_t left = std::max<int64_t>(0, int64_t(nextMonthStart(unixOf(now))) - int64_t(unixOf(now)));
  int64_t h = left / 3600;
  if (h >= 24) return fillCounts(L("%d T %d Std"), {h / 24, h % 24});
  return fillCounts(L("%d Std %d Min"), {h, (left / 60) % 60});
}

std::string prankTimer() { return prankTimerAt(wallNow()); }

// ---- sending ----

std::vector<mItem> prankMenuItems() {
  std::vector<mItem> rows;
  mItem head = pageHeader(L("Black-Screen-Streich"));
  head.color = prankColour;
  rows.push_back(head);
  auto text = [&](const std::string& t) {
    mItem r;
    r.kind = rowText;
    r.color = colDim;
    r.text = t;
    rows.push_back(r);
  };
  int left = prankLeft();
  if (left > 0) {
    std::vector<teamMember> online = onlineOthers();
    if (online.empty()) {
      text(L("Gerade ist niemand online."));
    } else {
      text(fillCounts(L("15 Sekunden schwarzer Bildschirm – noch %d von %d diesen Monat. Wem?"), {left, 2}));
      for (const teamMember& m : online)
        // Known by the mate, not the name: mates may share one.
        rows.push_back(named("mate:" + m.id, selRow("→ " + m.name, prankColour, [m] {
          sendPrank(m);
          panelCalls().closeMenu();
        })));
    }
  } else {
    text(std::string(L("Beide Tokens verbraucht. Neue Tokens in")) + " " + prankTimer() + " (" + nextPrankDate() + ")");
  }
  return rows;
}

void sendPrank(const teamMember& m) {
  if (cfgValue(&Config::pranksOff)) return;
  if (prankLeft() <= 0) {
    updToast(std::string(L("Beide Black-Screen-Tokens sind diesen Monat weg – neue in")) + " " + prankTimer(), colWarn);
    return;
  }
  std::string month = thisMonth();
  // The token is spent before the event goes out and not given back when sending fails.
  applyCfg([&](Config& k) {
    if (k.prankMonth != month) {
      k.prankMonth = month;
      k.prankCount = 0;
    }
    k.prankCount++;
  });
  teamQueueEventTo("prank", "blackscreen", "", m.id);
  playCountN("pranks", 1);
  updToast(fillName(L("Gute Nacht, %s! Black Screen ist unterwegs."), m.name), prankColour);
  say(L("Hihi, das wird lustig!"), 3s);
  playSoundOpt("throw", false);
}

// ---- receiving ----

bool onPrankEvent(const std::string& memberId, const std::string& name, const teamLook& look) {
  bool taken = false;
  {
    Config c = getCfg();
    if (c.pranksOff || c.offline) return false;
  }
  {
    std::lock_guard lk(teamMu);
    steadyTime now = steadyNow();
    // A sender's record goes with its 12 hours; with the hourly share it holds at most 48.
    std::erase_if(lastPrankBy, [&](const auto& by) { return now - by.second >= kPrankRepeat; });
    // Keyed by the member id: a sender who changes the display name is still the same sender.
    if (lastPrankBy.count(memberId)) return false;
    while (!prankTimes.empty() && now - prankTimes.front() >= 1h) prankTimes.pop_front();
    if (prankTimes.size() >= kPranksPerHour) return false;
    prankTimes.push_back(now);
    lastPrankBy[memberId] = now;
    if (prankQueue.size() < 2) {
      prankQueue.push_back(prankJob{name, look});
      taken = true;
    }
  }
  postEvent(msgPrank);
  return taken;
}

size_t prankQueueLength() {
  std::lock_guard lk(teamMu);
  return prankQueue.size();
}

size_t prankSendersKept() {
  std::lock_guard lk(teamMu);
  return lastPrankBy.size();
}

void resetPranks(bool keepSenders) {
  std::lock_guard lk(teamMu);
  prankQueue.clear();
  if (keepSenders) return;
  lastPrankBy.clear();
  prankTimes.clear();
  prankEnded.reset();
}

// ---- showing ----

namespace {

// The middle of the panel's work area, in the black window's client coordinates.
POINT prankCentre(HWND w) {
  RECT wr;
  GetWindowRect(w, &wr);
  RECT area = workAreaOf(overlayHwnd);
  return POINT{(area.left + area.right) / 2 - wr.left, (area.top + area.bottom) / 2 - wr.top};
}

// What changes from one tick to the next: the sleeping mascot and the three lines below it.
RECT prankBox(HWND w) {
  POINT c = prankCentre(w);
  return RECT{c.x - sc(380), c.y - sc(140), c.x + sc(380), c.y + lineTitle + lineNormal + lineSmall + sc(40)};
}

void paintPrank(HWND w) {
  PAINTSTRUCT ps;
  HDC wdc = BeginPaint(w, &ps);
  RECT cr;
  GetClientRect(w, &cr);
  int W = cr.right;
  // Only the part asked for is drawn: a tick repaints the mascot's box, not the whole screen.
  RECT pr = ps.rcPaint;
  int pw = std::max(1, int(pr.right - pr.left)), ph = std::max(1, int(pr.bottom - pr.top));
  HDC dc = CreateCompatibleDC(wdc);
  HBITMAP bmp = CreateCompatibleBitmap(wdc, pw, ph);
  HGDIOBJ old = SelectObject(dc, bmp);
  SetViewportOrgEx(dc, -pr.left, -pr.top, nullptr);
  HBRUSH black = CreateSolidBrush(0x000000);
  FillRect(dc, &pr, black);
  DeleteObject(black);
  SetBkMode(dc, TRANSPARENT);

  POINT c = prankCentre(w);
  int cx = c.x, cy = c.y;
  int o = std::max(1, int(std::lround(3 * dpiScale)));
  int64_t unixMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
  dressing d;
  d.look = &prankLook;
  drawDressed(dc, cx - o * 15 / 2, cy - sc(90), o, moodIdle, int(unixMs / 200), petFX{}, d);
  drawZzz(dc, cx + o * 15 / 2, cy - sc(80), std::max(1, int(std::lround(2 * dpiScale))));

  int64_t secs = 0;
  if (mascot.prankUntil)
    secs = std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::seconds>(*mascot.prankUntil - steadyNow()).count() + 1);
  painter p;
  p.dc = dc;
  p.draw = true;
  p.width = W;
  auto line = [&](const std::string& s, HFONT font, COLORREF col, int top, int limit) {
    int tw = std::min(p.measureW(s, font), limit);
    p.text(s, font, col, cx - tw / 2, top, limit);
  };
  line(std::string(L("Gute Nacht!")) + " 🌙", fontTitle, 0xFFBEC8, cy, sc(520));
  line(fillArgs(L("Black-Screen-Streich von %s – noch %d s"), {prankFrom, std::to_string(secs)}), fontNormal,
       0xBEAAAA, cy + lineTitle + sc(8), sc(520));
  line(L("Keine Sorge, nichts wurde geschlossen. Gleich geht's weiter."), fontSmall, 0x826E6E,
       cy + lineTitle + lineNormal + sc(20), sc(200) + sc(520));

  SetViewportOrgEx(dc, 0, 0, nullptr);
  BitBlt(wdc, pr.left, pr.top, pw, ph, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  EndPaint(w, &ps);
}

void startNextPrankLater() {
  if (prankQueueLength() > 0) postEvent(msgPrank);
}

void endPrank() {
  if (!mascot.prankUntil) return;
  mascot.prankUntil.reset();
  prankEnded = steadyNow();
  if (prankWnd) {
    KillTimer(prankWnd, kEndTimer);
    UnregisterHotKey(prankWnd, kEscHotkey);
    ShowWindow(prankWnd, SW_HIDE);
  }
  if (!prankFrom.empty()) {
    updToast(prankFrom + " " + L("hat dir 15 Sekunden Nacht geschenkt. Rache gibt's nächsten Monat!"), prankColour);
    prankFrom.clear();
  }
  startNextPrankLater();
}

}  // namespace

LRESULT CALLBACK prankWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("prankWndProc", false, [&] {
    switch (m) {
      case WM_PAINT: paintPrank(w); break;
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      // The prank always ends: by its own timer even when the animation ticks stall, by Escape,
      // and by a click once the grace is over.
      case WM_TIMER:
        if (wp == kEndTimer) endPrank();
        if (wp == kPauseTimer) {
          KillTimer(w, kPauseTimer);
          startPrank();
        }
        break;
      case WM_HOTKEY:
        if (wp == kEscHotkey) endPrank();
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        if (mascot.prankUntil && steadyNow() - prankStarted >= kClickGrace) endPrank();
        break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createPrankWindow() {
  if (prankWnd) return;
  prankWnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE, L"OrviskPrank", L"",
                             WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (prankWnd) SetLayeredWindowAttributes(prankWnd, 0, 255, LWA_ALPHA);
}

void startPrank() {
  if (!prankWnd) return;
  if (mascot.prankUntil) {
    if (steadyNow() < *mascot.prankUntil) return;
    endPrank();
  }
  // The next prank waits for the pause after the last one; the timer tries again when it is over.
  if (prankEnded && steadyNow() - *prankEnded < kPrankPause) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*prankEnded + kPrankPause - steadyNow());
    if (prankQueueLength() > 0) SetTimer(prankWnd, kPauseTimer, UINT(left.count()), nullptr);
    return;
  }
  prankJob job;
  {
    std::lock_guard lk(teamMu);
    if (prankQueue.empty()) return;
    job = std::move(prankQueue.front());
    prankQueue.pop_front();
  }
  prankStarted = steadyNow();
  mascot.prankUntil = prankStarted + kPrankLength;
  prankFrom = job.from;
  prankLook = job.look;
  int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  SetWindowPos(prankWnd, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
  ShowWindow(prankWnd, SW_SHOWNOACTIVATE);
  SetTimer(prankWnd, kEndTimer, UINT(std::chrono::milliseconds(kPrankLength).count()), nullptr);
  RegisterHotKey(prankWnd, kEscHotkey, MOD_NOREPEAT, VK_ESCAPE);  // a taken Escape just fails
  logf("Black-Screen-Streich von %s", prankFrom.c_str());
  kickAnim();
}

void updatePrank() {
  if (!mascot.prankUntil) return;
  if (steadyNow() >= *mascot.prankUntil) return endPrank();
  SetWindowPos(prankWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  RECT box = prankBox(prankWnd);
  InvalidateRect(prankWnd, &box, FALSE);
}

bool prankRunning() { return mascot.prankUntil.has_value(); }
