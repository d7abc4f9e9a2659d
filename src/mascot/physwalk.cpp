/*
 * Turns monitors and window rectangles into standable surfaces, plans the mascot's walks over
 * them, and times and moves it along a plan. Each monitor gives a floor, and each window top gives
 * a surface when enough of it stays uncovered. The planner helpers append points to a walkPlan,
 * each tagged with how it is reached ('w' walk, 'c' ladder, 'j' jump, 'f' fall) and followed by a
 * pause, and most of them return the surface where the walker ends up so the next step starts
 * there. planStroll and planHome chain these into trips that end at home. startPlanWalk copies a
 * plan into a walkRun with cumulative times, and walkSegIndex and segPos turn elapsed time into a
 * segment and a position. homeWatch holds, resumes or replans a walk home while its target is
 * dragged.
 */
#include "mascot/physwalk.h"

#include <cmath>
#include <cstdlib>

// =====================================================================================
// window filters and the window lists
// =====================================================================================

void perchLists::clear() {
  occluders.clear();
  perchRects.clear();
  perchWnds.clear();
  perchOccIdx.clear();
}

// The Windows desktop and taskbar classes, matched exactly, are never perches; any other class
// passes.
bool excludedWindowClass(std::string_view cls) {
  return cls == "Progman" || cls == "WorkerW" || cls == "Shell_TrayWnd" || cls == "Shell_SecondaryTrayWnd";
}

// =====================================================================================
// surfaces
// =====================================================================================

surf floorOf(const pxMon& m, const walkGeom& g) {
  // A floor spans the work area less sc(12) at each end and less the walker's width. It lies at
  // the height where the walker's bottom meets the work area's bottom.
  surf s;
  s.l = m.work.left + g.sc(12);
  s.r = m.work.right - g.walkerW - g.sc(12);
  s.y = m.work.bottom - g.walkerH;
  s.floor = true;
  return s;
}

// Starts from the whole top edge and cuts out the x-range of each occluder that counts. Only the
// first perchOccIdx[i] occluders are looked at; a negative or missing count means none.
topEdge visibleTopEdge(const perchLists& lists, size_t i, int32_t left, int32_t top, int32_t right, int32_t,
                       const walkGeom& g) {
  struct span {
    int32_t l, r;
  };
  std::vector<span> spans{{left, right}}, next;
  size_t n = i < lists.perchOccIdx.size() ? size_t(std::max(lists.perchOccIdx[i], 0)) : 0;
  n = std::min(n, lists.occluders.size());
  // Only a window that reaches into the band the standing mascot is drawn in hides the edge.
  int64_t bandTop = int64_t(top) - 17 * int64_t(g.u), bandBottom = int64_t(top) + g.u;
  for (size_t k = 0; k < n; k++) {
    const pxRect& o = lists.occluders[k];
    if (!(o.top < bandBottom && o.bottom > bandTop)) continue;
    next.clear();
    for (const span& s : spans) {
      // A span the occluder misses stays whole. A span it hits keeps only its parts left and right
      // of the occluder, so an occluder inside a span splits it in two.
      if (!(s.l < o.right && s.r > o.left)) {
        next.push_back(s);
        continue;
      }
      if (s.l < o.left) next.push_back({s.l, o.left});
      if (s.r > o.right) next.push_back({o.right, s.r});
    }
    spans.swap(next);
  }
  // The widest remaining span wins, the first one on a tie. It is usable only when wider than the
  // walker plus sc(16). An edge covered entirely leaves {0,0}, which is not usable.
  span best{0, 0};
  for (const span& s : spans)
    if (int64_t(s.r) - s.l > int64_t(best.r) - best.l) best = s;
  return topEdge{best.l, best.r, int64_t(best.r) - best.l > int64_t(g.sc(16)) + g.walkerW};
}

