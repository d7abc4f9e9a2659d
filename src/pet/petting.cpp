/*
 * Pure rules for the panel mascot's hearts and pose, with no window calls. Hearts are added, aged
 * and positioned from their birth time. mascotPose turns time stamps, wall-clock milliseconds and
 * the cursor offset into a body offset, gaze and face flags.
 */
#include "pet/petting.h"

#include <cmath>
#include <numbers>

const char* const heartRows[4] = {".#.#.", "#####", ".###.", "..#.."};

namespace {

// n px scaled: trunc(n · scale + 0.5).
int32_t scaled(double n, double scale) { return int32_t(std::trunc(n * scale + 0.5)); }

}  // namespace

void addHearts(std::vector<heart>& hs, int n, const pxRect& mascot, int32_t lift, petClock::time_point now,
               const walkRand& r) {
  for (int i = 0; i < n; i++) {
    heart h;
    double r1 = r.unit(), r2 = r.unit();
    // Spreads hearts over the middle 80% of the mascot's width around its centre.
    h.x = double(mascot.right - mascot.left) * (r1 - 0.5) * 0.8 + double(mascot.left + mascot.right) * 0.5;
    h.y = double(mascot.top + lift);
    h.vx = (r2 - 0.5) * 0.6;
    h.born = now - std::chrono::milliseconds(r.intn(120));
    hs.push_back(h);
  }
  // Keeps only the newest maxHearts by dropping from the front.
  if (hs.size() > maxHearts) hs.erase(hs.begin(), hs.end() - maxHearts);
}

void ageHearts(std::vector<heart>& hs, petClock::time_point now) {
  std::erase_if(hs, [&](const heart& h) { return std::chrono::duration<double>(now - h.born).count() > heartLife; });
}

pxPoint heartAt(const heart& h, double a, int32_t rise) {
  return pxPoint{int32_t(h.vx * a * 40 + h.x), int32_t(h.y - double(rise) * a)};
}

poseOut mascotPose(const poseIn& in) {
  poseOut p;
  double d = std::chrono::duration<double>(in.now - in.hopAt).count();
  // The hop is half a sine arc, up to 10 scaled px, for 0.45 s.
  if (d < 0.45) p.dy = -int32_t(std::trunc(std::sin(d * std::numbers::pi / 0.45) * scaled(10, in.scale)));
  int64_t t = in.unixMs;
  if (in.now < in.danceUntil) {
    // A dance switches sides every 140 ms.
    p.dx = (t / 140) % 2 != 0 ? -scaled(3, in.scale) : scaled(3, in.scale);
    p.dy -= int32_t(std::trunc(std::fabs(std::sin(double(t) / 140 * std::numbers::pi * 0.5)) * scaled(5, in.scale)));
  }
  p.happy = in.now < in.happyUntil;
  if (in.now < in.chewUntil) {
    p.mouthOpen = (t / 150) % 2 == 0;
    p.eyesShut = true;
  }
  if (in.eyesFollow) {
    int32_t lo = scaled(40, in.scale), hi = scaled(60, in.scale);
    // A dead zone of ±40 scaled px sideways; vertically, from 40 above to 60 below.
    p.lookX = in.cursorDx > lo ? 1 : in.cursorDx < -lo ? -1 : 0;
    p.lookY = in.cursorDy < -lo ? -1 : in.cursorDy > hi ? 1 : 0;
  }
  return p;
}
