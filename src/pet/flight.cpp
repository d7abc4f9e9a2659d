/*
 * Keeps a held thing's recent pointer samples in a six-slot ring to derive a release velocity, and
 * advances a flying box one time step at a time. stepFlight picks the monitor under the box's
 * centre on each step, so a box that crosses into an adjoining monitor takes that monitor's walls.
 * keepOnMonitors sets down a box that is left on no monitor.
 */
#include "pet/flight.h"

#include <algorithm>
#include <cmath>

void sampleRing::add(double x, double y, flightClock::time_point t) {
  // Overwrites the oldest slot once six are held; count keeps rising, so (count − 1) mod 6 is
  // always the newest.
  slots[size_t(count % 6)] = motionSample{x, y, t};
  count++;
}

vel2 ringVelocity(const sampleRing& r, flightClock::time_point ref, double window) {
  if (r.count < 2) return {};
  const motionSample& n = r.slots[size_t((r.count - 1) % 6)];
  const motionSample* o = &n;
  // Walks back from the second newest while samples lie within window of ref; e.g. samples 40 ms
  // apart, window 120 ms and ref at the newest take o back three samples, a 120 ms span.
  for (int k = r.count - 2; k >= std::max(0, r.count - 6); k--) {
    const motionSample& s = r.slots[size_t(k % 6)];
    if (std::chrono::duration<double>(ref - s.t).count() > window) break;
    o = &s;
  }
  double dt = std::chrono::duration<double>(n.t - o->t).count();
  // Spans of 10 ms or less give no velocity rather than a huge one from a tiny time difference.
  if (dt <= 0.01) return {};
  return vel2{(n.x - o->x) / dt, (n.y - o->y) / dt};
}

vel2 letGoVelocity(std::vector<motionSample> input, flightClock::time_point letGo) {
  std::erase_if(input, [&](const motionSample& s) { return s.t > letGo; });
  std::stable_sort(input.begin(), input.end(), [](const motionSample& a, const motionSample& b) { return a.t < b.t; });
  sampleRing r;
  for (size_t i = input.size() > r.slots.size() ? input.size() - r.slots.size() : 0; i < input.size(); i++)
    r.add(input[i].x, input[i].y, input[i].t);
  vel2 v = releaseVelocity(r, letGo);
  if (v.x != 0 || v.y != 0 || r.count < 2) return v;
  const motionSample& n = input.back();
  // Fallback: the nearest earlier sample more than 10 ms older than the last; e.g. 20 px over 0.2
  // s gives 100 px/s, but over 0.6 s gives none.
  for (size_t k = input.size() - 1; k-- > 0;) {
    double dt = std::chrono::duration<double>(n.t - input[k].t).count();
    if (dt > 0.01) return dt <= 0.5 ? vel2{(n.x - input[k].x) / dt, (n.y - input[k].y) / dt} : vel2{};
  }
  return {};
}

vel2 heldVelocity(const sampleRing& r) {
  if (r.count < 1) return {};
  // Measured against the newest sample's own time, so a pointer held still keeps its last swing.
  return ringVelocity(r, r.slots[size_t((r.count - 1) % 6)].t, 0.100);
}

vel2 clampVel(vel2 v, double limit) {
  return vel2{std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit)};
}

double gravityFactor(std::string_view gravity) {
  if (gravity == "moon") return 0.3;
  if (gravity == "heavy") return 1.8;
  return 1;
}

double bounceRestitution(std::string_view bounce) {
  if (bounce == "low") return 0.3;
  if (bounce == "super") return 0.85;
  return 0.55;
}

namespace {

int32_t centreX(const flyer& f, const flightRules& r) { return int32_t(std::trunc(f.x)) + r.w / 2; }
int32_t centreY(const flyer& f, const flightRules& r) { return int32_t(std::trunc(f.y)) + r.h / 2; }

// The monitor a box at centre (x, y) is lost beside: -1 while the centre is on a monitor or in
// a seam of up to 3 px between two, else the nearest monitor.
int lostBeside(const std::vector<pxMon>& mons, int64_t x, int64_t y) {
  for (const auto& m : mons) {
    const pxRect& o = m.full;
    // The 3 px slack lets a centre in a narrow gap between monitors count as on them.
    if (x >= int64_t(o.left) - 3 && x < int64_t(o.right) + 3 && y >= int64_t(o.top) - 3 && y < int64_t(o.bottom) + 3)
      return -1;
  }
  return monIndexAt(mons, x, y);
}

// Touching down on a top or floor: a fast box bounces, a slow one stays.
bool touchDown(flyer& f, const flightRules& r) {
  if (f.vy > r.bounceMin) {
    f.vy = -f.vy * r.e;
    f.bounces++;
    return false;
  }
  f.vy = 0;
  return true;
}

}  // namespace

