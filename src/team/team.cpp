#include "team/team.h"

#include <chrono>
#include <thread>

#include "app/config.h"
#include "app/http.h"
#include "game/items.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"

std::mutex teamMu;

std::string teamServer() {
  std::string s = getCfg().teamServer;
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s.empty() ? serviceBase("ORVISK_TEAM_SERVER", "https://brelvo.app") : s;
}

void applyLook(const teamLook& look) {
  applyFurKey(look.fur);
  curSpecies = look.species;
  // A mate whose head is "custom" without a drawn hat shows no hat, never the user's own.
  lookOverrideHat = look.hat;
  if (!look.body.empty()) {
    pixelBodyOn = true;
    pixelBodyRows = normGrid(look.body, 12, 15);
  }
}

void teamQueueEventTo(const std::string&, const std::string&, const std::string&, const std::string&) {}
void teamLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void teamPushLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void teamSync() {}

void fetchTeamGoal() {}