std::vector<surf> worldSurfaces(const std::vector<pxMon>& mons, const perchLists& lists, const walkGeom& g) {
  std::vector<surf> out;
  out.reserve(mons.size() + lists.perchRects.size());
  for (const auto& m : mons) out.push_back(floorOf(m, g));
  // With no monitors there are no window surfaces either, since each one needs a monitor for its
  // limits.
  if (mons.empty()) return out;
  for (size_t i = 0; i < lists.perchRects.size(); i++) {
    const pxRect& R = lists.perchRects[i];
    topEdge e = visibleTopEdge(lists, i, R.left, R.top, R.right, R.bottom, g);
    if (!e.ok) continue;
    // The monitor is the one at the middle of the visible span, at the window's top.
    const pxMon& m = mons[monIndexAt(mons, (int64_t(e.l) + e.r) / 2, R.top)];
    int32_t y = standY(R.top, g);
    // Too near the top of the screen (a maximised window), or so low that it is the floor anyway.
    if (!(m.work.top + g.sc(10) <= y && y <= m.work.bottom - g.walkerH - g.sc(40))) continue;
    surf s;
    // The surface is cut to the work area and brought sc(4) in from each end. The walker's width
    // comes off the right, so l..r are positions of the left edge.
    s.l = std::max(m.work.left, e.l) + g.sc(4);
    s.r = std::min(m.work.right, e.r) - g.walkerW - g.sc(4);
    // Surfaces with less than one walker width of room are dropped.
    if (int64_t(s.r) - s.l < g.walkerW) continue;
    s.y = y;
    // win keeps the visible span only, not the window's full width.
    s.win = pxRect{e.l, R.top, e.r, R.bottom};
    out.push_back(s);
  }
  return out;
}

surf surfaceBelow(const std::vector<surf>& surfs, const std::vector<pxMon>& mons, int32_t x, int32_t y,
                  const walkGeom& g) {
  // Picks the highest surface more than u below y whose l..r holds x. When none is found it falls
  // back to the floor of the monitor at the walker's centre; with no monitors it returns a default
  // surf.
  const surf* best = nullptr;
  for (const surf& s : surfs) {
    if (s.l <= x && x <= s.r && int64_t(s.y) > int64_t(y) + g.u && (!best || s.y < best->y)) best = &s;
  }
  if (best) return *best;
  if (mons.empty()) return surf{};
  int i = monIndexAt(mons, int64_t(x) + g.walkerW / 2, int64_t(y) + g.walkerH / 2);
  return floorOf(mons[i], g);
}

// =====================================================================================
// the planner
// =====================================================================================

void walkPlan::add(pxPoint p, char kind, double pause) {
  // A point equal to the last one adds its pause to the previous segment instead of making a
  // zero-length one.
  if (p == points.back()) {
    addPause(pause);
    return;
  }
  points.push_back(p);
  kinds.push_back(kind);
  pauses.push_back(pause);
}

void walkPlan::addPause(double s) {
  // A pause belongs to the last added segment; with no pauses yet it is dropped.
  if (!pauses.empty()) pauses.back() += s;
}

namespace {

bool sameMon(const pxMon& a, const pxMon& b) { return a.full == b.full; }

// Clamps v into lo..hi, giving lo when the range is empty.
int32_t clampRange(int64_t v, int64_t lo, int64_t hi) { return int32_t(v > hi ? (hi < lo ? lo : hi) : std::max(v, lo)); }

int64_t intn(const walkWorld& w, int64_t n) { return w.rnd.intn(n); }

// The walker's top when standing on the floor of monitor m.
int32_t floorY(const walkWorld& w, const pxMon& m) { return m.work.bottom - w.g.walkerH; }

}  // namespace

void strollOn(walkPlan& p, const walkWorld& w, const surf& c) {
  // The offset comes from intn(r - l, or 1 when r - l is below 1), so a surface of zero width
  // gives l.
  int64_t d = intn(w, std::max<int64_t>(int64_t(c.r) - c.l, 1));
  double rest = walkRestRand(w.rnd);
  p.add({int32_t(c.l + d), c.y}, 'w', rest);
}

