// Membership in one or several teams, and the team operations the settings window starts through
// the one-at-a-time runner. Every change of the active team is one step on the live configuration
// and ends with resetTeamState.
#include <algorithm>
#include <atomic>
#include <exception>

#include "base/config.h"
#include "base/jsonin.h"
#include "base/seal.h"
#include "base/text.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/windows.h"
#include "team/team.h"
#include "team/teamstate.h"
#include "web/update.h"

using nlohmann::json;

// The team action's status text: set to the busy text when teamAsync starts and to the done or
// error text on the GUI thread when the work ends.
std::string teamMsg;

namespace {
// True from a successful teamAsync until the GUI thread runs its finishing callback, so at most
// one team action runs at a time.
std::atomic<bool> actionRunning{false};

// Leaves the server did not confirm: the credentials of each, sent again by the team loop after a
// wait that doubles with every failure, up to half an hour.
constexpr std::chrono::seconds leaveWaitFirst{30}, leaveWaitMax{1800};
// The credentials are kept apart from the configuration, which no longer lists the team once it is
// left.
struct leaveJob {
  std::string teamId, memberId, token;
  std::chrono::seconds wait = leaveWaitFirst;
  steadyTime due{};
};
std::vector<leaveJob> leaves;  // under teamMu

// An empty string when dpapiProtect fails; the token is then stored empty.
std::string sealToken(const std::string& token) {
  auto sealed = dpapiProtect(token);
  return sealed ? base64(*sealed) : "";
}

// "leave" with these credentials; true when the server confirmed it, or no longer knows the member.
bool sendLeave(const leaveJob& j) {
  json req = {{"action", "leave"}, {"teamId", j.teamId}, {"memberId", j.memberId}, {"token", j.token}};
  teamReply r = teamCall(req);
  // "not-member" also ends the retries: the server already no longer counts the member.
  return r.ok() || (r.sent() && jsonText(r.body, "error") == "not-member");
}

// The team's name and a code of a reply: one line each.
std::string replyLine(const teamReply& r, const char* key) { return oneLine(fixUTF8(jsonText(r.body, key)), kTeamTextMax); }

// nullopt on success, else the error text: the transport's error when nothing was sent, the
// server's when it refused. Ids are cut to 128 bytes, the invite code to 64.
std::optional<std::string> enterTeam(const json& req, const std::string& displayName, bool create) {
  teamReply r = teamCall(req);
  if (!r.sent()) return r.error;
  if (!r.ok()) return r.errStr();
  saveTeam(cutUtf8(jsonText(r.body, "teamId"), 128), cutUtf8(jsonText(r.body, "memberId"), 128),
           jsonText(r.body, "token"), replyLine(r, "teamName"), displayName);
  if (create) {
    // Written after saveTeam has made the team active and reset the state; only a creator gets the
    // code and the owner flag here.
    std::lock_guard lk(teamMu);
    teamState.code = cutUtf8(jsonText(r.body, "code"), 64);
    teamState.owner = true;
  }
  return std::nullopt;
}

teamEnv realTeamEnv() {
  teamEnv e;
  e.create = teamCreate;
  e.join = teamJoin;
  e.leave = teamLeave;
  // Only the error part of teamAdmin's result is kept; the code is dropped.
  e.admin = [](const std::string& action, const std::string& target) { return teamAdmin(action, target).second; };
  e.switchTeam = switchTeam;
  e.sync = [] { teamSync(); };
  return e;
}
}  // namespace

teamEnv& teamServices() {
  // Built on the first call and returned by reference, so a member replaced there is what every
  // later caller gets.
  static teamEnv e = realTeamEnv();
  return e;
}

// Nothing without an active team; otherwise the active team's id, member id, sealed token and name
// overwrite the list entry with that id, or are appended when none has it.
void mergeActiveTeam(Config& c) {
  if (c.teamId.empty()) return;
  TeamEntry active{c.teamId, c.teamMemberId, c.teamTokenProtected, c.teamName};
  std::vector<TeamEntry>& list = c.teams.edit();
  auto it = std::find_if(list.begin(), list.end(), [&](const TeamEntry& t) { return t.id == c.teamId; });
  if (it == list.end())
    list.push_back(active);
  else
    *it = active;
}

