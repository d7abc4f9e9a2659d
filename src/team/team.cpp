#include "team/team.h"

#include <chrono>
#include <thread>

#include "base/config.h"
#include "win/http.h"

std::mutex teamMu;

std::string teamServer() {
  std::string s = getCfg().teamServer;
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s.empty() ? serviceBase("ORVISK_TEAM_SERVER", "https://brelvo.app") : s;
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