surf jumpOntoWindow(walkPlan& p, const walkWorld& w, const surf& c, int32_t x0) {
  const walkGeom& g = w.g;
  // Candidates are window tops between sc(30) and sc(420) above the current surface that overlap
  // it horizontally.
  std::vector<const surf*> cands;
  for (const surf& t : w.surfs)
    if (!t.floor && int64_t(c.y) - g.sc(420) < t.y && t.y < int64_t(c.y) - g.sc(30) && c.l < t.r && c.r > t.l)
      cands.push_back(&t);
  if (cands.empty()) {
    strollOn(p, w, c);
    return c;
  }
  // lx is the landing x on the chosen top. take is a run-up spot sc(110) before lx on the side the
  // walker comes from, clamped onto the current surface.
  surf t = *cands[size_t(intn(w, int64_t(cands.size())))];
  int32_t lx = int32_t(t.l + intn(w, std::max<int64_t>(int64_t(t.r) - t.l, 1)));
  int32_t take = x0 <= lx ? lx - g.sc(110) : lx + g.sc(110);
  p.add({clampX(take, c), c.y}, 'w', 0.3);
  // A top more than sc(160) above, with lx over the current surface, is reached by a ladder from
  // straight below; otherwise the walker jumps.
  if (int64_t(c.y) - t.y > g.sc(160) && c.l <= lx && lx <= c.r) {
    p.add({lx, c.y}, 'w', 0.85);
    p.add({lx, t.y}, 'c', walkRestRand(w.rnd));
  } else {
    p.add({lx, t.y}, 'j', walkRestRand(w.rnd));
  }
  return t;
}

surf hopWindow(walkPlan& p, const walkWorld& w, const surf& c) {
  const walkGeom& g = w.g;
  std::vector<const surf*> cands;
  for (const surf& t : w.surfs) {
    if (t.floor || t == c) continue;
    // gap is the horizontal distance between the two surfaces and is negative when they overlap.
    // Candidates lie within sc(450) and are at most sc(260) above the current surface.
    int64_t gap = std::max(int64_t(c.l) - t.r, int64_t(t.l) - c.r);
    if (gap < g.sc(450) && t.y > int64_t(c.y) - g.sc(260)) cands.push_back(&t);
  }
  // With no neighbouring window, the walker goes down to the floor instead.
  if (cands.empty()) return downToFloor(p, w, c);
  surf t = *cands[size_t(intn(w, int64_t(cands.size())))];
  auto landing = [&] { return intn(w, std::max<int64_t>(std::min<int64_t>(g.sc(160), int64_t(t.r) - t.l), 1)); };
  int32_t lx = int32_t(t.l + landing());
  int32_t take = c.r;
  // When the target lies further left (compared by the sums of its ends), the walker leaves from
  // its left end and lands within sc(160) of the target's right end. landing is drawn a second
  // time in that case.
  if (int64_t(c.l) + c.r > int64_t(t.l) + t.r) {
    lx = int32_t(t.r - landing());
    take = c.l;
  }
  p.add({take, c.y}, 'w', 0.25);
  // When the target is more than sc(50) higher, the walker pauses, climbs at the take-off x to the
  // target's height, then jumps across.
  if (int64_t(c.y) - t.y > g.sc(50)) {
    p.addPause(0.75);
    p.add({take, t.y}, 'c', 0.15);
  }
  p.add({lx, t.y}, 'j', walkRestRand(w.rnd));
  return t;
}

const pxMon& monitorOf(const walkWorld& w, pxPoint p) {
  return w.mons[monIndexAt(w.mons, int64_t(p.x) + w.g.walkerW / 2, int64_t(p.y) + w.g.walkerH / 2)];
}

double walkRestRand(const walkRand& rnd) {
  // Three draws in ten give a long rest of 1.5 + 4*unit() seconds, which uses a second draw; the
  // others rest 0.25 s.
  if (rnd.intn(10) < 3) return 1.5 + 4 * rnd.unit();
  return 0.25;
}

surf downToFloor(walkPlan& p, const walkWorld& w, surf c) {
  // At most six drops, stopping early on a floor. Each drop walks to the nearer end of the
  // surface, steps off half a walker beyond it, and falls onto the surface below.
  for (int drop = 0; drop < 6 && !c.floor; drop++) {
    pxPoint at = p.cur();
    int32_t h = w.g.walkerW / 2;
    // right is chosen when r is closer; equal distances go left.
    bool right = int64_t(c.r) - at.x < int64_t(at.x) - c.l;  // a tie goes left
    int32_t e = right ? c.r + h : c.l - h;
    p.add({clampX(at.x, c), c.y}, 'w', 0.15);
    p.add({right ? c.r : c.l, c.y}, 'w', 0.1);
    surf b = surfaceBelow(w.surfs, w.mons, e, c.y, w.g);
    // The fall lands at the edge x, clamped onto the surface found below.
    p.add({clampX(e, b), b.y}, 'f', 0.35);
    c = b;
  }
  return c;
}

