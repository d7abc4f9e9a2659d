/*
 * Sets the ball's flight constants, places a fetching walker beside a lying ball, and tells when
 * the fetch walk no longer matches the ball.
 */
#include "pet/ballrules.h"

#include <cmath>

flightRules ballFlightRules(int32_t size, double g) {
  flightRules r;
  r.w = r.h = size;
  r.foot = 0;
  r.g = g;
  r.e = 0.65;
  r.bounceMin = 300;
  r.friction = 0.05;
  r.restSpeed = 30;
  return r;
}

pxPoint fetchSpot(double bx, double by, int32_t ballSize, int32_t u) {
  // Example: u 2 and a ball of size 16 at (100, 50) give (88, 26).
  return pxPoint{int32_t(std::trunc(bx)) - 6 * u, int32_t(std::trunc(by)) + ballSize - 20 * u};
}

bool fetchLost(const mascotRecord& m, steadyTime fetchWalk) {
  if (m.ball != ballPhase::lying && m.ball != ballPhase::carried) return false;
  return m.activity != mascotActivity::walking || m.walk.start != fetchWalk;
}