std::vector<TeamEntry> myTeams(const Config& c) {
  // Works on a copy, so the stored configuration is not changed; the result lists the active team
  // even when c.teams lacked it.
  Config k = c;
  mergeActiveTeam(k);
  return *k.teams;
}

std::optional<std::string> teamCreate(const std::string& teamName, const std::string& displayName) {
  json req = {{"action", "create"}, {"teamName", teamName}, {"name", displayName}, {"look", lookJSON(myLook(getCfg()))}};
  return enterTeam(req, displayName, true);
}

std::optional<std::string> teamJoin(const std::string& code, const std::string& displayName) {
  json req = {{"action", "join"}, {"code", code}, {"name", displayName}, {"look", lookJSON(myLook(getCfg()))}};
  auto err = enterTeam(req, displayName, false);
  // Only a successful join announces itself with "hello"; creating sends nothing.
  if (!err) teamQueueEventTo("hello", "", "", "");
  return err;
}

std::optional<std::string> teamLeave() {
  Config c = getCfg();
  // Without membership nothing is sent; the active entry is dropped locally.
  if (!inTeam(c)) {
    removeActiveTeam();
    return std::nullopt;
  }
  // The credentials are copied before the request, so a retry uses this team's token even after
  // another team became active.
  leaveJob job{c.teamId, c.teamMemberId, teamToken()};
  bool confirmed = sendLeave(job);
  // The team left, even when another one was made active while the request ran.
  removeTeamOf(job.teamId, job.memberId);
  if (confirmed) return std::nullopt;
  // The first retry is due 30 s from now.
  job.due = steadyNow() + job.wait;
  {
    std::lock_guard lk(teamMu);
    leaves.push_back(job);
  }
  return L("Der Team-Server hat das Verlassen nicht bestätigt; Pemmi versucht es weiter.");
}

size_t pendingLeaves() {
  std::lock_guard lk(teamMu);
  return leaves.size();
}

// The list is taken out under teamMu and sent unlocked. A due job that fails waits twice as long:
// 30, 60, 120, 240, 480, 960 s, then 1800 s, as 1920 is capped. Jobs not yet due go back
// unchanged, in front of any added meanwhile.
void retryLeaves() {
  steadyTime now = steadyNow();
  std::vector<leaveJob> todo;
  {
    std::lock_guard lk(teamMu);
    todo.swap(leaves);
  }
  std::vector<leaveJob> again;
  for (auto& j : todo) {
    if (now < j.due) {
      again.push_back(j);
    } else if (!sendLeave(j)) {
      j.wait = std::min(j.wait * 2, leaveWaitMax);
      j.due = now + j.wait;
      again.push_back(j);
    }
  }
  std::lock_guard lk(teamMu);
  leaves.insert(leaves.begin(), again.begin(), again.end());
}

std::pair<std::string, std::optional<std::string>> teamAdmin(const std::string& action, const std::string& target) {
  // Taken before the request, so the check below can tell whether the active team changed while it
  // ran.
  uint64_t gen = teamGen();
  json req = {{"action", action}, {"target", target}};
  addCredentials(req);
  teamReply r = teamCall(req);
  if (!r.sent()) return {"", r.error};
  if (!r.ok()) return {"", r.errStr()};
  std::string code = cutUtf8(jsonText(r.body, "code"), 64);
  if (!code.empty()) {
    std::lock_guard lk(teamMu);
    // The code of the team the request was sent for, not of one made active meanwhile.
    if (teamState.gen == gen) teamState.code = code;
  }
  return {code, std::nullopt};
}

void saveTeam(const std::string& teamId, const std::string& memberId, const std::string& token,
              const std::string& teamName, const std::string& displayName) {
  // Sealed before updateCfg, outside the configuration step.
  std::string sealed = token.empty() ? "" : sealToken(token);
  updateCfg([&](Config* c) {
    // The first merge keeps the previously active team in the list; the second adds or updates the
    // new one.
    mergeActiveTeam(*c);
    c->teamId = teamId;
    c->teamMemberId = memberId;
    c->teamName = teamName;
    c->teamDisplayName = displayName;
    c->teamTokenProtected = sealed;
    mergeActiveTeam(*c);
  });
  resetTeamState();
}

