// The monitors as the mascot sees them: full and work rectangles in virtual-screen pixels.
// Everything but worldMonitors() works on a given list, so callers and tests can pass their own.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

struct monRect {
  RECT full{};  // the monitor
  RECT work{};  // its work area (without the taskbar)
};

// Every monitor in enumeration order, enumerated afresh; never empty (falls back to the
// overlay's work area). GUI thread.
std::vector<monRect> worldMonitors();
// The same list kept between calls: enumerated again after forgetMonitors (a display or work-area
// change) or when it is more than two seconds old. For per-frame questions. GUI thread.
const std::vector<monRect>& keptMonitors();
void forgetMonitors();

// The work area of the monitor holding the largest part of win; of the one nearest its centre
// when none holds any of it (as MonitorFromWindow picks).
RECT workAreaFor(const std::vector<monRect>& mons, const RECT& win);
// workAreaOf(w) from the kept list: for questions asked every tick (a monitor query costs a
// display check under Wine).
RECT keptWorkAreaOf(HWND w);
// Work area of the monitor at (x, y), else of the panel's monitor. The monitors as keptMonitors
// has them. GUI thread.
RECT workAreaAtPoint(int x, int y);
// The rule over a given monitor list: the work area of the first monitor whose rectangle holds
// the point (right and bottom edges excluded, as the system counts them), else the fallback.
RECT workAreaIn(const std::vector<monRect>& mons, int x, int y, RECT fallback);

// Box around all work areas: smallest left/top, largest right/bottom.
RECT worldBounds(const std::vector<monRect>& mons);

// The monitor whose full rectangle holds (x, y), else the nearest one (first of equals).
monRect monAt(const std::vector<monRect>& mons, int x, int y);

// Whether another monitor adjoins `cur` on side "l", "r", "t" or "b" at `pos`
// (a y for "l"/"r", an x for "t"/"b"). Edges within 3 pixels count as touching.
bool neighbour(const std::vector<monRect>& mons, const monRect& cur, std::string_view side, int pos);

// First monitor that touches `cur` on the left ("l") or right ("r") and overlaps it vertically.
std::pair<monRect, bool> neighbourAny(const std::vector<monRect>& mons, std::string_view side,
                                      const monRect& cur);

// Top-left for a w x h window somewhere on the desktop, monitors weighted by work-area size.
// With `floor` the point stands on the bottom of the chosen work area.
POINT randomWorldPoint(const std::vector<monRect>& mons, int w, int h, int margin, bool floor);

// The same with the mascot unit and the random source given: randBelow(n) returns a value in [0, n).
POINT randomWorldPointWith(const std::vector<monRect>& mons, int w, int h, int margin, bool floor,
                           int unit, const std::function<int64_t(int64_t)>& randBelow);
