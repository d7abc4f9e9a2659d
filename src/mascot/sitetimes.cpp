/*
 * Guards siteShared with siteMu: each reader takes a copy under the lock, and the two checks
 * compare its deadlines with steadyNow, only while the mascot walks.
 */
#include "mascot/sitetimes.h"

#include "mascot/state.h"

std::mutex siteMu;
siteTimes siteShared;

siteTimes siteTimesNow() {
  std::lock_guard lk(siteMu);
  return siteShared;
}

void resetSiteState() {
  std::lock_guard lk(siteMu);
  siteShared = siteTimes{};
}

void setSiteTimes(const siteTimes& t) {
  std::lock_guard lk(siteMu);
  siteShared = t;
}

std::string siteLastSection() { return siteTimesNow().section; }

void siteWalkEnded() {
  std::lock_guard lk(siteMu);
  // Clearing both deadlines makes siteRomping and sitePartying false at once, before either
  // deadline passes.
  siteShared.approachUntil.reset();
  siteShared.rompUntil.reset();
}

bool siteRomping() {
  auto t = siteTimesNow();
  return mascot.activity == mascotActivity::walking && t.rompUntil && steadyNow() < *t.rompUntil;
}

bool sitePartying() {
  auto t = siteTimesNow();
  return mascot.activity == mascotActivity::walking && t.approachUntil && steadyNow() < *t.approachUntil;
}
