// The tasks "team" and "teampush": their waits with a held clock and scripted sleeps, the choice
// between a full sync and a poll, the long poll's back-off, and both loops together against a slow
// server ending promptly without a deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/wake.h"
#include "game/adventure.h"
#include "support/heldclock.h"
#include "teamrig.h"
#include "win/idle.h"
#include "win/tables.h"

using namespace teamtest;
using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

namespace {

// The waits a loop asked for, answered at once (or as the test scripts them).
struct scriptedWaits {
  std::mutex mu;
  std::vector<ms> asked;
  std::function<bool(size_t n, ms d, wakeSignal* sig)> step;  // the n-th wait (from 0)
  scriptedWaits() {
    setTeamWait([this](ms d, wakeSignal* sig) {
      size_t n;
      {
        std::lock_guard lk(mu);
        n = asked.size();
        asked.push_back(d);
      }
      return step ? step(n, d, sig) : false;
    });
  }
  ~scriptedWaits() { setTeamWait({}); }
  std::vector<ms> seen() {
    std::lock_guard lk(mu);
    return asked;
  }
};

// A loop on a thread of its own, joined at the end of the scope.
struct loopThread {
  std::atomic<bool> ended{false};
  std::thread th;
  explicit loopThread(void (*body)()) : th([this, body] {
    body();
    ended = true;
  }) {}
  ~loopThread() {
    teamStopLoops();
    th.join();
  }
};

TEST(TeamLoops, PollWaitAndItsClamps) {
  teamRig rig;
  testsupport::heldClock clock;
  ms idle{0};
  setIdleForTests([&] { return idle; });
  teamMember mate{"m2", "Bo", "idle"};
  const struct {
    const char* why;
    int64_t pollMs;
    ms idleFor;
    bool offline, alone, noPush;
    std::optional<std::chrono::seconds> pushAgo;
    ms wait;
  } cases[] = {
      {"the default", 1000, 0ms, false, false, false, {}, 1000ms},
      {"100 acts as 500 ms", 100, 0ms, false, false, false, {}, 500ms},
      {"120,000 acts as 60 s", 120000, 0ms, false, false, false, {}, 60000ms},
      {"idle stretches to 15 s", 1000, 121s, false, false, false, {}, 15000ms},
      {"idle for exactly 120 s does not", 1000, 120s, false, false, false, {}, 1000ms},
      {"offline stretches", 1000, 0ms, true, false, false, {}, 15000ms},
      {"alone stretches", 1000, 0ms, false, true, false, {}, 15000ms},
      {"20 s is never shortened", 20000, 121s, false, false, false, {}, 20000ms},
      {"a working long poll: 25 s", 1000, 0ms, false, false, false, 44s, 25000ms},
      {"a long poll silent for 45 s no longer counts", 1000, 0ms, false, false, false, 45s, 1000ms},
      {"push switched off", 1000, 0ms, false, false, true, 1s, 1000ms},
  };
  for (const auto& k : cases) {
    Config c = getCfg();
    c.teamMemberId = "m1";
    c.teamPollMs = k.pollMs;
    c.offline = k.offline;
    c.noTeamPush = k.noPush;
    setCfg(c);
    idle = k.idleFor;
    {
      std::lock_guard lk(teamMu);
      mate.lastSeen = 1'000'000;
      teamState.serverNow = k.alone ? 1'000'000 + 120'000 : 1'000'000 + 5'000;
      teamState.members = {mate};
      teamState.lastPushOK.reset();
      if (k.pushAgo) teamState.lastPushOK = clock.steady() - *k.pushAgo;
    }
    EXPECT_EQ(teamPollWait(c), k.wait) << k.why;
  }
  setIdleForTests({});
}

TEST(TeamLoops, BackOffDoubles) {
  std::vector<long> seen;
  auto b = 2s;
  for (int i = 0; i < 7; i++, b = pushBackoffNext(b)) seen.push_back(long(b.count()));
  EXPECT_EQ(seen, (std::vector<long>{2, 4, 8, 16, 32, 32, 32}));
}

// Five failures wait 2, 4, 8, 16 and 32 s, every further one 32 s; a good answer starts again at 2.
TEST(TeamLoops, PushLoopBacksOffAndAGoodAnswerResetsIt) {
  teamRig rig;
  ASSERT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
  teamSync();  // the push loop listens only after a sync of the team
  rig.team().setHoldMs(50);
  rig.team().setFaults({.only = {"wait"}, .refuse = "down"});
  std::atomic<bool> healed{false};
  std::atomic<size_t> backoffs{0};
  scriptedWaits waits;
  // A good answer that came at once is followed by a pause of under a second; the rest are the
  // first wait and the back-off.
  auto pause = [](ms d) { return d < 1s; };
  waits.step = [&](size_t, ms d, wakeSignal*) {
    if (pause(d)) return false;
    size_t n = backoffs++;
    if (n == 6) {
      rig.team().clearFaults();
      healed = true;
    }
    if (n == 7) teamStopLoops();
    return false;
  };
  loopThread push(teamPushLoop);
  ASSERT_TRUE(testsupport::waitFor([&] { return healed.load(); }));
  size_t before = rig.team().count("wait");
  ASSERT_TRUE(testsupport::waitFor([&] { return rig.team().count("wait") >= before + 2; }));
  EXPECT_TRUE(pushActive());
  rig.team().setFaults({.only = {"wait"}, .refuse = "down"});
  ASSERT_TRUE(testsupport::waitFor([&] { return push.ended.load(); }));
  std::vector<ms> seen = waits.seen(), longer;
  std::copy_if(seen.begin(), seen.end(), std::back_inserter(longer), [&](ms d) { return !pause(d); });
  EXPECT_EQ(longer, (std::vector<ms>{6s, 2s, 4s, 8s, 16s, 32s, 32s, 2s}));
  EXPECT_GE(seen.size() - longer.size(), 2u) << "each quick good answer is followed by a pause";
  EXPECT_FALSE(pushActive());  // a failure clears the last good answer
}

TEST(TeamLoops, PushLoopWaitsWithoutATeamOrASync) {
  teamRig rig;
  scriptedWaits waits;
  waits.step = [&](size_t n, ms, wakeSignal*) {
    if (n == 3) teamStopLoops();
    return false;
  };
  loopThread push(teamPushLoop);
  ASSERT_TRUE(testsupport::waitFor([&] { return push.ended.load(); }));
  EXPECT_EQ(waits.seen(), (std::vector<ms>{6s, 3s, 3s, 3s}));
  EXPECT_EQ(rig.team().count("wait"), 0u);
}

// The first pass, 4 s after the start, is a full sync; a poll that shows a gap syncs in the same
// pass; a wake signal is followed by 150 ms more, and then a full sync of what was queued.
TEST(TeamLoops, TeamLoopPasses) {
  teamRig rig;
  testsupport::heldClock clock;
  ASSERT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
  std::string team = getCfg().teamId;
  std::vector<std::pair<size_t, size_t>> counts;  // (syncs, polls) at each wait
  scriptedWaits waits;
  waits.step = [&](size_t n, ms, wakeSignal*) {
    counts.push_back({rig.team().count("sync"), rig.team().count("poll")});
    if (n == 1) {
      rig.team().skipIds(team, 5);
      rig.team().inject(team, getCfg().teamMemberId, "done");
      rig.team().skipIds(team, 3);  // the poll returns event 6 of 9
    }
    if (n == 2) {
      teamQueueEventSlow("done", "", "", "");
      return true;  // woken
    }
    if (n == 4) teamStopLoops();
    return false;
  };
  loopThread loop(teamLoop);
  ASSERT_TRUE(testsupport::waitFor([&] { return loop.ended.load(); }));
  auto seen = waits.seen();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], 4s);
  EXPECT_EQ(seen[3], 150ms);
  EXPECT_EQ(counts[0], (std::pair<size_t, size_t>{0, 0}));  // nothing before the first wait
  EXPECT_EQ(counts[1], (std::pair<size_t, size_t>{1, 0}));  // the first pass: a full sync
  EXPECT_EQ(counts[2], (std::pair<size_t, size_t>{2, 1}));  // a poll with a gap, then a sync
  EXPECT_EQ(counts[4], (std::pair<size_t, size_t>{3, 1}));  // the queued event: a full sync
  EXPECT_EQ(teamSinceNow(), 10);  // the queued event is the tenth
}

