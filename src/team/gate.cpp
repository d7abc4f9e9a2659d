// Events only of the team's members: a server can name any sender id, so an event whose sender the
// member list does not name waits for the next sync (the team loop runs one for them at most every
// 10 s) and is dropped when that sync does not name the sender either. Limits kept per sender then
// count only senders the server vouches for in its member list.
#include <string>
#include <unordered_set>
#include <utility>

#include "base/log.h"
#include "team/team.h"
#include "team/teamstate.h"
#include "win/tables.h"

void heldEvents::hold(const teamEvent& e, uint64_t syncsStarted) {
  if (q.size() >= maxHeld) {
    q.pop_front();
    dropped++;
  }
  q.push_back({e, syncsStarted});
}

std::vector<teamEvent> heldEvents::decide(uint64_t n) {
  std::vector<teamEvent> out;
  // Arrival order is the order of syncs started: the decided ones lead the queue.
  while (!q.empty() && q.front().after < n) {
    out.push_back(std::move(q.front().e));
    q.pop_front();
  }
  return out;
}

void admitTeamEvent(const teamEvent& e, uint64_t gen) {
  bool held = false, first = false;
  {
    std::lock_guard lk(teamMu);
    if (teamState.gen != gen) return;
    if (!teamState.memberIds.count(e.memberId)) {
      held = true;
      first = teamState.held.q.empty();
      teamState.held.hold(e, teamState.syncs);
    }
  }
  if (!held) return handleTeamEvent(e);
  if (first) teamWake.send();
}

void releaseHeldEvents(uint64_t n, uint64_t gen, const std::unordered_set<std::string>& ids) {
  std::lock_guard ev(teamEventMu);
  std::vector<teamEvent> decided;
  size_t dropped = 0;
  {
    std::lock_guard lk(teamMu);
    if (teamState.gen != gen) return;
    decided = teamState.held.decide(n);
    dropped = std::exchange(teamState.held.dropped, 0);
  }
  for (const teamEvent& e : decided) {
    if (ids.count(e.memberId))
      handleTeamEvent(e);
    else
      dropped++;
  }
  if (dropped > 0) logf("Team: %zu Ereignisse von Absendern außerhalb der Mitgliederliste verworfen", dropped);
}

bool teamEventsHeld() {
  std::lock_guard lk(teamMu);
  return !teamState.held.q.empty();
}
