// The team state, the sync and the events between team mates. The state is guarded by teamMu and
// the events handed out by teamEventMu (always taken first); neither is held across a request.
#include <windows.h>

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "bridge/usage.h"
#include "play/achieve.h"
#include "play/items.h"
#include "play/play.h"
#include "mascot/pixeled.h"
#include "pet/interact.h"
#include "pet/stats.h"
#include "team/courier.h"
#include "team/team.h"
#include "team/prank.h"
#include "team/teamcmd.h"
#include "team/teamstate.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "web/update.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "kit/windows.h"

using nlohmann::json;

std::mutex teamEventMu;
teamStateT teamState;

namespace {

int64_t handledMax = 0;  // under teamEventMu
std::string lastSyncSig;  // under teamMu

constexpr uint32_t colTeam = 0xAA96FF;

// An event's own id: random, so two programs never send the same one.
std::string newEventID() { return randHex(12); }

std::string shareName(const Config& c) {
  return !c.teamDisplayName.empty() ? c.teamDisplayName : !c.mascotName.empty() ? c.mascotName : "Pemmi";
}

int64_t unixMs(Time t) {
  return t == Time{} ? 0 : std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Events of a team that is no longer active (a long poll that answers after a switch) are dropped.
int64_t processEventsOf(const std::vector<teamEvent>& events, int64_t since, uint64_t gen) {
  std::string me = cfgValue(&Config::teamMemberId);
  int64_t hi = since;
  {
    std::lock_guard ev(teamEventMu);
    {
      std::lock_guard lk(teamMu);
      if (teamState.gen != gen) return since;
    }
    for (const auto& e : events) {
      if (e.id > handledMax) {
        handledMax = e.id;
        if (e.memberId != me) admitTeamEvent(e, gen);
      }
      hi = std::max(hi, e.id);
    }
    std::lock_guard lk(teamMu);
    if (teamState.gen == gen) teamState.since = std::max(teamState.since, hi);
  }
  if (!events.empty()) sessionState.changed();
  return hi;
}

}  // namespace

std::string lastSentSig() {
  std::lock_guard lk(teamMu);
  return lastSyncSig;
}

uint64_t teamGen() {
  std::lock_guard lk(teamMu);
  return teamState.gen;
}

int64_t processEventsFor(const std::vector<teamEvent>& events, int64_t since, uint64_t gen) {
  return processEventsOf(events, since, gen);
}

bool inTeam(const Config& c) { return !c.teamId.empty() && !c.teamMemberId.empty() && !c.teamTokenProtected.empty(); }
bool inTeam() { return withCfg([](const Config& c) { return inTeam(c); }); }

void resetTeamState() {
  {
    std::lock_guard ev(teamEventMu);
    handledMax = 0;
  }
  {
    std::lock_guard lk(teamMu);
    uint64_t gen = teamState.gen + 1;
    int64_t serverNow = teamState.serverNow;
    teamState = teamStateT{};
    teamState.gen = gen;
    teamState.serverNow = serverNow;
  }
  clearTeamGoal();
  teamWake.send();
}

teamView teamViewCopy() {
  std::lock_guard lk(teamMu);
  teamView v;
  v.members = teamState.members;
  v.inviteCode = teamState.code;
  v.ownerId = teamState.ownerId;
  v.owner = teamState.owner;
  v.serverMs = teamState.serverNow;
  v.lastError = teamState.err;
  return v;
}

// =====================================================================================
// what the user shares
// =====================================================================================

teamLook myLook(const Config& c) {
  teamLook l;
  l.fur = c.fur;
  l.head = headItem(c);
  l.neck = wornIn("neck", c);
  l.back = wornIn("back", c);
  l.species = c.species;
  l.title = windowCalls().titleText(c);
  if (l.head == "custom") l.hat = normGrid(*c.pixelHat, 6, 15);
  if (c.pixelBodyOn) l.body = normGrid(*c.pixelBody, 12, 15);
  return l;
}

std::pair<std::string, std::string> myStatus() {
  Snapshot snap = sessionState.snapshot();
  Config c = getCfg();
  std::string status = "idle", project;
  for (const auto& s : snap.sessions) {
    if (s.Status == stPermission || s.Status == stInput || !snap.pending.empty()) return {"waiting", sessionName(c, s)};
    if (s.Status == stWorking || s.Status == stTool) {
      status = "working";
      project = sessionName(c, s);
    } else if (s.Status == stDone && status == "idle") {
      status = "done";
      project = sessionName(c, s);
    } else if (s.Status == stError && status == "idle") {
      status = "error";
      project = sessionName(c, s);
    }
  }
  return {status, project};
}

std::string mySyncSig(const Config& c) {
  std::string shared = c.teamShareStatus ? myStatus().first : "";
  return json::array({shareName(c), lookJSON(myLook(c)), shared, c.offline, c.teamHideUsage}).dump();
}

json syncState(const Config& c, const std::pair<std::string, std::string>& status) {
  json s = {{"name", shareName(c)}, {"look", lookJSON(myLook(c))}};
  s["status"] = c.offline ? "offline" : (c.teamShareStatus && !c.claudeOff) ? status.first : "";
  s["project"] = c.teamShareProject && !c.claudeOff ? status.second : "";
  if (c.teamShareAchievements) {
    s["score"] = score(c);
    s["ach"] = achCount(c);
    s["stats"] = {{"pets", c.pets}, {"throws", c.throws}, {"feeds", c.totalFed}, {"dances", c.dances},
                  {"done", c.totalDone}};
  }
  auto [five, week, have] = getUsage();
  s["u5"] = -1;
  s["u7"] = -1;
  if (have && !c.teamHideUsage && !c.claudeOff) {
    if (five.Present) {
      s["u5"] = five.Util;
      s["r5"] = unixMs(five.Resets);
    }
    if (week.Present) {
      s["u7"] = week.Util;
      s["r7"] = unixMs(week.Resets);
    }
  }
  return s;
}

// =====================================================================================
// the sync
// =====================================================================================

namespace {

// One sync round; true when its reply was cut at the cap, so that the rest is still to come.
bool syncRound() {
  Config c = getCfg();
  if (!inTeam(c)) return false;
  auto status = myStatus();
  std::string sig = mySyncSig(c);
  std::vector<outEvent> taken;
  int64_t since;
  uint64_t gen, number;
  {
    std::lock_guard lk(teamMu);
    taken.swap(teamState.outbox);
    since = teamState.since;
    gen = teamState.gen;
    lastSyncSig = sig;
    number = ++teamState.syncs;
  }
  json state = syncState(c, status);
  json events = nullptr;
  if (!taken.empty()) {
    events = json::array();
    for (const auto& e : taken) events.push_back(eventJSON(e));
  }
  json req = {{"action", "sync"}, {"state", state}, {"stats", state.contains("stats") ? state["stats"] : json()},
              {"events", events}, {"since", since}};
  addCredentials(req);
  teamReply r = teamCall(req);

  // Taken events go back in front of those queued meanwhile, unless the team changed.
  auto putBack = [&](const std::string& err) {
    std::lock_guard lk(teamMu);
    if (teamState.gen != gen) return false;
    teamState.err = err;
    teamState.outbox.insert(teamState.outbox.begin(), taken.begin(), taken.end());
    return false;
  };
  if (!r.sent()) return putBack("Team-Server nicht erreichbar");
  if (!r.ok()) {
    std::string err = jsonText(r.body, "error");
    if (err == "not-member") {
      // Only the team this sync was sent for goes, also when another one is active by now.
      teamRemoved gone = removeTeamOf(c.teamId, c.teamMemberId);
      if (gone == teamRemoved::none) return false;
      updToast(L("Du bist nicht mehr im Team „") + c.teamName + "“.", 0x5CCDF7);
      if (gone == teamRemoved::listed) return false;
      std::lock_guard lk(teamMu);
      teamState.err = err;
      return false;
    }
    // A refusal is no proof the events were stored: they wait for the next sync.
    return putBack(r.errStr());
  }

  std::vector<teamEvent> got = eventsFrom(r.body.value("events", json()));
  if (r.cut) {
    // Only the events are surely whole; the rest comes with the next round.
    processEventsOf(got, -1, gen);
    return true;
  }
  json memberList = r.body.value("members", json());
  std::vector<teamMember> members = membersFrom(memberList);
  std::unordered_set<std::string> memberIds = memberIdsFrom(memberList);
  std::string ownerId = cutUtf8(jsonText(r.body, "owner"), 128);
  auto [board, boardKnown] = parseBoard(r.body);
  {
    std::lock_guard lk(teamMu);
    if (teamState.gen != gen) return false;
    teamState.members = std::move(members);
    teamState.memberIds = memberIds;
    teamState.serverNow = jsonInt(r.body, "now");
    teamState.err.clear();
    teamState.code = cutUtf8(jsonText(r.body, "code"), 64);
    teamState.ownerId = ownerId;
    teamState.owner = !ownerId.empty() && ownerId == c.teamMemberId;
    teamState.since = std::max(teamState.since, jsonInt(r.body, "lastEventId"));
    teamState.board = std::move(board);
    teamState.boardKnown = boardKnown;
  }
  std::string name = oneLine(fixUTF8(jsonText(r.body, "teamName")), kTeamTextMax);
  // A renamed team is saved once; a server that renames it on every sync gets one save a minute.
  static std::mutex nameMu;
  static steadyStamp nameSaved;
  static std::string nameTeam;
  std::unique_lock nameLk(nameMu);
  if (!name.empty() && (nameTeam != c.teamId || longerAgo(nameSaved, steadyNow(), std::chrono::seconds(60))) &&
      updateCfgIf([&](Config* k) {
        if (k->teamId != c.teamId || k->teamName == name) return false;
        k->teamName = name;
        return true;
      }))
    nameSaved = steadyNow(), nameTeam = c.teamId;
  nameLk.unlock();
  releaseHeldEvents(number, gen, memberIds);
  processEventsOf(got, -1, gen);
  sessionState.changed();
  if (settingsHwnd) postEvent(msgTeamSynced);
  return false;
}

// Rounds of one sync at most: each cut reply brings up to 2 MiB of events, and the members,
// board and the rest come only with a whole one.
constexpr int kSyncRounds = 5;

}  // namespace

void teamSync() {
  for (int round = 0; round < kSyncRounds; round++)
    if (!syncRound()) break;
}

// =====================================================================================
// events
// =====================================================================================

void teamQueueEventSlow(const std::string& type, const std::string& text, const std::string& project,
                        const std::string& target) {
  queueOut(outEvent{type, text, project, target, newEventID()});
}

void queueOut(const outEvent& e, std::optional<uint64_t> gen) {
  {
    std::lock_guard lk(teamMu);
    // An emit that failed after a change of the active team is not the new team's event.
    if (gen && *gen != teamState.gen) return;
    if (teamState.outbox.size() < kTeamOutboxMax) teamState.outbox.push_back(e);
  }
  teamWake.send();
}

bool teamEmit(const outEvent& e) {
  json req = {{"action", "emit"}, {"event", eventJSON(e)}};
  addCredentials(req);
  return teamCall(req).ok();
}

void teamQueueEventTo(const std::string& type, const std::string& text, const std::string& project,
                      const std::string& target) {
  if (!inTeam()) return;
  outEvent e{type, text, project, target, newEventID()};
  if (type == "throw" || type == "prank") {
    // The same event id goes with the next sync, so a server that stored the emit after all
    // does not relay it twice.
    goSafe("emit", [e, gen = teamGen()] {
      if (!teamEmit(e)) queueOut(e, gen);
    });
    return;
  }
  queueOut(e);
}

int64_t processEvents(const std::vector<teamEvent>& events, int64_t since) {
  return processEventsOf(events, since, teamGen());
}

void handleTeamEvent(const teamEvent& e) {
  if (e.type == "hello") {
    updToast(e.name + L(" ist dem Team beigetreten. Hallo!"), colTeam);
    if (cfgValue(&Config::teamVisits)) {
      visit v;
      v.name = e.name;
      v.text = L("Hallo, ich bin ") + e.name + "!";
      v.look = e.look;
      v.ownerID = e.memberId;
      queueVisit(std::move(v));
    }
  } else if (e.type == "achievement") {
    updToast(e.name + L(" hat den Erfolg „") + oneLine(e.text, kTeamTextMax) + L("“ geschafft!"), 0x50D2FA);
  } else if (e.type == "throw") {
    receiveThrow(e);
  } else if (e.type == "prank" && e.text.rfind("cmd:", 0) == 0) {
    if (e.target == cfgValue(&Config::teamMemberId)) queuePetCmd(e.memberId, e.name, e.text);
  } else if (e.type == "prank" && e.text == "blackscreen") {
    std::string me = cfgValue(&Config::teamMemberId);
    if (!me.empty() && e.target == me) onPrankEvent(e.memberId, e.name, e.look);
  }
  // "done" and unknown types have no reaction.
}

std::pair<std::vector<teamMember>, int64_t> teamSnapshot() {
  std::string me = cfgValue(&Config::teamMemberId);
  std::lock_guard lk(teamMu);
  std::vector<teamMember> mates;
  for (const auto& m : teamState.members)
    if (m.id != me) mates.push_back(m);
  return {mates, teamState.serverNow};
}

std::vector<teamMember> teamMembersCopy() {
  std::lock_guard lk(teamMu);
  return teamState.members;
}

std::vector<teamMember> onlineOthers() {
  auto [mates, now] = teamSnapshot();
  std::vector<teamMember> out;
  for (auto& m : mates)
    if (m.status != "offline" && now - m.lastSeen < 120000) out.push_back(std::move(m));
  return out;
}

std::vector<outEvent> teamOutboxCopy() {
  std::lock_guard lk(teamMu);
  return teamState.outbox;
}

int64_t teamSinceNow() {
  std::lock_guard lk(teamMu);
  return teamState.since;
}

std::optional<memberUse> memberUsageAt(const teamMember& m, const Config& c, int64_t nowMs) {
  if ((m.u5 < 0 && m.u7 < 0) || c.claudeOff) return std::nullopt;
  memberUse u{m.u5, m.u7};
  if (m.r5 > 0 && m.r5 < nowMs) u.u5 = 0;
  if (m.r7 > 0 && m.r7 < nowMs) u.u7 = 0;
  return u;
}

std::optional<memberShare> memberUsage(const teamMember& m, const Config& c) {
  int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
  auto u = memberUsageAt(m, c, now);
  if (!u) return std::nullopt;
  return memberShare{int(std::lround(u->u5)), int(std::lround(u->u7))};
}
