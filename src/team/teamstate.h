// The team client's state, shared by the files of the team client only (others read copies
// through team.h).
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/clock.h"
#include "team/team.h"
#include "team/teamboard.h"

// Events of senders the member list does not name (yet): each waits for the first sync started
// after it came, which hands it out when its member list names the sender and drops it otherwise.
// At most maxHeld wait, each cut to a few KiB when it was read; a newer one pushes out the oldest.
struct heldEvents {
  static constexpr size_t maxHeld = 100;
  struct one {
    teamEvent e;
    uint64_t after = 0;  // the syncs started when it came
  };
  std::deque<one> q;
  size_t dropped = 0;  // pushed out since the last report
  void hold(const teamEvent& e, uint64_t syncsStarted);
  // The events that the sync numbered n decides, oldest first; the others stay.
  std::vector<teamEvent> decide(uint64_t n);
};

// Guarded by teamMu.
struct teamStateT {
  // The roster: the first kTeamMembersMax members of the last sync reply, the user included, in
  // its order. The gate asks memberIds, which holds the ids of the whole list.
  std::vector<teamMember> members;
  std::unordered_set<std::string> memberIds;
  std::vector<outEvent> outbox;     // waiting for the next sync
  int64_t since = -1;               // highest event id known
  std::string code, err, ownerId;
  bool owner = false;
  int64_t serverNow = 0;            // the server's clock of the last good sync, Unix ms
  steadyStamp lastPushOK;           // the long poll's last good answer
  uint64_t gen = 0;                 // counts changes of the active team
  std::vector<boardEntry> board;    // the last good sync's leaderboard
  bool boardKnown = false;
  uint64_t syncs = 0;               // syncs started, the current one's number
  heldEvents held;
};
extern teamStateT teamState;

// The active team's number of changes: an answer for an older one is dropped.
uint64_t teamGen();
int64_t processEventsFor(const std::vector<teamEvent>& events, int64_t since, uint64_t gen);
// The signature of the state the last sync sent.
std::string lastSentSig();
// Under teamEventMu: hands e to handleTeamEvent when the member list names its sender, else holds
// it (the team loop is woken when none waited). Nothing once the active team is no longer gen's.
void admitTeamEvent(const teamEvent& e, uint64_t gen);
// After the sync numbered n of gen took its member list, whose ids are ids: the held events it
// decides are handed out when ids names their sender, else dropped with a log line. That sync's own
// list decides, not the state's, which an older sync finishing meanwhile may have set back.
// Takes teamEventMu.
void releaseHeldEvents(uint64_t n, uint64_t gen, const std::unordered_set<std::string>& ids);
// Whether events wait for a sync that names their senders.
bool teamEventsHeld();
// Appends to the outbox while it has room (and the active team is still the one of gen); wakes
// the team loop.
void queueOut(const outEvent& e, std::optional<uint64_t> gen = std::nullopt);

// A mate's usage shares as the roster shows them: a window reset since counts 0.
struct memberUse {
  double u5 = -1, u7 = -1;
};
std::optional<memberUse> memberUsageAt(const teamMember& m, const Config& c, int64_t nowMs);
