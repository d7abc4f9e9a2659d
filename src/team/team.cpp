#include "team/team.h"

#include "base/config.h"
#include "win/http.h"

std::mutex teamMu;

std::string teamServer() {
  std::string s = getCfg().teamServer;
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s.empty() ? serviceBase("ORVISK_TEAM_SERVER", "https://brelvo.app") : s;
}

// The weekly team goal is not built: there is no goal to fetch or to forget.
void fetchTeamGoal() {}
void clearTeamGoal() {}