bool climbWindow(walkPlan& p, const walkWorld& w, const surf& c) {
  std::vector<const surf*> cands;
  for (const surf& t : w.surfs)
    if (!t.floor && int64_t(t.y) <= int64_t(c.y) - w.g.sc(60) && c.l <= t.r && c.r >= t.l) cands.push_back(&t);
  if (cands.empty()) return false;
  const surf& t = *cands[size_t(intn(w, int64_t(cands.size())))];
  int32_t lo = std::max(c.l, t.l), hi = std::min(c.r, t.r);
  if (hi < lo) return false;
  int32_t x = int32_t(lo + intn(w, std::max<int64_t>(int64_t(hi) - lo, 1)));
  p.add({x, c.y}, 'w', 0.9);
  p.add({x, t.y}, 'c', walkRestRand(w.rnd));
  // landed tells the caller which surface the climb ends on, since the return value only reports
  // success.
  p.landed = t;
  return true;
}

void crossTo(walkPlan& p, const walkWorld& w, int32_t tx, const pxMon& target) {
  const walkGeom& g = w.g;
  // At most six monitor hops. The loop stops once the walker is on the target monitor or when no
  // neighbour lies that way.
  for (int crossing = 0; crossing < 6; crossing++) {
    pxPoint at = p.cur();
    const pxMon& m = monitorOf(w, at);
    if (sameMon(m, target)) return;
    bool right = tx > at.x;
    // exit is the walker's left edge at the current monitor's edge; entry sits sc(4) inside the
    // neighbour.
    int32_t exit = right ? m.work.right - g.walkerW : m.work.left;
    int ni = neighbourIndex(w.mons, right ? "r" : "l", m);
    if (ni < 0) return;
    const pxMon& n = w.mons[ni];
    p.add({exit, at.y}, 'w', 0.15);
    int32_t entry = right ? n.work.left + g.sc(4) : n.work.right - g.walkerW - g.sc(4);
    int32_t ny = floorY(w, n);
    // The difference in floor height picks the move: within 2u a walk, a lower neighbour a fall, a
    // neighbour more than sc(50) higher a ladder at the exit followed by a step in, and a slightly
    // higher one a jump.
    if (std::llabs(int64_t(ny) - at.y) <= 2 * int64_t(g.u)) {
      p.add({entry, ny}, 'w', 0.1);
    } else if (at.y < ny) {
      p.add({entry, ny}, 'f', 0.3);
    } else if (int64_t(at.y) - ny > g.sc(50)) {
      p.addPause(0.75);
      p.add({exit, ny}, 'c', 0.15);
      p.add({entry, ny}, 'w', 0.1);
    } else {
      p.add({entry, ny}, 'j', 0.3);
    }
  }
}

std::pair<surf, bool> visitOtherMonitor(walkPlan& p, const walkWorld& w, surf c) {
  // Needs two monitors. The walker first drops to the floor. Left and right neighbours are
  // preferred, and any other monitor is used when there is none.
  if (w.mons.size() < 2) return {c, false};
  c = downToFloor(p, w, c);
  const pxMon m = monitorOf(w, p.cur());
  int ri = neighbourIndex(w.mons, "r", m), li = neighbourIndex(w.mons, "l", m);
  std::vector<const pxMon*> targets;
  for (size_t i = 0; i < w.mons.size(); i++)
    if (!sameMon(w.mons[i], m) && (int(i) == ri || int(i) == li)) targets.push_back(&w.mons[i]);
  if (targets.empty())
    for (const auto& o : w.mons)
      if (!sameMon(o, m)) targets.push_back(&o);
  if (targets.empty()) return {c, false};
  const pxMon target = *targets[size_t(intn(w, int64_t(targets.size())))];
  // tx is drawn from sc(40) inside the target's left edge, across its width less the walker and
  // sc(80).
  int64_t span = int64_t(target.work.right) - target.work.left - w.g.walkerW - w.g.sc(80);
  int32_t tx = int32_t(target.work.left + w.g.sc(40) + intn(w, std::max<int64_t>(span, 1)));
  size_t before = p.points.size();
  crossTo(p, w, tx, target);
  const pxMon& now = monitorOf(w, p.cur());
  // Adding no points, or still being on the start monitor, counts as a failed visit; any points
  // already added stay in the plan.
  if (p.points.size() == before || sameMon(now, m)) return {c, false};
  surf g = floorOf(now, w.g);
  p.add({clampX(tx, g), g.y}, 'w', walkRestRand(w.rnd));
  return {g, true};
}