void switchTeam(const std::string& id) {
  std::string name;
  bool found = false;
  // The lambda returns found; for an id not in the list, the function returns before the reset,
  // toast and repaint.
  updateCfgIf([&](Config* c) {
    mergeActiveTeam(*c);
    for (const auto& t : *c->teams)
      if (t.id == id) {
        c->teamId = t.id;
        c->teamMemberId = t.memberId;
        c->teamTokenProtected = t.tokenProtected;
        c->teamName = name = t.name;
        found = true;
        break;
      }
    return found;
  });
  if (!found) return;
  resetTeamState();
  updToast(std::string(L("Aktives Team:")) + " " + name, 0xAA96FF);
  sessionState.changed();
  windowCalls().repaint();
}

void cycleTeam(int step) {
  Config c = getCfg();
  mergeActiveTeam(c);
  const auto& list = *c.teams;
  int n = (int)list.size();
  // Nothing to cycle with fewer than two teams.
  if (n < 2) return;
  int i = 0;
  for (int k = 0; k < n; k++)
    if (list[k].id == c.teamId) {
      i = k;
      break;
    }
  // The sum is wrapped into range both ways: with 3 teams, the active one at index 0 and step -1,
  // ((0 - 1) % 3 + 3) % 3 gives 2, the last. When the active team is not found, i stays 0.
  switchTeam(list[((i + step) % n + n) % n].id);
}

namespace {
// Removes the active team's entry and makes the first remaining entry active; with none left, all
// active fields stay empty.
void dropActive(Config* c) {
  mergeActiveTeam(*c);
  std::vector<TeamEntry> keep;
  for (const auto& t : *c->teams)
    if (t.id != c->teamId) keep.push_back(t);
  c->teams = keep;
  c->teamId = c->teamMemberId = c->teamTokenProtected = c->teamName = "";
  if (!keep.empty()) {
    c->teamId = keep[0].id;
    c->teamMemberId = keep[0].memberId;
    c->teamTokenProtected = keep[0].tokenProtected;
    c->teamName = keep[0].name;
  }
}
}  // namespace

void removeActiveTeam() {
  updateCfg(dropActive);
  resetTeamState();
}

// Both the team id and the member id must match, so an entry for the same team under another
// member id stays. The result tells which was removed; only removing the active team resets the
// state.
teamRemoved removeTeamOf(const std::string& teamId, const std::string& memberId) {
  teamRemoved what = teamRemoved::none;
  updateCfgIf([&](Config* c) {
    auto same = [&](const TeamEntry& t) { return t.id == teamId && t.memberId == memberId; };
    if (c->teamId == teamId && c->teamMemberId == memberId) {
      dropActive(c);
      what = teamRemoved::active;
      return true;
    }
    if (std::none_of(c->teams->begin(), c->teams->end(), same)) return false;
    std::erase_if(c->teams.edit(), same);
    what = teamRemoved::listed;
    return true;
  });
  if (what == teamRemoved::active) resetTeamState();
  return what;
}

bool teamBusy() { return actionRunning.load(); }

bool teamAsync(const std::string& busy, teamWork work, const std::string& done) {
  bool expected = false;
  // A second call while an action runs returns false and starts nothing.
  if (!actionRunning.compare_exchange_strong(expected, true)) return false;
  teamMsg = busy;
  windowCalls().repaint();
  goSafe("teamAction", [work = std::move(work), done] {
    std::optional<std::string> err;
    std::exception_ptr thrown;
    try {
      if (work) err = work();
    } catch (const std::exception& e) {
      err = e.what();
      thrown = std::current_exception();
    } catch (...) {
      err = L("Unbekannter Fehler");
      thrown = std::current_exception();
    }
    // A throw ends like a failure: the busy text goes and the team change is still handled.
    std::string msg = err ? std::string(L("Fehler: ")) + *err : done;
    // actionRunning is cleared on the GUI thread together with teamMsg, so a new action cannot
    // start before the final text is set.
    onGUI([msg] {
      teamMsg = msg;
      actionRunning = false;
    });
    postEvent(msgTeamChanged);
    if (thrown) std::rethrow_exception(thrown);  // logged by the guard
  });
  return true;
}