flightStep stepFlight(flyer& f, const flightWorld& w, const flightRules& r, double dt, const flightHooks& h) {
  if (w.mons.empty()) return flightStep::rested;
  // The monitor under the box's centre sets the walls; its neighbours open them.
  int32_t cx = centreX(f, r), cy = centreY(f, r);
  const pxMon& m = w.mons[size_t(monIndexAt(w.mons, cx, cy))];
  const pxRect& a = m.work;
  bool openL = adjoinsAt(w.mons, m, "l", cy), openR = adjoinsAt(w.mons, m, "r", cy);
  bool openT = adjoinsAt(w.mons, m, "t", cx), openB = adjoinsAt(w.mons, m, "b", cx);

  // Feet taken before the move, so a ledge is caught only when it is crossed during this step.
  double prevFeet = f.y + r.h - r.foot;
  f.vy += r.g * dt;
  f.x += f.vx * dt;
  f.y += f.vy * dt;

  // The bin is checked before any wall, so a falling box is taken even at an edge.
  if (f.vy > 0 && h.intoBin && h.intoBin(f)) return flightStep::bin;

  if (h.handOff) {
    pxRect world = workBoundsOf(w.mons);
    // Hand-off only at an outer edge of the whole desktop with no neighbour there and only when
    // faster than handOffSpeed outward; a false hook falls through to the bounce below.
    bool toLeft = !openL && a.left <= world.left + 3 && f.x < a.left && f.vx < -h.handOffSpeed;
    bool toRight = !openR && a.right >= world.right - 3 && f.x > a.right - r.w && f.vx > h.handOffSpeed;
    if ((toLeft || toRight) && h.handOff(toLeft, f)) return flightStep::away;
  }

  if (!openL && f.x < a.left) {
    f.x = a.left;
    f.vx = -f.vx * r.e;
    f.bounces++;
  }
  if (!openR && f.x > a.right - r.w) {
    f.x = a.right - r.w;
    f.vx = -f.vx * r.e;
    f.bounces++;
  }
  if (!openT && f.y < a.top) {
    f.y = a.top;
    f.vy = -f.vy * r.e;
    f.bounces++;
  }

  bool landed = false;
  if (f.vy > 0) {
    double feet = f.y + r.h - r.foot, mid = f.x + r.w / 2;
    for (const pxRect& l : w.ledges) {
      if (l.left < mid && mid < l.right && l.top >= prevFeet && l.top <= feet) {
        f.y = l.top - r.h + r.foot;
        landed = touchDown(f, r);
        break;
      }
    }
  }
  if (!openB && f.y >= a.bottom - r.h) {
    f.y = a.bottom - r.h;
    landed = touchDown(f, r) || landed;
  }

  if (landed) {
    // Friction is per second: 0.05 over a 0.016 s step keeps about 95 % of vx.
    f.vx *= std::pow(r.friction, dt);
    if (std::abs(f.vx) < r.restSpeed) {
      f.vx = 0;
      return flightStep::rested;
    }
  }
  return flightStep::flying;
}

bool keepOnMonitors(flyer& f, const std::vector<pxMon>& mons, const flightRules& r) {
  int lost = lostBeside(mons, centreX(f, r), centreY(f, r));
  if (lost < 0) return false;
  const pxRect& n = mons[size_t(lost)].work;
  // The upper bound is kept at least left, so a box wider than the monitor clamps to its left
  // edge.
  f.x = std::clamp(f.x, double(n.left), double(std::max(n.left, n.right - r.w)));
  f.y = n.bottom - r.h;
  f.vx = f.vy = 0;
  return true;
}

bool throwAchieved(int bounces, double startX, double endX, const pxMon& m) {
  return bounces > 2 || std::abs(endX - startX) > double(m.work.right - m.work.left) / 2;
}

bool binCatches(const pxRect& bin, double x, double y, int32_t w, int32_t u) {
  if (bin.left >= bin.right) return false;
  int64_t fx = int64_t(std::trunc(x)) + w / 2, fy = int64_t(std::trunc(y)) + 20 * int64_t(u);
  return fx >= bin.left && fx <= bin.right && fy >= bin.top && fy <= int64_t(bin.bottom) + 2 * int64_t(u);
}
