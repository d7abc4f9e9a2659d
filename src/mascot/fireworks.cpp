/*
 * Steps and draws fireworks and paper-plane parcels as plain state; the clock, scale, random
 * source and pixel target come in as arguments. addRockets queues a staggered volley.
 * updateFireworks turns rockets whose flight has ended into ring bursts of sparks and drops spent
 * sparks. drawFireworks places each spark by its age, with drag and gravity. For planes,
 * startPlaneFlight moves a queued job into the flight; updatePlaneFlight drops the parcel once the
 * plane's middle crosses targetX and lets it fall to the ground; the draw functions paint plane,
 * chute and parcel from row strings.
 */
#include "mascot/fireworks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// Seconds as a double, so ages compare directly with the double dur and life fields.
double secs(walkClock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// =====================================================================================
// fireworks
// =====================================================================================

const std::vector<uint32_t> fireworkColours{0x5A5AFF, 0x50D2FF, 0x8CDC6E, 0xFFAA6E, 0xDC82FA, 0x50A0FF, 0xFFF0F0};

bool addRockets(fireworksShow& s, walkClock::time_point now, int32_t w, int32_t h, const walkRand& rnd) {
  // All seven or none: with 8 rockets in flight, 8 + 7 = 15 > 14, so the volley is refused.
  if (s.rockets.size() + 7 > fireworksShow::maxRockets) return false;
  for (int i = 0; i < 7; i++) {
    rocket r;
    // x stays within 12%-88% of the width. Each rocket rises from the bottom edge (y0 = h) to a
    // peak y1 that lies 15%-45% down from the top.
    r.x = (0.12 + 0.76 * rnd.unit()) * w;
    r.y0 = h;
    r.y1 = (0.15 + 0.3 * rnd.unit()) * h;
    r.start = now + std::chrono::milliseconds(i * 450 + rnd.intn(250));
    r.dur = 0.9 + 0.4 * rnd.unit();
    r.col = fireworkColours[size_t(rnd.intn(int64_t(fireworkColours.size())))];
    s.rockets.push_back(r);
  }
  return true;
}

double rocketHeight(const rocket& r, double a) {
  // Ease-out: k runs from 1 at launch to 0 at a = dur, and the rise covered is 1 - k². At half the
  // flight time it has covered 75% of the way.
  double k = 1 - a / r.dur;
  return r.y0 + (r.y1 - r.y0) * (1 - k * k);
}

int updateFireworks(fireworksShow& s, walkClock::time_point now, const walkRand& rnd, const scaleFn& S) {
  int booms = 0;
  // Spent sparks go first, so the sparks born this frame all start with their full life.
  std::erase_if(s.sparks, [&](const spark& k) { return secs(now - k.born) >= k.life; });
  std::vector<rocket> left;
  for (const rocket& r : s.rockets) {
    double a = secs(now - r.start);
    // A rocket whose flight time is over bursts at its peak and is not kept.
    if (a >= r.dur) {
      // Burst speed b in pixels per second is S(150) plus up to S(90); each spark gets 60%-100% of
      // b.
      double b = S(150) + S(90) * rnd.unit();
      // Adding stops at maxSparks, so a burst late in a busy show comes out partial.
      for (int j = 0; j < 70 && s.sparks.size() < fireworksShow::maxSparks; j++) {
        // 70 sparks spaced evenly around the circle, 2π/70 apart.
        double th = 2 * std::numbers::pi * j / 70;
        double sp = (0.6 + 0.4 * rnd.unit()) * b;
        spark k;
        k.x = r.x;
        k.y = r.y1;
        k.vx = sp * std::cos(th);
        k.vy = sp * std::sin(th);
        // A spark takes a fixed pale colour instead of the rocket's when rnd.intn(5) gives 0.
        k.col = rnd.intn(5) == 0 ? 0xE6FFFF : r.col;
        k.born = now;
        k.life = 1.1 + 0.7 * rnd.unit();
        s.sparks.push_back(k);
      }
      // Only bursts for which rnd.intn(2) gives 0 are counted for a boom.
      if (rnd.intn(2) == 0) booms++;
      continue;
    }
    left.push_back(r);
    // Rockets not yet started (a <= 0) leave no trail. A flying rocket sheds a 0.4 s trail spark
    // when rnd.intn(2) gives 0; it drifts down at 30 px/s.
    if (a > 0 && rnd.intn(2) == 0 && s.sparks.size() < fireworksShow::maxSparks) {
      spark k;
      k.x = r.x + 4 * (rnd.unit() - 0.5);
      k.y = rocketHeight(r, a);
      k.vx = 20 * (rnd.unit() - 0.5);
      k.vy = 30;
      k.col = 0x78C8FF;
      k.born = now;
      k.life = 0.4;
      s.sparks.push_back(k);
    }
  }
  // Kept rockets were copied into left during the loop, so s.rockets is not changed while it is
  // iterated.
  s.rockets = std::move(left);
  return booms;
}

void drawFireworks(const fireworksShow& s, walkClock::time_point now, const pixView& v, const scaleFn& S,
                   const std::function<void(const pxRect&)>& drawn) {
  auto put = [&](int64_t l, int64_t t, int64_t r, int64_t b, uint32_t col) {
    v.rect(l, t, r, b, col);
    if (drawn) {
      // Coordinates are clamped to half the int32 range before going to drawn, so int64 values far
      // outside int32 do not wrap.
      auto c = [](int64_t n) { return int32_t(std::clamp<int64_t>(n, INT32_MIN / 2, INT32_MAX / 2)); };
      drawn(pxRect{c(l), c(t), c(r), c(b)});
    }
  };
  for (const rocket& r : s.rockets) {
    double a = secs(now - r.start);
    // Rockets still waiting for their staggered start are not drawn.
    if (a < 0) continue;
    double h = rocketHeight(r, a);
    put(int64_t(r.x - S(2)), int64_t(h - S(4)), int64_t(r.x + S(2)), int64_t(h + S(4)), 0xB4E6FF);
  }
  for (const spark& k : s.sparks) {
    double a = secs(now - k.born);
    // Drag scales the distance travelled by f = 1 - 0.35a (0.65 after one second); gravity adds
    // S(110)/2·a² downwards.
    double f = 1 - 0.35 * a;
    double px = k.x + k.vx * a * f;
    double py = k.y + k.vy * a * f + 0.5 * S(110) * a * a;
    // The square shrinks from S(4) towards zero over the spark's life but never goes below 1
    // pixel.
    int64_t side = std::max<int64_t>(1, int64_t(S(4) * (1 - a / k.life)));
    // a spark in the key colour would vanish
    uint32_t col = k.col == colorKey ? 0xFE00FE : k.col;
    put(int64_t(px), int64_t(py), int64_t(px) + side, int64_t(py) + side, col);
  }
}

// =====================================================================================
// paper-plane parcels
// =====================================================================================

bool queuePlaneJob(planeQueue& q, const planeJob& job) {
  // Once maxWaiting jobs wait, further jobs are refused.
  if (q.jobs.size() >= planeQueue::maxWaiting) return false;
  q.jobs.push_back(job);
  return true;
}

realPoint planePos(const planeFlight& f, walkClock::time_point now, const planeArea& a) {
  // p is the share of the 7-second flight done: 0 at the start, 1 at the end.
  double p = secs(now - f.start) / 7;
  // u is one plane cell and c the plane's 24-cell length. The path spans the area plus two lengths
  // plus S(220), so the plane starts and ends wholly off screen.
  double u = a.S(4), c = 24 * u;
  // A bob of S(10) around S(70) from the top, 1.5 sine periods per flight.
  double y = a.S(70) + a.S(10) * std::sin(3 * std::numbers::pi * p);
  double span = 2 * c + a.w + a.S(220);
  // At scale 1, with w = 1000 and c = 96: span = 192 + 1000 + 220 = 1412. From the left at p =
  // 0.5, x = -96 - 220 + 706 = 390.
  double x = f.fromRight ? c + a.w - span * p : -c - a.S(220) + span * p;
  return realPoint{x, y};
}

int32_t parcelTarget(int32_t overlayCentre, const planeArea& a) {
  // A centre within S(40) of either edge falls back to the middle; for example, a centre of 20 on
  // a 1000-wide area at scale 1 gives 500.
  if (overlayCentre < a.S(40) || overlayCentre > a.w - a.S(40)) return a.w / 2;
  return overlayCentre;
}

bool planeBusy(const planeFlight& f) { return f.flying || f.falling; }

bool startPlaneFlight(planeFlight& f, planeQueue& q, walkClock::time_point now, bool fromRight) {
  // A flight still running, or a parcel still falling or lying on the ground, keeps the next job
  // in the queue.
  if (planeBusy(f) || q.jobs.empty()) return false;
  f.cur = q.jobs.front();
  q.jobs.pop_front();
  f.start = now;
  f.flying = true;
  f.fromRight = fromRight;
  return true;
}

std::vector<planeEvent> updatePlaneFlight(planeFlight& f, walkClock::time_point now, const planeArea& a) {
  std::vector<planeEvent> ev;
  int32_t u = a.S(4);
  if (f.flying) {
    realPoint p = planePos(f, now, a);
    // The plane's middle, 12 cells from its left edge.
    double mid = p.x + 12 * u;
    // A drop stamps dropAt at or after start, so dropAt < start means this flight has not dropped
    // yet.
    if (!f.falling && f.dropAt < f.start) {
      // The crossing depends on direction: from the right, the middle must reach targetX or pass
      // it going left.
      bool over = f.fromRight ? mid <= a.targetX : mid >= a.targetX;
      if (over) {
        f.falling = true;
        f.landed = false;
        f.parcelX = mid;
        // The parcel starts 8 cells below the plane's top.
        f.parcelY0 = f.parcelY = p.y + 8 * u;
        f.dropAt = now;
        ev.push_back(planeEvent::dropped);
      }
    }
    // After 7 s the plane is gone; a dropped parcel goes on falling on its own.
    if (secs(now - f.start) > 7) f.flying = false;
  }
  if (f.falling) {
    if (f.landed) {
      // A landed parcel lies for 15 s; then falling clears and planeBusy lets the next plane
      // start.
      if (secs(now - f.landAt) > 15) f.falling = false;
    } else {
      // Ground is the bottom minus the parcel's 4 cells and a margin of S(6).
      double ground = a.h - 4 * u - a.S(6);
      // The parcel falls at a constant S(110) px/s, with no acceleration.
      f.parcelY = f.parcelY0 + a.S(110) * secs(now - f.dropAt);
      if (f.parcelY >= ground) {
        f.parcelY = ground;
        f.landed = true;
        f.landAt = now;
        ev.push_back(planeEvent::landed);
      }
    }
  }
  return ev;
}

const std::vector<std::string> planeRows{
    "R.......................", "RR......................", "RRR.....................",
    "RRRBBBBBBBBBBBBBBBBBBB.P", ".BBBBBBBBBBBBBBBBBBBBBGP", "...BBBBBBBBBBBBBBBBBB..P",
    ".......WWWWWWWW.........", "........WWWWWW.........."};
const std::vector<std::pair<char, uint32_t>> planeColours{
    {'R', 0x4646DC}, {'B', 0xDC965A}, {'W', 0xB46E3C}, {'G', 0x5A5050}, {'P', 0xD2C8C8}};
const std::vector<std::string> chuteRows{"...RRRRRR...", ".RRWWRRWWRR.", "RRWWRRWWRRWW", "K..........K",
                                         ".K........K.", "..K......K..", "...K....K..."};
const std::vector<std::pair<char, uint32_t>> chuteColours{{'R', 0x5050E6}, {'W', 0xF0F5FA}, {'K', 0x46505A}};
const std::vector<std::string> parcelRows{".BBBB.", "BBYBBB", "BBYBBB", "BBYBBB"};
const std::vector<std::pair<char, uint32_t>> parcelColours{
    {'W', 0xF0F8FA}, {'K', 0x8C96A0}, {'B', 0x5082B4}, {'Y', 0x5AC8F0}};

void drawPlanePx(const planeFlight& f, walkClock::time_point now, const planeArea& a, const pixView& v) {
  if (!f.flying) return;
  realPoint p = planePos(f, now, a);
  int64_t x = int64_t(p.x), y = int64_t(p.y);
  int32_t u = a.S(4);
  drawRows(v, x, y, u, planeRows, planeColours, f.fromRight);
  // The propeller shows and hides every 60 ms, counted on the clock's own epoch.
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  if ((ms / 60) % 2 == 0) {
    // The propeller sits at the nose: the left end when flying from the right (rows mirrored),
    // cell 23 otherwise.
    int64_t px = f.fromRight ? x : x + 23 * u;
    v.rect(px, y + u, px + u, y + 7 * u, 0xEBE6E6);
  }
  // Same test as the drop: a drop stamped at or after start belongs to this flight, so the parcel
  // is no longer drawn under the plane.
  bool droppedThisFlight = f.falling && f.dropAt >= f.start;
  if (!droppedThisFlight) drawRows(v, x + 10 * u, y + 6 * u + a.S(2), u, parcelRows, parcelColours, false);
}

void drawParcelPx(const planeFlight& f, const planeArea& a, const pixView& v) {
  if (!f.falling) return;
  int32_t u = a.S(4);
  // The chute shows only while the parcel falls; a landed parcel is drawn alone.
  if (!f.landed)
    drawRows(v, int64_t(f.parcelX) - 6 * u, int64_t(f.parcelY) - 7 * u, u, chuteRows, chuteColours, false);
  drawRows(v, int64_t(f.parcelX) - 3 * u, int64_t(f.parcelY), u, parcelRows, parcelColours, false);
}

pxRect parcelBox(const planeFlight& f, const planeArea& a) {
  // A landed parcel still counts as falling, so its box, chute area included, stays until it is
  // cleared after 15 s.
  if (!f.falling) return {};
  int32_t u = a.S(4);
  int32_t x = int32_t(f.parcelX), y = int32_t(f.parcelY);
  // the chute (12 × 7 cells) over the parcel (6 × 4 cells)
  return pxRect{x - 6 * u, y - 7 * u, x + 6 * u, y + 4 * u};
}