void homeFrom(walkPlan& p, const walkWorld& w, int32_t hx, int32_t hy, surf c) {
  const walkGeom& g = w.g;
  // The returned surface is not used: every step below reads the walker's position from the plan.
  downToFloor(p, w, c);
  const pxMon home = monitorOf(w, {hx, hy});
  int32_t hf = floorY(w, home);
  crossTo(p, w, hx, home);
  pxPoint at = p.cur();
  const pxMon& m = monitorOf(w, at);
  if (sameMon(m, home)) {
    // A home more than 4 units above the floor is reached by walking below it, then taking a
    // ladder up.
    if (int64_t(hy) < int64_t(hf) - 4 * g.u) {  // above the floor: walk below it, then the ladder up
      p.add({hx, at.y}, 'w', 0.9);
      p.add({hx, hy}, 'c', 0.15);
    } else {
      p.add({hx, at.y}, 'w', 0.15);
      // Covers a home slightly off the floor line. A home exactly there was already reached by the
      // walk.
      if (!(p.cur() == pxPoint{hx, hy})) p.add({hx, hy}, 'w', 0.15);
    }
    return;
  }
  // No way across (monitors stacked, or a gap): walk to the nearest x, then climb to the target.
  int32_t x = clampRange(hx, m.work.left, int64_t(m.work.right) - g.walkerW);
  // Walks to home's x clamped to this monitor, climbs straight to home's height, then walks across
  // to hx at that height.
  p.add({x, at.y}, 'w', 0.85);
  p.add({x, hy}, 'c', 0.1);
  p.add({hx, hy}, 'w', 0.1);
}

walkPlan planStroll(const walkWorld& w, int32_t x, int32_t y) {
  walkPlan p({x, y});
  const walkGeom& g = w.g;
  surf f = floorOf(monitorOf(w, {x, y}), g);
  surf c;
  // A home above the floor starts the stroll with a ladder down. Otherwise the surface below a
  // point 4 units above y is the one the pet stands on.
  if (int64_t(y) < int64_t(f.y) - 4 * g.u) {  // home above the floor: down the ladder first
    p.add({x, f.y}, 'c', 0.4);
    c = f;
  } else {
    c = surfaceBelow(w.surfs, w.mons, x, y - 4 * g.u, g);
  }
  // k in 0..3 gives 4 to 7 steps. The monitor visit is tried once, at a step drawn from 1..k+2,
  // which always comes before the last step.
  int64_t k = intn(w, 4);
  int64_t steps = k + 4;
  int64_t visitAt = 1 + intn(w, k + 2);
  bool visitTried = false;
  for (int64_t i = 0; i < steps; i++) {
    if (!visitTried && i >= visitAt) {
      visitTried = true;
      auto [to, ok] = visitOtherMonitor(p, w, c);
      c = to;
      // A successful visit uses up its step; a failed one falls through to an ordinary move.
      if (ok) continue;
    }
    int32_t x0 = p.cur().x;
    int64_t r = intn(w, 10);
    // On a floor, 4 in 10 climb, and a failed climb falls through to the jump band because r < 6
    // still holds; 2 more in 10 jump onto a window and the rest stroll. On a window, 4 in 10 hop,
    // 3 go down and 3 stroll.
    if (c.floor) {
      if (r < 4 && climbWindow(p, w, c)) {
        c = p.landed;
      } else if (r < 6) {
        c = jumpOntoWindow(p, w, c, x0);
      } else {
        strollOn(p, w, c);
      }
    } else if (r < 4) {
      c = hopWindow(p, w, c);
    } else if (r < 7) {
      c = downToFloor(p, w, c);
    } else {
      strollOn(p, w, c);
    }
  }
  // Every stroll ends back at its starting point.
  homeFrom(p, w, x, y, c);
  return p;
}

walkPlan planHome(const walkWorld& w, int32_t x, int32_t y, pxPoint home) {
  walkPlan p({x, y});
  // y - 3u finds the surface at the walker's feet. When the walker is more than 2u off it, it
  // falls onto it first.
  surf c = surfaceBelow(w.surfs, w.mons, x, y - 3 * w.g.u, w.g);
  if (std::llabs(int64_t(c.y) - y) > 2 * int64_t(w.g.u)) p.add({x, c.y}, 'f', 0.2);
  homeFrom(p, w, home.x, home.y, c);
  return p;
}

