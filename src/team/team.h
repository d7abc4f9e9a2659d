// The team client: the server's protocol, membership in one or several teams, the sync and the
// events between team mates, the two loops that keep them current, and the roster's status rules.
// Visits, throws, pranks, pet commands and the courier have headers of their own (teamwin.h,
// teamthrow.h, prank.h, teamcmd.h, courier.h).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "mascot/matelook.h"

struct Config;
struct wakeSignal;

// One member of the active team as the last sync saw it.
struct teamMember {
  std::string id, name;
  std::string status;       // "offline", "working", "waiting", "error", ...
  std::string project;      // folder name shared with "done"; may be empty
  int64_t lastSeen = 0;     // server time, ms
  int64_t score = 0, ach = 0;
  teamLook look;
  bool owner = false;
  double u5 = -1, u7 = -1;  // usage shares in percent; negative when not shared
  int64_t r5 = 0, r7 = 0;   // their reset times, Unix ms; 0 when unknown
};

// Lock of the team state and of the queues of visits, planes, pranks and pet commands.
extern std::mutex teamMu;

// ---- protocol (the one endpoint "/api/team") ----

// An event as the program sends it ("events" of a sync, "event" of an emit). eid is the program's
// own id of the event, so that a server that stored an emit whose answer was lost can tell the
// same event sent again with the next sync apart from a new one.
struct outEvent {
  std::string type, text, project, target, eid;
  bool operator==(const outEvent&) const = default;
};
// An event of the team as the server hands it out.
struct teamEvent {
  int64_t id = 0;
  std::string memberId, name;
  teamLook look;
  std::string type, text, project, target;
};

// Bounds on what team mates send: a name, status or project is one line of at most this many
// characters; longer lists are cut.
inline constexpr int kTeamTextMax = 60;
// The roster shows this many members; the gate hears the ids of all of them, up to the second
// bound, which only a hostile reply reaches.
inline constexpr size_t kTeamMembersMax = 100;
inline constexpr size_t kTeamMemberIdsMax = 10000;
inline constexpr size_t kTeamEventsMax = 200;
inline constexpr size_t kTeamOutboxMax = 10;
inline constexpr size_t kTeamReplyMax = size_t(2) << 20;
// A text inside a reply is cut to this many bytes while it is read.
inline constexpr size_t kTeamReplyTextMax = 4096;

nlohmann::json lookJSON(const teamLook& l);
// A look from outside: only its known keys, item keys of a plain form, the drawn hat and body
// brought to 6 x 15 and 12 x 15.
teamLook lookFrom(const nlohmann::json& j);
teamMember memberFrom(const nlohmann::json& j);
teamEvent eventFrom(const nlohmann::json& j);
// The members or events of a reply list, at most max of them; a list of another type is empty.
std::vector<teamMember> membersFrom(const nlohmann::json& list);
std::vector<teamEvent> eventsFrom(const nlohmann::json& list);
// The ids of a reply's member list, of its first kTeamMemberIdsMax members.
std::unordered_set<std::string> memberIdsFrom(const nlohmann::json& list);
nlohmann::json eventJSON(const outEvent& e);
// A reply body cut at the cap, read as far as it goes (see teamReply::cut); discarded when not
// one whole event came and no event's id either.
nlohmann::json teamReplyCut(std::string_view body);

// One action's answer: the decoded object, or the transport's or decoder's message in error.
struct teamReply {
  nlohmann::json body = nlohmann::json::object();
  std::string error;
  // The reply ran past kTeamReplyMax: body holds the members that arrived whole and, of "events",
  // the whole events; "seq" is the last of them, so the next poll goes on from there.
  bool cut = false;
  bool sent() const { return error.empty(); }
  // "ok" true; a missing or non-boolean "ok" is a refusal, unless the cut took it.
  bool ok() const;
  // The refusal's message: the server's "error", "Unbekannter Fehler" when empty.
  std::string errStr() const;
};
// The member token of the active team, unsealed; "" when missing or not readable.
std::string teamToken();
// The credentials "teamId", "memberId" and "token" of the active team, added to req.
void addCredentials(nlohmann::json& req);
// Why the base address may not carry a member token ("" when it may): plain http is refused
// unless it goes to this computer.
std::string teamServerRefusal(const std::string& base);
// Sends one action (POST base + "/api/team", 15 s; the long poll's "wait" 35 s). Background tasks only.
teamReply teamCall(const nlohmann::json& req, int timeoutMs = 15000);

