#include "team/team.h"

#include "base/config.h"
#include "win/http.h"

std::mutex teamMu;

std::string teamServer() {
  std::string s = getCfg().teamServer;
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s.empty() ? serviceBase("ORVISK_TEAM_SERVER", "https://brelvo.app") : s;
}