// =====================================================================================
// walk timing and segment motion
// =====================================================================================

int32_t walkSpeedPx(std::string_view walkSpeed) {
  // Speeds are in pixels per second; any other setting gives 260.
  if (walkSpeed == "fast") return 420;
  if (walkSpeed == "slow") return 150;
  return 260;
}

double segMoveTime(char kind, double dx, double dy, int32_t v, const walkGeom& g) {
  // Climbs take at least 0.8 s at 0.45 v. Falls follow free fall with sc(2600) as gravity and take
  // at least 0.2 s. Jumps take the straight-line distance over 4v plus 0.45 s. Walks take at least
  // 0.25 s. At v 260, a 520 px walk takes 2 s.
  double vv = std::max(v, 1);  // a zero scale must not divide by zero
  switch (kind) {
    case 'c':
    case 'k':
      return std::max(0.8, dy / (0.45 * vv));
    case 'f':
      return std::max(0.2, std::sqrt(2 * dy / std::max<double>(g.sc(2600), 1)));
    case 'j':
      return std::sqrt(dx * dx + dy * dy) / (4 * vv) + 0.45;
    default:
      return std::max(0.25, dx / vv);
  }
}

std::vector<double> planTimes(const std::vector<pxPoint>& pts, std::string_view kinds,
                              const std::vector<double>& pauses, int32_t v, const walkGeom& g) {
  // times[i] is when point i is reached, pauses included, and times[0] is 0. The segment ending at
  // point i uses kinds[i-1] and pauses[i-1], and defaults to a walk with no pause.
  std::vector<double> times{0};
  for (size_t i = 1; i < pts.size(); i++) {
    double dx = std::fabs(double(pts[i].x) - pts[i - 1].x), dy = std::fabs(double(pts[i].y) - pts[i - 1].y);
    char kind = i - 1 < kinds.size() ? kinds[i - 1] : 'w';
    double pause = i - 1 < pauses.size() ? pauses[i - 1] : 0;
    times.push_back(times.back() + segMoveTime(kind, dx, dy, v, g) + pause);
  }
  return times;
}

bool startPlanWalk(walkRun& run, const walkPlan& plan, std::function<void(int32_t, int32_t)> done, int32_t v,
                   const walkGeom& g, walkClock::time_point now) {
  if (plan.points.size() < 2) return false;
  run.pts = plan.points;
  run.start = now;
  run.done = std::move(done);
  // kinds and pauses get a leading placeholder, so run.kinds[i] and run.pauses[i] describe the
  // segment that ends at point i. times is computed from the plan's own lists.
  run.kinds = std::string(1, '\0') + plan.kinds;
  run.pauses.assign(1, 0.0);
  run.pauses.insert(run.pauses.end(), plan.pauses.begin(), plan.pauses.end());
  run.times = planTimes(plan.points, plan.kinds, plan.pauses, v, g);
  return true;
}

realPoint segPos(char kind, double x0, double y0, double x1, double y1, double e, double t, const walkGeom& g) {
  // arc rises from 0 to 1 at e = 0.5 and falls back to 0; it shapes the jumps.
  double arc = 4 * e * (1 - e);
  switch (kind) {
    case 'c':
    case 'k':
      // Ladders keep x0 and bob by up to one unit over time. Falls finish their x at two thirds of
      // the way and drop with e², so they speed up. Walks bob upward by up to one unit.
      return {x0, y0 + (y1 - y0) * e + g.u * std::fabs(std::sin(7 * t))};
    case 'f':
      return {x0 + (x1 - x0) * std::min(1.0, 1.5 * e), y0 + (y1 - y0) * e * e};
    case 'j':
      // An upward jump lifts by sc(50) plus the rise, times arc. A downward jump drops with e² and
      // lifts sc(30) at its middle.
      if (y1 <= y0) return {x0 + (x1 - x0) * e, y0 + (y1 - y0) * e - (g.sc(50) + (y0 - y1)) * arc};
      return {x0 + (x1 - x0) * e, y0 + (y1 - y0) * e * e - g.sc(30) * arc};
    default:
      return {x0 + (x1 - x0) * e, y0 - g.u * std::fabs(std::sin(11 * t))};
  }
}