// ---- membership and the team state ----

// Lock of the events handed out (teamHandledMax); taken before teamMu when both are needed.
extern std::mutex teamEventMu;

// True when a team id, a member id and a member token are stored.
bool inTeam();
bool inTeam(const Config& c);
// Each returns the error's message, or nothing. The "teamAction" task runs them.
std::optional<std::string> teamCreate(const std::string& teamName, const std::string& displayName);
std::optional<std::string> teamJoin(const std::string& code, const std::string& displayName);
// Leaves the active team. A leave the server did not confirm still leaves here, says so, and is
// sent again by the team loop until the server confirms it.
std::optional<std::string> teamLeave();
// "kick" with a member id or "newcode": the answer's code and the error.
std::pair<std::string, std::optional<std::string>> teamAdmin(const std::string& action, const std::string& target);
// Stores a team as the active one (the former one stays in the list) and resets the team state.
void saveTeam(const std::string& teamId, const std::string& memberId, const std::string& token,
              const std::string& teamName, const std::string& displayName);
// Brings c.teams up to date with c's active team.
void mergeActiveTeam(Config& c);
// Empties the team state and wakes the team loop (every change of the active team).
void resetTeamState();
// Makes the team with that id active; toast. Nothing for an unknown id.
void switchTeam(const std::string& id);
// The next (+1) or previous (-1) team of the list; nothing with fewer than two.
void cycleTeam(int step);
// Drops the active team; the first remaining one becomes active.
void removeActiveTeam();
// Drops the team of these credentials, as an answer sent for them finds it: the active team (as
// removeActiveTeam), a team of the list only (another was made active meanwhile), or none (rejoined
// under another member id, or gone already).
enum class teamRemoved { none, listed, active };
teamRemoved removeTeamOf(const std::string& teamId, const std::string& memberId);
// Leaves the server did not confirm yet, sent again by the team loop: the first 30 s after the
// leave, then after a wait that doubles with each failure up to 30 minutes.
size_t pendingLeaves();
void retryLeaves();

// ---- sync and events ----

// The own look, status ("idle", "working", ...) with its project, and the sync's signature.
teamLook myLook(const Config& c);
std::pair<std::string, std::string> myStatus();
std::string mySyncSig(const Config& c);
// The "state" object of a sync (also "stats": null when achievements are not shared).
nlohmann::json syncState(const Config& c, const std::pair<std::string, std::string>& status);

// Queues a team event ("done", ...) for the next sync; "throw" and "prank" are sent at once.
// Nothing when the user is in no team.
void teamQueueEventTo(const std::string& type, const std::string& text, const std::string& project,
                      const std::string& target);
// Queues for the next sync while fewer than 10 wait; wakes the team loop.
void teamQueueEventSlow(const std::string& type, const std::string& text, const std::string& project,
                        const std::string& target);
// Sends one event at once; true when the server took it.
bool teamEmit(const outEvent& e);
// One full sync: the own state and the outbox out, members, code, owner and events in.
void teamSync();
// Hands each event newer than any handed before to handleTeamEvent (the own ones excepted);
// returns the highest id seen, at least since.
int64_t processEvents(const std::vector<teamEvent>& events, int64_t since);
void handleTeamEvent(const teamEvent& e);
// Copies: the mates (the user left out) and the server's time of the last sync; all members.
std::pair<std::vector<teamMember>, int64_t> teamSnapshot();
std::vector<teamMember> teamMembersCopy();
std::vector<teamMember> onlineOthers();
std::vector<outEvent> teamOutboxCopy();
int64_t teamSinceNow();

// ---- the loops ----

