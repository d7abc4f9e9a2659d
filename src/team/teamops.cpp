// The team operations the settings window starts, and the one-at-a-time runner behind them. Until
// the team client exists they answer that team play is not available: no team is ever pretended.
#include <algorithm>
#include <atomic>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "settings/settings.h"
#include "team/team.h"

std::string teamMsg;

namespace {
std::atomic<bool> actionRunning{false};

std::optional<std::string> notAvailable() { return L("Team-Spiel gibt es in dieser Version noch nicht."); }

teamEnv neutralTeamEnv() {
  teamEnv e;
  e.create = [](const std::string&, const std::string&) { return notAvailable(); };
  e.join = [](const std::string&, const std::string&) { return notAvailable(); };
  e.leave = [] {};
  e.admin = [](const std::string&, const std::string&) { return notAvailable(); };
  e.switchTeam = [](const std::string&) {};
  e.sync = [] { teamSync(); };
  return e;
}
}  // namespace

teamEnv& teamServices() {
  static teamEnv e = neutralTeamEnv();
  return e;
}

teamView teamViewCopy() {
  std::lock_guard lk(teamMu);
  return teamView{};
}

bool inTeam() { return false; }

std::vector<TeamEntry> myTeams(const Config& c) {
  std::vector<TeamEntry> out = *c.teams;
  if (c.teamId.empty()) return out;
  TeamEntry active{c.teamId, c.teamMemberId, c.teamTokenProtected, c.teamName};
  auto it = std::find_if(out.begin(), out.end(), [&](const TeamEntry& t) { return t.id == c.teamId; });
  if (it == out.end())
    out.push_back(active);
  else
    *it = active;
  return out;
}

// The members' usage arrives with the team client's sync.
std::optional<memberShare> memberUsage(const teamMember&, const Config&) { return std::nullopt; }

// The wording of the live status belongs to the team client.
std::string teamStatusText(const teamMember&) { return ""; }
uint32_t teamStatusColor(const teamMember&) { return colDim; }

bool teamBusy() { return actionRunning.load(); }

bool teamAsync(const std::string& busy, teamWork work, const std::string& done) {
  bool expected = false;
  if (!actionRunning.compare_exchange_strong(expected, true)) return false;
  teamMsg = busy;
  invalidateSettings();
  goSafe("teamAction", [work = std::move(work), done] {
    std::optional<std::string> err;
    try {
      if (work) err = work();
    } catch (...) {
      actionRunning = false;
      throw;
    }
    std::string msg = err ? std::string(L("Fehler: ")) + *err : done;
    onGUI([msg] {
      teamMsg = msg;
      actionRunning = false;
    });
    postEvent(msgTeamChanged);
  });
  return true;
}

void setClipboard(const std::string& text) { setClipboardText(msgHwnd, text); }
