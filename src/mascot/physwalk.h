// Where the mascot can walk and how a walk moves: walkable surfaces (monitor floors and the
// uncovered tops of windows), the stroll planner and the timing of planned walks.
//
// Everything here is pure geometry over screen pixels of the walker window's top-left corner:
// no Windows calls, no module state. The desktop (monitors, window lists), the walker's size and
// unit, the display scale, the random source and the clock come in as arguments, so every rule
// can be checked without a window. physwalk_win.h reads the real desktop into these inputs.
//
// Index
//   geometry types and monitor lookups
//   window filters and the window lists
//   surfaces
//   the planner
//   walk timing and segment motion
//   watching the home during a stroll
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"

// =====================================================================================
// geometry types and monitor lookups
// =====================================================================================

struct pxRect {  // left and top inclusive, right and bottom exclusive, like a RECT
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const pxRect&) const = default;
};

struct pxPoint {
  int32_t x = 0, y = 0;
  bool operator==(const pxPoint&) const = default;
};

struct pxMon {  // one monitor: its full rectangle and its work area
  pxRect full, work;
};

// The monitor lookups are written once for every monitor record with .full (pxMon here, the
// shell's monRect with RECTs there).

// Index of the monitor whose full rectangle holds (x, y), else of the nearest one by squared
// distance (first of equals); -1 for an empty list.
template <class Mon>
int monIndexAt(const std::vector<Mon>& mons, int64_t x, int64_t y) {
  for (size_t i = 0; i < mons.size(); i++) {
    const auto& f = mons[i].full;
    if (f.left <= x && x < f.right && f.top <= y && y < f.bottom) return int(i);
  }
  int best = -1;
  int64_t bestD = 0;
  for (size_t i = 0; i < mons.size(); i++) {
    const auto& f = mons[i].full;
    int64_t dx = std::max<int64_t>({int64_t(f.left) - x, x - int64_t(f.right), 0});
    int64_t dy = std::max<int64_t>({int64_t(f.top) - y, y - int64_t(f.bottom), 0});
    int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < bestD) {
      bestD = d;
      best = int(i);
    }
  }
  return best;
}

