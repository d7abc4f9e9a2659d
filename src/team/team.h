// The team client: the server's address, and the entry points of status sharing, sync and the
// push channel. Team play is not built: nothing is sent or received, no team is ever joined, and
// the Team page's operations answer that team play is missing.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// How a team mate's mascot looks (keys "fur", "head", "neck", "back", "ph", "pb", "sp", "ti").
struct teamLook {
  std::string fur, head, neck, back;
  std::vector<std::string> hat;   // drawn hat, 6 rows of 15; empty when none
  std::vector<std::string> body;  // drawn body, 12 rows of 15; empty when none
  std::string species, title;
};

struct mascotLook;
// A team mate's mascot look: fur, species, the hat grid of the head item "custom" and the drawn
// body. GUI thread.
mascotLook mateLook(const teamLook& look);

// Lock of the team state and of the queues of visits, planes, pranks and pet commands.
extern std::mutex teamMu;

// Base address of the team server: the setting teamServer without trailing slashes, else the
// built-in address (ORVISK_TEAM_SERVER overrides it for tests).
std::string teamServer();

// Queues a team event ("done", ...) for the next sync; "throw" and "prank" are sent at once.
// Nothing when the user is in no team.
void teamQueueEventTo(const std::string& type, const std::string& text, const std::string& project,
                      const std::string& target);
// The team client's sync and push channel. Not built: both return at once.
void teamLoop();
void teamPushLoop();
// Sends the own status and takes in the team's state.
void teamSync();
// Fetches the weekly team goal (the task "teamgoal").
void fetchTeamGoal();

// ---- what the settings window's Team page and team forms use ----

// One member of the active team as the last sync saw it.
struct teamMember {
  std::string id, name;
  std::string status;       // "offline", "working", "waiting", "error", ...
  std::string project;      // folder name shared with "done"; may be empty
  int64_t lastSeen = 0;     // server time, ms
  int64_t score = 0, ach = 0;
  teamLook look;
};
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

// True when a team id, a member id and a member token are stored and the team client can use
// them. The team client is not part of this build: no team is shown.
bool inTeam();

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
// A member's status as the Team page words and colours it (COLORREF).
std::string teamStatusText(const teamMember& m);
uint32_t teamStatusColor(const teamMember& m);

// The team operations; tests replace single entries. Each returns the error's text, or nothing.
struct teamEnv {
  std::function<std::optional<std::string>(const std::string& team, const std::string& user)> create;
  std::function<std::optional<std::string>(const std::string& code, const std::string& user)> join;
  std::function<void()> leave;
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

// Puts the text on the clipboard as Unicode text, owned by the message window; nothing when the
// clipboard cannot be opened.
void setClipboard(const std::string& text);
