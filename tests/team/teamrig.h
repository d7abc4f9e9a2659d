// A fresh configuration folder, the team client pointed at a fake team server, and an empty team
// state; the loops' waits are the real ones unless a test replaces them.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "base/config.h"
#include "bridge/state.h"
#include "fakes/faketeam.h"
#include "support/support.h"
#include "team/team.h"
#include "team/teamstate.h"

namespace teamtest {

struct teamRig {
  testsupport::TempAppData appData{true};
  fakes::FakeTeamServer fake;
  teamRig() {
    Config c = defaultConfig();
    c.teamServer = fake.base() + "/";
    setCfg(c);
    teamRestartLoops();
    setTeamWait({});
    resetTeamState();
    clearToasts();
  }
  ~teamRig() {
    teamStopLoops();
    setTeamWait({});
    fake.team.close();
  }
  fakes::FakeTeam& team() { return fake.team; }
  static void clearToasts() {
    std::lock_guard lk(sessionState.mu);
    sessionState.toasts.clear();
  }
  static std::vector<std::string> toasts() {
    std::vector<std::string> out;
    for (auto& t : sessionState.snapshot().toasts) out.push_back(t.Text);
    return out;
  }
  static size_t toastsWith(const std::string& part) {
    auto all = toasts();
    return std::count_if(all.begin(), all.end(), [&](auto& t) { return t.find(part) != std::string::npos; });
  }
};

// The ids of the configuration's team list.
inline std::vector<std::string> teamIDs() {
  std::vector<std::string> out;
  for (auto& t : *getCfg().teams) out.push_back(t.id);
  return out;
}

}  // namespace teamtest
