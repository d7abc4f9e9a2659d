// The tasks "team" (a full sync or a cheap poll per pass) and "teampush" (one long poll kept open).
// They meet in the team state: the events known (since), the long poll's last good answer and the
// wake signal teamWake. Neither holds teamMu across a request.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <thread>

#include "base/config.h"
#include "base/jsonin.h"
#include "base/wake.h"
#include "game/adventure.h"
#include "team/team.h"
#include "team/teamstate.h"
#include "win/guard.h"
#include "win/idle.h"
#include "win/tables.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

std::atomic<bool> stopping{false};
// The least time from one long poll's start to the next, and between two syncs for a gap or for
// events whose senders the member list did not name.
constexpr auto kPushMinGap = 1s;
constexpr auto kGapSyncEvery = 10s;
// Waits that only the end of the loops cuts short.
wakeSignal teamStopWake, pushStopWake;

std::mutex waitMu;
teamWaitFn waitFn;

bool teamWaitFor(std::chrono::milliseconds d, wakeSignal* sig) {
  if (stopping) return false;
  teamWaitFn fn;
  {
    std::lock_guard lk(waitMu);
    fn = waitFn;
  }
  if (fn) return fn(d, sig);
  return sig->wait(d);
}

// The long poll in flight: its answer, or the end of the loops, whichever comes first.
struct pollSlot {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  teamReply reply;
};
std::mutex slotMu;
std::shared_ptr<pollSlot> inflight;

// The request runs on a task of its own, so that stopping never waits for the server (up to 35 s).
teamReply longPoll(const json& req) {
  auto slot = std::make_shared<pollSlot>();
  {
    std::lock_guard lk(slotMu);
    inflight = slot;
  }
  goSafe("teamwait", [slot, req] {
    teamReply r = teamCall(req, 35000);
    std::lock_guard lk(slot->mu);
    slot->reply = std::move(r);
    slot->done = true;
    slot->cv.notify_all();
  });
  std::unique_lock lk(slot->mu);
  slot->cv.wait(lk, [&] { return slot->done || stopping.load(); });
  if (!slot->done) {
    teamReply gone;
    gone.error = "beendet";
    return gone;
  }
  return slot->reply;
}

}  // namespace

void setTeamWait(teamWaitFn fn) {
  std::lock_guard lk(waitMu);
  waitFn = std::move(fn);
}

void teamStopLoops() {
  stopping = true;
  teamWake.send();
  teamStopWake.send();
  pushStopWake.send();
  std::lock_guard lk(slotMu);
  if (inflight) {
    std::lock_guard sl(inflight->mu);
    inflight->cv.notify_all();
  }
}

void teamRestartLoops() {
  stopping = false;
  teamStopWake.take();
  pushStopWake.take();
}

bool pushActive() {
  if (cfgValue(&Config::noTeamPush)) return false;
  std::lock_guard lk(teamMu);
  return teamState.lastPushOK && steadyNow() - *teamState.lastPushOK < 45s;
}

std::chrono::milliseconds teamPollWait(const Config& c) {
  if (pushActive()) return 25s;
  std::chrono::milliseconds w(std::clamp<int64_t>(c.teamPollMs, 500, 60000));
  if (w <= 15s && (idleFor() > 120s || c.offline || onlineOthers().empty())) return 15s;
  return w;
}

std::chrono::seconds pushBackoffNext(std::chrono::seconds b) { return b < 30s ? b * 2 : b; }

pollResult teamPoll(int64_t since) {
  json req = {{"action", "poll"}, {"since", since}};
  addCredentials(req);
  teamReply r = teamCall(req);
  if (!r.ok()) return {};
  return {jsonInt(r.body, "seq"), eventsFrom(r.body.value("events", json())), true};
}

void teamLoop() {
  steadyStamp lastSyncAt, lastGapSync, lastHeldSync;
  teamWaitFor(4s, &teamStopWake);
  while (!stopping) {
    Config c = getCfg();
    auto wait = teamPollWait(c);
    if (inTeam(c)) {
      int64_t since;
      bool queued;
      uint64_t gen;
      std::string lastSig;
      {
        std::lock_guard lk(teamMu);
        since = teamState.since;
        queued = !teamState.outbox.empty();
        gen = teamState.gen;
      }
      // Held events get a sync of their own, one per kGapSyncEvery however many senders are unnamed.
      bool held = teamEventsHeld();
      auto heldLeft = lastHeldSync ? *lastHeldSync + kGapSyncEvery - steadyNow() : steadyTime::duration(0);
      bool heldDue = held && heldLeft <= steadyTime::duration(0);
      if (held && !heldDue) wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(heldLeft));
      bool due = queued || heldDue || longerAgo(lastSyncAt, steadyNow(), 25s) || since < 0 ||
                 mySyncSig(c) != lastSentSig();
      if (due) {
        teamSync();
        lastSyncAt = steadyNow();
        if (heldDue) lastHeldSync = lastSyncAt;
      } else {
        pollResult p = teamPoll(since);
        // A gap (the server holds more than it returned) is closed by a full sync at once, but
        // a server whose gap never closes gets one such sync per kGapSyncEvery, not one per pass.
        if (p.ok && p.seq > since && processEventsFor(p.events, since, gen) < p.seq &&
            longerAgo(lastGapSync, steadyNow(), kGapSyncEvery)) {
          teamSync();
          lastSyncAt = lastGapSync = steadyNow();
        }
      }
    }
    retryLeaves();
    if (stopping) break;
    // A burst of wake signals gives one pass.
    if (teamWaitFor(wait, &teamWake)) teamWaitFor(150ms, &teamStopWake);
  }
}

void teamPushLoop() {
  teamWaitFor(6s, &pushStopWake);
  auto b = 2s;
  steadyStamp lastGapWake;
  while (!stopping) {
    Config c = getCfg();
    int64_t since;
    uint64_t gen;
    {
      std::lock_guard lk(teamMu);
      since = teamState.since;
      gen = teamState.gen;
    }
    if (!inTeam(c) || c.noTeamPush || since < 0) {
      teamWaitFor(3s, &pushStopWake);
      continue;
    }
    json req = {{"action", "wait"}, {"since", since}};
    addCredentials(req);
    steadyTime started = steadyNow();
    teamReply r = longPoll(req);
    if (stopping) break;
    if (!r.ok()) {
      {
        std::lock_guard lk(teamMu);
        teamState.lastPushOK.reset();
      }
      teamWaitFor(b, &pushStopWake);
      b = pushBackoffNext(b);
      continue;
    }
    {
      std::lock_guard lk(teamMu);
      if (teamState.gen == gen) teamState.lastPushOK = steadyNow();
    }
    int64_t seq = jsonInt(r.body, "seq");
    if (seq > since && processEventsFor(eventsFrom(r.body.value("events", json())), since, gen) < seq &&
        longerAgo(lastGapWake, steadyNow(), kGapSyncEvery)) {
      lastGapWake = steadyNow();
      teamWake.send();
    }
    b = 2s;
    // A server that answers at once, again and again, must not have the next poll follow at once.
    auto took = steadyNow() - started;
    if (took < kPushMinGap) teamWaitFor(std::chrono::ceil<std::chrono::milliseconds>(kPushMinGap - took), &pushStopWake);
  }
}