// A made-up sender every second: its events wait for a sync that names it, and all of them
// together get one extra sync per 10 s, not one each.
TEST(TeamLoops, UnnamedSendersGetOneExtraSyncPerTenSeconds) {
  teamRig rig;
  testsupport::heldClock clock;
  ASSERT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
  std::string team = getCfg().teamId;
  const steadyTime start = clock.steady();
  std::vector<steadyTime> syncsAt;
  int ghosts = 0;
  scriptedWaits waits;
  waits.step = [&](size_t, ms d, wakeSignal*) {
    while (rig.team().count("sync") > syncsAt.size()) syncsAt.push_back(clock.steady());
    if (clock.steady() - start >= 120s) {
      teamStopLoops();
      return false;
    }
    clock.advance(std::min<ms>(d, 1s));
    rig.team().inject(team, "ghost-" + std::to_string(ghosts++), "hello");
    return false;
  };
  loopThread loop(teamLoop);
  ASSERT_TRUE(testsupport::waitFor([&] { return loop.ended.load(); }, 60s));
  ASSERT_GE(syncsAt.size(), 2u);
  for (size_t i = 2; i < syncsAt.size(); i++)
    EXPECT_GE(syncsAt[i] - syncsAt[i - 1], 10s) << "sync " << i << " too soon after the one before";
  EXPECT_GE(syncsAt.size(), 11u) << "held events wait for a sync at most 10 s";
  EXPECT_EQ(teamRig::toastsWith("ist dem Team beigetreten"), 0u);
}