size_t walkSegIndex(const std::vector<double>& times, double elapsed) {
  // Starts at segment 1 and stops at the last one, so a time past the end stays on the final
  // segment. With times {0, 2, 3.5}, elapsed 2.5 gives 2.
  size_t i = 1;
  while (i + 1 < times.size() && elapsed > times[i]) i++;
  return i;
}

std::pair<size_t, double> walkSegIndex(const walkRun& run, walkClock::time_point now) {
  double elapsed = std::chrono::duration<double>(now - run.start).count();
  return {walkSegIndex(run.times, elapsed), elapsed};
}

// =====================================================================================
// watching the home during a stroll
// =====================================================================================

const std::vector<std::string> homeGripeLines = {"Hey! Mein Zuhause!", "Wo willst du damit hin?!",
                                                 "Lass das stehen!", "Grrr … ich war fast da!"};
const std::vector<std::string> homeMovedLines = {"Na gut … dann eben dorthin.", "Immer muss ich laufen!",
                                                 "Pff. Neuer Platz, neues Glück."};

homeWatchAct homeWatch(walkRun& run, homeWatchState& st, const homeWatchIn& in, walkClock::time_point now,
                       const std::function<walkWorld()>& world) {
  // Nothing is watched when the run has no walk, carries its own completion callback, or pet mode
  // is on; any hold is dropped.
  if (run.kinds.empty() || run.done || in.petMode || run.pts.size() < 2) {
    st.homeHold = false;
    return homeWatchAct::none;
  }
  const walkGeom& g = in.g;
  const pxPoint end = run.pts.back();
  // Home counts as moved when it is more than sc(30) from the walk's end on either axis.
  bool moved = std::llabs(int64_t(in.home.x) - end.x) > g.sc(30) || std::llabs(int64_t(in.home.y) - end.y) > g.sc(30);
  // While home is dragged away, the walk holds. The gripe comes only on the first frame of a hold
  // and at most once per 4 s; the angry look is renewed on every frame.
  if (in.dragging && moved) {
    homeWatchAct act = homeWatchAct::hold;
    if (!st.homeHold) {
      st.homeHold = true;
      st.holdStart = now;
      if (longerAgo(st.lastHomeGripe, now, std::chrono::seconds(4))) {
        st.lastHomeGripe = now;
        act = homeWatchAct::gripe;
      }
    }
    st.angryUntil = now + std::chrono::seconds(2);
    return act;
  }
  homeWatchAct act = homeWatchAct::none;
  if (st.homeHold) {
    // The walk's clock stood still for the hold: it goes on where it stopped.
    run.start += now - st.holdStart;
    st.homeHold = false;
    act = homeWatchAct::resumed;
  }
  // Only a finished drag that leaves home moved replans; a drag ending near the old end just
  // resumes.
  if (!moved || in.dragging) return act;

  // Dropped elsewhere: a new way home from where the mascot is now.
  walkWorld w = world();
  w.g = g;
  // The new plan starts from run.pos, where the walker is now.
  const pxPoint at = run.pos;
  walkPlan p(at);
  int32_t f = monitorOf(w, at).work.bottom - g.walkerH;
  auto [seg, elapsed] = walkSegIndex(run, now);
  (void)elapsed;
  surf c;
  // On a ladder segment the walker first climbs down to the floor, and the plan continues from
  // there.
  if (seg > 0 && seg < run.kinds.size() && run.kinds[seg] == 'c') {
    p.add({at.x, f}, 'c', 0.3);  // down the ladder it is on
    c = surfaceBelow(w.surfs, w.mons, at.x, f - 3 * g.u, g);
  } else {
    c = surfaceBelow(w.surfs, w.mons, at.x, at.y - 3 * g.u, g);
    if (std::llabs(int64_t(c.y) - at.y) > 2 * int64_t(g.u)) p.add({at.x, c.y}, 'f', 0.2);
  }
  homeFrom(p, w, in.home.x, in.home.y, c);
  st.angryUntil = now + std::chrono::milliseconds(2500);
  // The new walk gets no completion callback, so later calls keep watching it.
  startPlanWalk(run, p, nullptr, in.speed, g, now);
  return homeWatchAct::replanned;
}
