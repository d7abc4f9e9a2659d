// The team client's state, shared by the files of the team client only (others read copies
// through team.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "team/team.h"
#include "team/teamboard.h"

// Guarded by teamMu.
struct teamStateT {
  std::vector<teamMember> members;  // the user included, in the order of the last sync reply
  std::vector<outEvent> outbox;     // waiting for the next sync
  int64_t since = -1;               // highest event id known
  std::string code, err, ownerId;
  bool owner = false;
  int64_t serverNow = 0;            // the server's clock of the last good sync, Unix ms
  steadyStamp lastPushOK;           // the long poll's last good answer
  uint64_t gen = 0;                 // counts changes of the active team
  std::vector<boardEntry> board;    // the last good sync's leaderboard
  bool boardKnown = false;
};
extern teamStateT teamState;

// The active team's number of changes: an answer for an older one is dropped.
uint64_t teamGen();
int64_t processEventsFor(const std::vector<teamEvent>& events, int64_t since, uint64_t gen);
// The signature of the state the last sync sent.
std::string lastSentSig();
// Appends to the outbox while it has room (and the active team is still the one of gen); wakes
// the team loop.
void queueOut(const outEvent& e, std::optional<uint64_t> gen = std::nullopt);

// A mate's usage shares as the roster shows them: a window reset since counts 0.
struct memberUse {
  double u5 = -1, u7 = -1;
};
std::optional<memberUse> memberUsageAt(const teamMember& m, const Config& c, int64_t nowMs);