TEST(TeamLoops, WithoutATeamNothingIsSent) {
  teamRig rig;
  scriptedWaits waits;
  waits.step = [&](size_t n, ms, wakeSignal*) {
    if (n == 2) teamStopLoops();
    return false;
  };
  loopThread loop(teamLoop);
  ASSERT_TRUE(testsupport::waitFor([&] { return loop.ended.load(); }));
  EXPECT_EQ(waits.seen(), (std::vector<ms>{4s, 15s, 15s}));  // nobody online: the slow wait
  EXPECT_TRUE(rig.team().requests().empty());
}

// Both loops against a slow server, while events are queued and the team changes: no deadlock,
// and both end promptly when stopped, with a long poll still held by the server.
TEST(TeamLoops, BothLoopsEndPromptlyUnderLoad) {
  teamRig rig;
  ASSERT_EQ(teamCreate("Alpha", "Ana"), std::nullopt);
  ASSERT_EQ(teamCreate("Beta", "Ana"), std::nullopt);
  rig.team().setHoldMs(30000);
  rig.team().setFaults({.delayMs = 100});
  // Real waits, cut short: the loops run many passes in a moment.
  setTeamWait([](ms d, wakeSignal* sig) { return sig->wait(std::min(d, ms(20))); });
  {
    loopThread push(teamPushLoop);
    loopThread loop(teamLoop);
    for (int i = 0; i < 6; i++) {
      teamQueueEventTo("done", std::to_string(i), "", "");
      teamQueueEventTo("prank", "blackscreen", "", "nobody");
      if (i % 2) cycleTeam(1);
      ASSERT_TRUE(testsupport::waitFor([&] { return rig.team().count("sync") >= size_t(i + 1); }));
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return rig.team().holding() > 0; }));
    teamStopLoops();
    EXPECT_TRUE(testsupport::waitFor([&] { return push.ended && loop.ended; }, 3s));
  }
  setTeamWait({});
}

}  // namespace
