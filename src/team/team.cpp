#include "team/team.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/config.h"
#include "app/http.h"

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

// The old single-team keys become an entry of the team list.
void migrateTeam() {
  Config c = getCfg();
  if (c.teamId.empty()) return;
  TeamEntry e{c.teamId, c.teamMemberId, c.teamTokenProtected, c.teamName};
  std::vector<TeamEntry> list = *c.teams;
  auto it = std::find_if(list.begin(), list.end(), [&](const TeamEntry& t) { return t.id == c.teamId; });
  if (it != list.end())
    *it = e;
  else
    list.push_back(e);
  c.teams = list;
  setCfg(c);
}
