// The play state: the game service client, counters and their sync task, the game catalogue
// and rewards.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/clock.h"

struct Config;
struct painter;
struct wakeSignal;

// ---- waits (tests replace them; the clock is base/clock.h's wall clock) ----

using playTime = wallTime;
// How the play tasks (sync, celebrations) wait: for d, or until sig (when given) is sent; true
// when woken by sig.
using playWaitFn = std::function<bool(std::chrono::milliseconds d, wakeSignal* sig)>;
void setPlayWait(playWaitFn fn);
bool playWait(std::chrono::milliseconds d, wakeSignal* sig);

// ---- the client ----

struct playReward {
  std::string kind;  // "item", "coins", "level", "quest", "streak" or another
  int64_t n = 0;
  std::string id, text;
  bool operator==(const playReward&) const = default;
};

// A play state as the service sends it: the typed fields checked, everything kept as JSON.
struct playState {
  int64_t level = 0;
  std::vector<std::string> owned;
  std::vector<playReward> rewards;
  nlohmann::json raw;  // the whole object
};

// Base address of the maker's web service (ORVISK_WEB_SERVICE overrides it).
std::string playServiceBase();
// n secure random bytes as 2n lowercase hex characters; "" when the source fails.
std::string randHex(int n);
// The stored identity cannot be used here (its sealed secret does not open for this Windows user,
// or its id has the wrong type): it is kept as stored, and the game stays off until it opens.
bool playIdentityLocked(const Config& c);
// Raised whenever the play identity is replaced (sign-in, sign-out); replies for an older one are dropped.
extern std::atomic<uint64_t> playIdentityGen;
// Makes sure a well-formed play identity exists (a new one restarts playSeq; the outbox's counts
// go back to the pending ones). Never while the stored identity is locked.
void ensureAccount();

struct playReply {
  std::string body;
  int status = 0;     // 0 with error set
  std::string error;  // transport failure, "no account"
};
// One operation: POST <service>/api/play?op=<op> with the base fields and fields. Blocks up to 20 s.
playReply playPost(const std::string& op, const nlohmann::json& fields);
// The state of a reply (under "state", or the body itself with a positive level) and its error.
std::pair<std::optional<playState>, std::string> parseStateResp(const std::string& body);
// Checks a JSON object as a play state; none when a field has the wrong type.
std::optional<playState> decodePlayState(const nlohmann::json& j);
// Stores the state without its rewards and queues the rewards for celebration.
void takeState(std::optional<playState> st);
// The reply's error cut to one line of 90 characters, or fallback.
std::string playErrText(const std::string& body, const std::string& fallback);
void refreshOwned(const Config& c);
bool ownedSigned(const std::string& id);
bool ownedSignedC(const std::string& id, const Config& c);
// Level of the play state, at least 1.
int playLevel();
// The game is on: gameOff not set and the catalogue's switch on (on while no catalogue is loaded).
bool gameOn(const Config& c);

// ---- rewards ----

// Bounds of the celebrations: rewards taken from one reply, queued in memory, kept at exit (one
// celebration takes 3.5 s, so 100 are six minutes of them).
inline constexpr size_t kRewardsPerReply = 50;
inline constexpr size_t kRewardsQueued = 100;
inline constexpr size_t kRewardsKept = 50;
// Queues rewards for the celebration task; beyond kRewardsQueued the newest are dropped.
void celebrate(const std::vector<playReward>& rewards);
// Takes every queued reward out (tests, shutdown).
std::vector<playReward> takeQueuedRewards();
// Takes the next queued reward out; none when the queue is empty.
std::optional<playReward> nextQueuedReward();
// Celebrates the next queued reward on the GUI thread.
void onCelebrate();

// ---- counters and sync ----

// Counts one play event of that kind for the next sync ("claude" per finished session).
void playCount(const std::string& key);
void playCountN(const std::string& key, int64_t n);
void playCountMax(const std::string& key, int64_t value);
bool playSyncDue();
// The settings window shows the hub and is in front (kept every tick by the secrets upkeep).
extern std::atomic<bool> hubForeground;
// One sync attempt.
void playSync();
// The task "play". Never returns.
void playSyncLoop();
// The task's start (identity, cached catalogue, first sync) and one turn of its loop.
void playLoopStart();
void playLoopTurn();
// Starts the tasks "playsync", "catalog" and "teamgoal".
void syncNow();
void buyItem(const std::string& id, const std::string& name);
void claimReward(const std::string& what);
// Whether a purchase or claim is still under way; its outcome is reported before it stops counting.
bool buyOrClaimRunning();
// Whether the claim of that reward is still under way.
bool claimRunning(const std::string& what);

// ---- what the sync asks of the floors above ----

// What the sync sends that the game's item tables know, and the team goal a manual sync fetches.
// wirePlayHooks (app/playwire.h) fills them at start-up; until then the sync sends no older items
// and nothing worn but what the configuration names.
struct playHooks {
  // Items the older lock rules give, sorted (sent once, when they move to the service).
  std::function<std::vector<std::string>(const Config&)> ownedLocal = [](const Config&) {
    return std::vector<std::string>();
  };
  // Key of the item worn in "head", "neck", "face" or "back"; "" when none.
  std::function<std::string(const std::string& slot, const Config&)> worn = [](const std::string&, const Config&) {
    return std::string();
  };
  std::function<void()> fetchTeamGoal = [] {};
};
playHooks& playCalls();

// ---- what the client reports ----

// The end of a purchase or claim (or its refusal while the same one still runs).
struct playOutcome {
  std::string op;    // "buy" or "claim"
  std::string text;  // what to tell the user
  enum kind { done, busy, failed } result = failed;
  std::string what;  // the item bought or the reward claimed ("advent:5")
};
// Where the client's results go. The client only reports; the GUI side (showPlayReports) shows
// them. Called on the client's own threads; an empty one reports nowhere (tests).
struct playReporter {
  std::function<void()> statusChanged;  // the sync status or the catalogue changed
  std::function<void()> stateTaken;     // a new game state was stored
  std::function<void(const playOutcome&)> opDone;
};
playReporter& playReports();
// The text of the last failed sync, "" after a success.
std::string syncStatusText();
// Forgets the sync status and the last count (tests).
void resetPlaySync();
// Forgets when the last sync was tried, so the loop's next pass finds one due (a new identity).
void playSyncSoon();

// ---- the game catalogue ----

struct catItem {
  std::string id, slot, name, desc, rarity, season, set, anim, hint;
  int64_t price = 0;  // coins; 0 when not sold for coins
  bool isNew = false, secret = false;
  nlohmann::json raw;
};
struct catalog {
  bool game = false;
  std::vector<catItem> items;
  nlohmann::json raw;  // seasons, advent and the hub's parameters
};
std::string catalogPath();
bool setCatalog(const std::string& bytes);
void loadCatalogCache();
void fetchCatalog();
std::shared_ptr<const catalog> getCatalog();
std::optional<catItem> catItemByID(const std::string& id);
// Forgets the catalogue and the last attempt (tests).
void resetCatalog();