// The tasks "team" and "teampush": they run until teamStopLoops.
void teamLoop();
void teamPushLoop();
// Ends both loops promptly: waits end at once and a long poll in flight is abandoned.
void teamStopLoops();
// Allows the loops to run again after teamStopLoops (tests).
void teamRestartLoops();
// The wait between two passes of the team loop.
std::chrono::milliseconds teamPollWait(const Config& c);
// The long poll works: it answered within the last 45 s.
bool pushActive();
// The next back-off of the push loop after a failure: 2, 4, 8, 16, 32, 32, ... s.
std::chrono::seconds pushBackoffNext(std::chrono::seconds b);
// One "poll": (seq, events, ok).
struct pollResult {
  int64_t seq = 0;
  std::vector<teamEvent> events;
  bool ok = false;
};
pollResult teamPoll(int64_t since);
// The loops' waits, replaceable by tests: d or until sig (when given) is sent; true when woken.
using teamWaitFn = std::function<bool(std::chrono::milliseconds d, wakeSignal* sig)>;
void setTeamWait(teamWaitFn fn);

// The team's weekly goal as the game service sends it.
struct teamGoalT {
  int64_t goal = 0, have = 0;
  nlohmann::json reward;  // coins, a text, or {"coins", "item"}
  bool done = false;
  std::string text;
};
struct playState;
// A reply of the op "team": the goal ("team" before the top level) and the play state it carried;
// none when it does not decode.
std::optional<teamGoalT> parseTeamGoal(const std::string& body, std::optional<playState>* state);
// Fetches the weekly team goal (the task "teamgoal"), at most every 120 s and only in a team.
void fetchTeamGoal();
// After a change of team: the next fetch need not wait, and another team's goal is no longer
// shown (after leaving the last team the last goal stays).
void clearTeamGoal();
// The last goal with a positive target, if any.
std::optional<teamGoalT> teamGoal();
// The reward as shown: "150 🪙", the text, or coins and item joined by " + ".
std::string teamRewardText(const nlohmann::json& reward);
struct pagePainter;
// The hub's card "Team-Ziel der Woche"; nothing without a goal.
void teamGoalCard(pagePainter& p);

// ---- what the settings window's Team page and team forms use ----
// The team state the page draws, copied under teamMu once per paint.
struct teamView {
  std::vector<teamMember> members;
  std::string inviteCode;  // known to the owner; may be empty
  std::string ownerId;
  bool owner = false;      // this user owns the team
  int64_t serverMs = 0;    // the server's time of the last sync
  std::string lastError;   // of the team client
};
teamView teamViewCopy();

struct Config;
struct TeamEntry;
// The user's teams: the stored list with the active team merged in.
std::vector<TeamEntry> myTeams(const Config& c);
// A member's share of its usage limits in whole percent, as the Team page shows it.
struct memberShare {
  int fiveHour = 0, week = 0;
};
// What the member shares of its usage (a share whose reset has passed counts 0); nothing while
// the Claude features are off or when it shares none.
std::optional<memberShare> memberUsage(const teamMember& m, const Config& c);
// A member's status as the roster and the Team page word and colour it (COLORREF), by the server's
// time now (Unix ms) of the last sync.
std::string teamStatusText(int64_t now, const teamMember& m);
uint32_t teamStatusColor(int64_t now, const teamMember& m);

// The team operations; tests replace single entries. Each returns the error's text, or nothing.
struct teamEnv {
  std::function<std::optional<std::string>(const std::string& team, const std::string& user)> create;
  std::function<std::optional<std::string>(const std::string& code, const std::string& user)> join;
  std::function<std::optional<std::string>()> leave;
  std::function<std::optional<std::string>(const std::string& action, const std::string& target)> admin;
  std::function<void(const std::string& id)> switchTeam;
  std::function<void()> sync;
};
teamEnv& teamServices();

// The Team page's status line. GUI thread.
extern std::string teamMsg;
using teamWork = std::function<std::optional<std::string>()>;
// Runs one team action at a time in the task "teamAction": teamMsg shows busy at once, then done or
// "Fehler: " and the error; the team change is handled on the GUI thread. False (nothing started)
// while another action runs. GUI thread.
bool teamAsync(const std::string& busy, teamWork work, const std::string& done);
// Whether a team action runs.
bool teamBusy();
