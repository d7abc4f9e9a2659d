/*
 * Enumerates the monitors as full and work rectangles and answers questions about them.
 * worldMonitors asks the system on every call, and keptMonitors caches that answer for callers
 * that ask every frame. The remaining functions work only on a list they are given.
 * workAreaAtPoint and keptWorkAreaOf join the two: they use the kept list and fall back to the
 * overlay window's work area. The cached state lives in file-level variables, so these calls
 * belong on one thread.
 */
#include "mascot/worldmon.h"

#include <windows.h>

#include "base/clock.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/physwalk.h"
#include "mascot/walker.h"

namespace {

// Filled by the enumeration callback; emptied at the start of every worldMonitors() call.
std::vector<monRect> enumBuf;

// EnumDisplayMonitors calls this once per monitor. A monitor whose info cannot be read is skipped,
// and returning TRUE lets the enumeration go on.
BOOL CALLBACK worldMonProc(HMONITOR mon, HDC, LPRECT, LPARAM) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoW(mon, &mi)) enumBuf.push_back(monRect{mi.rcMonitor, mi.rcWork});
  return TRUE;
}

}  // namespace

std::vector<monRect> worldMonitors() {
  enumBuf.clear();
  EnumDisplayMonitors(nullptr, nullptr, worldMonProc, 0);
  // When no monitor is reported, the result is one entry whose full and work rectangles are both
  // the overlay's work area, so callers can index [0] without a check.
  if (enumBuf.empty()) {
    RECT r = workAreaOf(overlayHwnd);
    return {monRect{r, r}};
  }
  return enumBuf;
}

namespace {
std::vector<monRect> kept;
steadyStamp keptAt;
}  // namespace

const std::vector<monRect>& keptMonitors() {
  steadyTime now = steadyNow();
  // The list is refilled when it is empty (first call, or after forgetMonitors), when it is older
  // than two seconds, or when the stored stamp is later than now. kept.empty() is tested first, so
  // the stamp is only read once a fill has set it.
  if (kept.empty() || longerAgo(keptAt, now, std::chrono::seconds(2)) || now < *keptAt) {
    kept = worldMonitors();
    keptAt = now;
  }
  return kept;
}

// Only the list is cleared, not the stamp; the next keptMonitors call finds it empty and
// enumerates again.
void forgetMonitors() { kept.clear(); }

RECT workAreaFor(const std::vector<monRect>& mons, const RECT& win) {
  int best = -1;
  int64_t most = 0;
  for (size_t i = 0; i < mons.size(); i++) {
    RECT both;
    if (!IntersectRect(&both, &mons[i].full, &win)) continue;
    int64_t area = int64_t(both.right - both.left) * (both.bottom - both.top);
    // Strict > keeps the first of monitors with equal overlap. A window touching no monitor leaves
    // best at -1.
    if (area > most) most = area, best = int(i);
  }
  if (best >= 0) return mons[size_t(best)].work;
  // A window lying off every monitor, e.g. (-500,-400)-(-100,-100), is looked up at its centre
  // (-300,-250).
  return monAt(mons, int((win.left + win.right) / 2), int((win.top + win.bottom) / 2)).work;
}

RECT keptWorkAreaOf(HWND w) {
  RECT win;
  if (!w || !GetWindowRect(w, &win)) return workAreaOf(w);
  return workAreaFor(keptMonitors(), win);
}

RECT worldBounds(const std::vector<monRect>& mons) { return workBoundsOf(mons); }

monRect monAt(const std::vector<monRect>& mons, int x, int y) {
  int i = monIndexAt(mons, x, y);
  return i < 0 ? monRect{} : mons[size_t(i)];
}

bool neighbour(const std::vector<monRect>& mons, const monRect& cur, std::string_view side, int pos) {
  return adjoinsAt(mons, cur, side, pos);
}

std::pair<monRect, bool> neighbourAny(const std::vector<monRect>& mons, std::string_view side,
                                      const monRect& cur) {
  int i = neighbourIndex(mons, side, cur);
  if (i < 0) return {monRect{}, false};
  return {mons[size_t(i)], true};
}

POINT randomWorldPointWith(const std::vector<monRect>& mons, int w, int h, int margin, bool floor,
                           int unit, const std::function<int64_t(int64_t)>& randBelow) {
  if (mons.empty()) return POINT{0, 0};
  const monRect* pick = &mons[0];
  int64_t total = 0;
  for (const auto& m : mons)
    total += int64_t(m.work.right - m.work.left) * int64_t(m.work.bottom - m.work.top);
  if (total > 0) {
    int64_t r = randBelow(total);
    for (const auto& m : mons) {
      int64_t wgt = int64_t(m.work.right - m.work.left) * int64_t(m.work.bottom - m.work.top);
      // Walks the weights subtracting as it goes: with weights 100 and 50 and r = 120, the first
      // fails (120 ≥ 100), r becomes 20 and the second is picked.
      if (r < wgt) {
        pick = &m;
        break;
      }
      r -= wgt;
    }
  }
  const RECT& a = pick->work;
  int64_t xLo = int64_t(a.left) + margin;
  int64_t xHi = int64_t(a.right) - w - margin;
  // A work area narrower than w plus both margins still gives randBelow a range of 1, so x comes
  // out as xLo.
  if (xHi <= xLo) xHi = xLo + 1;
  // Three mascot units below the top are kept clear in addition to the margin.
  int64_t yLo = int64_t(a.top) + margin + 3 * int64_t(unit);
  int64_t yHi = int64_t(a.bottom) - h - margin;
  if (yHi <= yLo) yHi = yLo + 1;
  // y is drawn before x, and is drawn even with floor, so a fixed random source gives the same x
  // either way.
  int64_t ry = randBelow(yHi - yLo);
  int64_t rx = randBelow(xHi - xLo);
  return POINT{LONG(xLo + rx), LONG(floor ? yHi : yLo + ry)};
}

POINT randomWorldPoint(const std::vector<monRect>& mons, int w, int h, int margin, bool floor) {
  return randomWorldPointWith(mons, w, h, margin, floor, walkUnit(), randBelow);
}

RECT workAreaIn(const std::vector<monRect>& mons, int x, int y, RECT fallback) {
  for (const monRect& m : mons)
    if (x >= m.full.left && x < m.full.right && y >= m.full.top && y < m.full.bottom) return m.work;
  return fallback;
}

// The kept list: the ladder and the speech bubble ask every frame. The panel's monitor is asked
// only when no monitor holds the point.
RECT workAreaAtPoint(int x, int y) {
  // RECT{} is the not-found mark. A point outside every monitor, or one whose monitor has an empty
  // work area, falls back to the overlay's monitor.
  RECT r = workAreaIn(keptMonitors(), x, y, RECT{});
  return IsRectEmpty(&r) ? workAreaOf(overlayHwnd) : r;
}