template <class R>
bool sameRectOf(const R& a, const R& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Index of the first other monitor (by full rectangle) that overlaps `cur` vertically and whose
// near edge lies within 3 pixels of cur's right ("r") or left ("l") side; -1 when there is none.
template <class Mon>
int neighbourIndex(const std::vector<Mon>& mons, std::string_view side, const Mon& cur) {
  if (side != "l" && side != "r") return -1;
  const auto& c = cur.full;
  auto near3 = [](int64_t a, int64_t b) { return (a > b ? a - b : b - a) <= 3; };
  for (size_t i = 0; i < mons.size(); i++) {
    const auto& o = mons[i].full;
    if (sameRectOf(o, c)) continue;
    if (!(c.top < o.bottom && o.top < c.bottom)) continue;
    if (side == "r" ? near3(o.left, c.right) : near3(o.right, c.left)) return int(i);
  }
  return -1;
}

// Whether another monitor adjoins `cur` on side "l", "r", "t" or "b" at `pos` (a y for "l" and
// "r", an x for "t" and "b"): its near edge lies within 3 pixels and its span holds pos.
template <class Mon>
bool adjoinsAt(const std::vector<Mon>& mons, const Mon& cur, std::string_view side, int64_t pos) {
  const auto& c = cur.full;
  auto near3 = [](int64_t a, int64_t b) { return (a > b ? a - b : b - a) <= 3; };
  for (const auto& m : mons) {
    const auto& o = m.full;
    if (sameRectOf(o, c)) continue;
    if (side == "l") {
      if (near3(o.right, c.left) && pos >= o.top && pos < o.bottom) return true;
    } else if (side == "r") {
      if (near3(o.left, c.right) && pos >= o.top && pos < o.bottom) return true;
    } else if (side == "t") {
      if (near3(o.bottom, c.top) && pos >= o.left && pos < o.right) return true;
    } else if (side == "b") {
      if (near3(o.top, c.bottom) && pos >= o.left && pos < o.right) return true;
    } else {
      return false;
    }
  }
  return false;
}

// Box around all work areas: smallest left and top, largest right and bottom; empty for no monitor.
template <class Mon>
auto workBoundsOf(const std::vector<Mon>& mons) {
  decltype(mons[0].work) b{};
  if (mons.empty()) return b;
  b = mons[0].work;
  for (const auto& m : mons) {
    b.left = std::min(b.left, m.work.left);
    b.top = std::min(b.top, m.work.top);
    b.right = std::max(b.right, m.work.right);
    b.bottom = std::max(b.bottom, m.work.bottom);
  }
  return b;
}

// The walker's size and unit and the display scale, as one frame of a walk sees them.
struct walkGeom {
  int32_t u = 3;                          // walkUnit: screen pixels per mascot pixel
  int32_t walkerW = 75, walkerH = 66;     // the walker window
  std::function<int32_t(int64_t)> sc = [](int64_t n) { return int32_t(n); };  // design length
};

// The shared random source: intn(n) uniform in [0, n), unit() uniform in [0, 1).
struct walkRand {
  std::function<int64_t(int64_t)> intn;
  std::function<double()> unit;
};

// =====================================================================================
// window filters and the window lists
// =====================================================================================

// The lists one refresh of the desktop's top-level windows fills (z order, topmost first).
struct perchLists {
  std::vector<pxRect> occluders;    // every window that can hide the mascot
  std::vector<pxRect> perchRects;   // windows the mascot may stand on, at most maxPerches
  std::vector<const void*> perchWnds;  // their handles, parallel to perchRects
  std::vector<int> perchOccIdx;     // index of each perch window's own entry in occluders
  void clear();                     // keeps the storage
};

constexpr size_t maxPerches = 12;

enum class winRole { skip, occluder, perch };

// The frame bounds the window manager reports, or the plain window rectangle when those bounds
// came back with a right edge of 0 (not available).
inline pxRect frameOr(const pxRect& dwmFrame, const pxRect& windowRect) {
  return dwmFrame.right != 0 ? dwmFrame : windowRect;
}

// Desktop and taskbar windows are never ground nor cover.
bool excludedWindowClass(std::string_view cls);

// Decides one window in the order that lets cheap checks skip most windows before the costly
// ones are asked. W answers: visible(), iconic(), ownProcess(), cloaked(), dwmFrame(),
// windowRect(), className(), exStyle(), style(), titleLength(). `rect` receives the frame.
template <class W>
winRole windowRole(W& w, const walkGeom& g, pxRect& rect) {
  if (!w.visible() || w.iconic()) return winRole::skip;
  if (w.ownProcess()) return winRole::skip;
  if (w.cloaked()) return winRole::skip;
  rect = frameOr(w.dwmFrame(), w.windowRect());
  int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
  if (width < g.sc(40) || height < g.sc(30)) return winRole::skip;
  if (excludedWindowClass(w.className())) return winRole::skip;
  constexpr uint64_t exTransparent = 0x20, exLayered = 0x80000, caption = 0xC00000;
  if ((uint64_t(w.exStyle()) & (exTransparent | exLayered)) == (exTransparent | exLayered)) return winRole::skip;
  bool perch = (uint64_t(w.style()) & caption) == caption && w.titleLength() > 0 && width >= g.sc(300) &&
               height >= g.sc(150);
  return perch ? winRole::perch : winRole::occluder;
}

// One step of the enumeration: files the window; false ends the enumeration (the twelfth perch
// window was reached, so windows further down are neither cover nor ground).
template <class W>
bool enumWindow(perchLists& lists, W& w, const void* handle, const walkGeom& g) {
  pxRect r;
  winRole role = windowRole(w, g, r);
  if (role == winRole::skip) return true;
  lists.occluders.push_back(r);
  if (role == winRole::perch) {
    lists.perchRects.push_back(r);
    lists.perchWnds.push_back(handle);
    lists.perchOccIdx.push_back(int(lists.occluders.size()) - 1);
  }
  return lists.perchRects.size() < maxPerches;
}

// =====================================================================================
// surfaces
// =====================================================================================

// A walkable surface: the range of the walker's left edge, its top while standing there, and
// for a window top the uncovered part of the edge with the window's top and bottom.
struct surf {
  int32_t l = 0, r = 0, y = 0;
  bool floor = false;
  pxRect win;  // visible left, window top, visible right, window bottom; zero for a floor
  bool operator==(const surf&) const = default;
};

// The walker's top when standing on a window edge at `top`.
inline int32_t standY(int32_t top, const walkGeom& g) { return top - 19 * g.u; }
inline int32_t clampX(int32_t x, const surf& s) { return x < s.l ? s.l : (x > s.r ? s.r : x); }

// The floor of monitor m: the bottom of its work area, kept sc(12) off both sides.
surf floorOf(const pxMon& m, const walkGeom& g);

struct topEdge {
  int32_t l = 0, r = 0;
  bool ok = false;  // wide enough to stand on
};
// The widest piece of perch window i's top edge that no window in front of it covers within the
// band the standing mascot is drawn in (the first of equally wide pieces).
topEdge visibleTopEdge(const perchLists& lists, size_t i, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, const walkGeom& g);

// One floor per monitor in list order, then the window tops in perch order.
std::vector<surf> worldSurfaces(const std::vector<pxMon>& mons, const perchLists& lists, const walkGeom& g);

// Where a walker with its top-left at (x, y) comes to rest when it drops straight down: the
// nearest surface more than one unit below, else the floor of the monitor under the walker
// (which may lie above the point).
surf surfaceBelow(const std::vector<surf>& surfs, const std::vector<pxMon>& mons, int32_t x, int32_t y,
                  const walkGeom& g);

// =====================================================================================
// the planner
// =====================================================================================

// Everything one plan reads; taken fresh for every plan.
struct walkWorld {
  std::vector<pxMon> mons;  // never empty
  std::vector<surf> surfs;
  walkGeom g;
  walkRand rnd;
};

// A route under construction. Segment kinds: 'w' walk, 'c' ladder climb, 'k' climb without
// ladder, 'f' fall, 'j' jump; kinds[i] and pauses[i] belong to the segment ending at points[i+1].
struct walkPlan {
  std::vector<pxPoint> points;
  std::string kinds;
  std::vector<double> pauses;
  surf landed;  // the window top reached by the last successful climbWindow

  explicit walkPlan(pxPoint start) : points{start} {}
  pxPoint cur() const { return points.back(); }
  // Appends a segment; a point equal to the last one only lengthens the last pause.
  void add(pxPoint p, char kind, double pause);
  void addPause(double s);  // to the last pause, when there is one
};

// The monitor the walker at p stands on (by its centre).
const pxMon& monitorOf(const walkWorld& w, pxPoint p);

double walkRestRand(const walkRand& rnd);
// A random stroll from (x, y) that ends there again.
walkPlan planStroll(const walkWorld& w, int32_t x, int32_t y);
// Drops (at most 6) until a floor is reached; returns the surface reached.
surf downToFloor(walkPlan& p, const walkWorld& w, surf c);
// A ladder climb from floor c onto a window top above it; sets p.landed.
bool climbWindow(walkPlan& p, const walkWorld& w, const surf& c);
// Crossings (at most 6) from monitor to neighbouring monitor towards monitor m.
void crossTo(walkPlan& p, const walkWorld& w, int32_t tx, const pxMon& m);
// A trip to a random point of a neighbouring (else any other) monitor.
std::pair<surf, bool> visitOtherMonitor(walkPlan& p, const walkWorld& w, surf c);
// The steps of a stroll: a walk to a random spot of c; from floor c onto a window top above it
// (a jump, or the ladder when it is high; x0 is where the step began); from window top c to
// another one nearby. Each returns the surface the mascot stands on afterwards.
void strollOn(walkPlan& p, const walkWorld& w, const surf& c);
surf jumpOntoWindow(walkPlan& p, const walkWorld& w, const surf& c, int32_t x0);
surf hopWindow(walkPlan& p, const walkWorld& w, const surf& c);
// The way from surface c to (hx, hy); the route then ends there.
void homeFrom(walkPlan& p, const walkWorld& w, int32_t hx, int32_t hy, surf c);
// The way home from where a thrown mascot landed at (x, y).
walkPlan planHome(const walkWorld& w, int32_t x, int32_t y, pxPoint home);

// =====================================================================================
// walk timing and segment motion
// =====================================================================================

using walkClock = std::chrono::steady_clock;  // read through steadyNow (app/clock.h)

// Design pixels per second of the walkSpeed setting: "fast" 420, "slow" 150, else 260.
int32_t walkSpeedPx(std::string_view walkSpeed);

// The running walk as the walk driver plays it. kinds, pauses and times carry a dummy entry in
// front, so entry i belongs to the segment that ends at pts[i]; kinds is empty for a plain walk.
struct walkRun {
  std::vector<pxPoint> pts;
  std::string kinds;
  std::vector<double> pauses;
  std::vector<double> times;  // cumulative end of each segment, its pause included
  walkClock::time_point start{};
  std::function<void(int32_t, int32_t)> done;
  pxPoint pos;  // where the walker is now
};

// Seconds segment `kind` moves over (dx, dy) at v px/s (gravity sc(2600) px/s²).
double segMoveTime(char kind, double dx, double dy, int32_t v, const walkGeom& g);
// The cumulative end times of a plan's segments, pauses included: entry 0 is 0.
std::vector<double> planTimes(const std::vector<pxPoint>& pts, std::string_view kinds,
                              const std::vector<double>& pauses, int32_t v, const walkGeom& g);
// Starts a planned walk in `run` at `now`; with fewer than two points leaves run as it was and
// returns false.
bool startPlanWalk(walkRun& run, const walkPlan& plan, std::function<void(int32_t, int32_t)> done, int32_t v,
                   const walkGeom& g, walkClock::time_point now);

struct realPoint {
  double x = 0, y = 0;
};
// Position inside a segment: e the moved fraction (0..1), t the seconds since it began.
realPoint segPos(char kind, double x0, double y0, double x1, double y1, double e, double t, const walkGeom& g);

// The running walk's segment at `elapsed` seconds (1 .. points-1).
size_t walkSegIndex(const std::vector<double>& times, double elapsed);
std::pair<size_t, double> walkSegIndex(const walkRun& run, walkClock::time_point now);

// =====================================================================================
// watching the home during a stroll
// =====================================================================================

struct homeWatchState {
  bool homeHold = false;  // the stroll stands while its home is dragged away
  walkClock::time_point holdStart{}, angryUntil{};
  steadyStamp lastHomeGripe;
};

struct homeWatchIn {
  walkGeom g;
  pxPoint home;          // where the stroll must end now (mascotHome)
  bool dragging = false; // the panel is being dragged
  bool petMode = false;
  int32_t speed = 260;   // v in px/s for a new plan
};

enum class homeWatchAct {
  none,      // nothing to do
  hold,      // the walk stands (a hold began without a complaint, or goes on)
  gripe,     // a hold began and the mascot complains (line and sound)
  resumed,   // a hold ended; the walk goes on where it stopped
  replanned  // the panel was dropped elsewhere: run holds the new way home (second set of lines)
};

// One frame's look at the home. world() (monitors, surfaces, random source) is asked only when
// a new way must be planned; its geometry is replaced by in.g.
homeWatchAct homeWatch(walkRun& run, homeWatchState& st, const homeWatchIn& in, walkClock::time_point now,
                       const std::function<walkWorld()>& world);

inline bool walkAngry(const homeWatchState& st, walkClock::time_point now) { return now < st.angryUntil; }

// What the mascot says when its home is dragged away, and when it has to walk to the new one.
extern const std::vector<std::string> homeGripeLines;
extern const std::vector<std::string> homeMovedLines;
