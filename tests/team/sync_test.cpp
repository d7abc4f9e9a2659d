// The sync and the events against the fake team server: what a sync sends, what it takes in, the
// outbox through failures, and events handed out exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/log.h"
#include "support/heldclock.h"
#include "team/teamboard.h"
#include "teamrig.h"

using namespace teamtest;
using nlohmann::json;

namespace {

// The user in a team of the fake, with a mate "Bo" who joined it.
struct inTeamRig : teamRig {
  std::string teamId, me, mate, mateToken;
  inTeamRig() {
    EXPECT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
    teamId = getCfg().teamId;
    me = getCfg().teamMemberId;
    json r = rawCall({{"action", "join"}, {"code", team().team(teamId)->code}, {"name", "Bo"}, {"look", json::object()}});
    mate = r["memberId"];
    mateToken = r["token"];
  }
  // A request of the mate's program, straight to the fake.
  json rawCall(json req) {
    if (!mate.empty()) req.update({{"teamId", teamId}, {"memberId", mate}, {"token", mateToken}});
    return team().post(req);
  }
};

TEST(TeamSync, WhatASyncSends) {
  inTeamRig rig;
  updateCfg([](Config* c) {
    c->teamShareAchievements = false;
    c->teamHideUsage = true;
  });
  teamSync();
  json req = rig.team().requests("sync").back();
  EXPECT_TRUE(req["events"].is_null());  // nothing queued
  EXPECT_TRUE(req["stats"].is_null());    // achievements not shared
  EXPECT_EQ(req["since"], -1);            // the first sync of a team
  json st = req["state"];
  EXPECT_EQ(st["name"], "Ana");
  EXPECT_FALSE(st.contains("score") || st.contains("ach") || st.contains("stats"));
  EXPECT_EQ(st["u5"], -1);
  EXPECT_EQ(st["u7"], -1);
  EXPECT_FALSE(st.contains("r5") || st.contains("r7"));
  EXPECT_FALSE(st["look"].contains("ph"));
  EXPECT_EQ(req["teamId"], rig.teamId);
  EXPECT_EQ(req["memberId"], rig.me);

  updateCfg([](Config* c) {
    c->teamShareAchievements = true;
    c->offline = true;
  });
  teamQueueEventSlow("done", "", "shop", "");
  teamSync();
  req = rig.team().requests("sync").back();
  EXPECT_EQ(req["state"]["status"], "offline");
  EXPECT_TRUE(req["stats"].is_object());
  EXPECT_EQ(req["stats"], req["state"]["stats"]);
  ASSERT_EQ(req["events"].size(), 1u);
  EXPECT_EQ(req["events"][0]["type"], "done");
  EXPECT_EQ(req["events"][0]["project"], "shop");
  EXPECT_GE(req["since"], 0);
}

TEST(TeamSync, WhatASyncTakesIn) {
  inTeamRig rig;
  rig.team().skipIds(rig.teamId, 41);  // the server knows events up to 41 that it no longer hands out
  teamSync();
  EXPECT_EQ(teamSinceNow(), 41);
  auto mates = teamSnapshot().first;
  ASSERT_EQ(mates.size(), 1u);
  EXPECT_EQ(mates[0].name, "Bo");
  EXPECT_EQ(teamMembersCopy().size(), 2u);
  EXPECT_TRUE(teamViewCopy().owner);
  teamSync();
  EXPECT_EQ(rig.team().requests("sync").back()["since"], 41);  // the next asks after 41
  EXPECT_TRUE(teamViewCopy().lastError.empty());
}

TEST(TeamEvents, EachEventIsHandledOnceAndOwnEventsNever) {
  inTeamRig rig;
  teamSync();
  int64_t hello = rig.team().inject(rig.teamId, rig.mate, "hello");
  int64_t own = rig.team().inject(rig.teamId, rig.me, "hello");
  // The same events by poll and again in a sync answer.
  pollResult p = teamPoll(0);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(processEvents(p.events, 0), own);
  teamSync();
  EXPECT_EQ(rig.toastsWith("Bo ist dem Team beigetreten. Hallo!"), 1u);
  EXPECT_EQ(rig.toastsWith("Ana ist dem Team"), 0u);  // the own one raised the counters only
  EXPECT_GE(teamSinceNow(), own);
  EXPECT_GT(own, hello);
  // Lists that come again later, or older ones, hand out nothing.
  EXPECT_EQ(processEvents(p.events, -1), own);
  EXPECT_EQ(rig.toastsWith("Hallo!"), 1u);

  rig.team().inject(rig.teamId, rig.mate, "achievement", "Nachteule\nzwei");
  rig.team().inject(rig.teamId, rig.mate, "throw", "left|" + rig.mate, rig.me);  // a guest: no toast
  teamSync();
  EXPECT_EQ(rig.toastsWith("Bo hat den Erfolg „Nachteule zwei“ geschafft!"), 1u);
}

// A server can name any sender: an event whose sender the member list does not name waits for the
// next sync, which hands it out when it names the sender (a mate who just joined) and drops it
// otherwise, with a log line. However many made-up ids send, a hundred wait at most.
TEST(TeamEvents, OnlySendersTheMemberListNamesSetOffAnything) {
  inTeamRig rig;
  teamSync();  // the list: Ana and Bo
  json cy = rig.team().post(
      {{"action", "join"}, {"code", rig.team().team(rig.teamId)->code}, {"name", "Cy"}, {"look", json::object()}});
  for (int i = 0; i < 1000; i++) rig.team().inject(rig.teamId, "ghost-" + std::to_string(i), "hello");
  rig.team().inject(rig.teamId, cy["memberId"], "hello");
  int64_t last = rig.team().inject(rig.teamId, rig.mate, "achievement", "Frühaufsteher");
  for (int pass = 0; pass < 10 && teamSinceNow() < last; ++pass) {
    pollResult p = teamPoll(teamSinceNow());
    ASSERT_TRUE(p.ok);
    processEvents(p.events, teamSinceNow());
    std::lock_guard lk(teamMu);
    EXPECT_LE(teamState.held.q.size(), heldEvents::maxHeld);
  }
  ASSERT_EQ(teamSinceNow(), last);
  EXPECT_EQ(rig.toastsWith("Bo hat den Erfolg „Frühaufsteher“ geschafft!"), 1u) << "a listed mate's event passes";
  EXPECT_EQ(rig.toastsWith("ist dem Team beigetreten"), 0u) << "no sender the list does not name";
  EXPECT_TRUE(teamEventsHeld());

  teamSync();
  EXPECT_EQ(rig.toastsWith("Cy ist dem Team beigetreten. Hallo!"), 1u) << "the sync names the new mate";
  EXPECT_EQ(rig.toastsWith("ist dem Team beigetreten"), 1u) << "made-up ids stay unheard";
  EXPECT_FALSE(teamEventsHeld());
  EXPECT_NE(testsupport::readFile(logPath()).find("1000 Ereignisse von Absendern außerhalb der Mitgliederliste verworfen"),
            std::string::npos)
      << testsupport::readFile(logPath());
}

// A team larger than the roster: every view of the members shows the first hundred, and the mates
// listed after them are heard at once like the others, not held and then dropped.
TEST(TeamEvents, MatesPastTheRostersHundredthAreHeard) {
  inTeamRig rig;  // Ana and Bo, then 148 more
  std::vector<std::string> ids = {rig.me, rig.mate};
  while (ids.size() < 150) {
    std::string name = "Mate " + std::to_string(ids.size() + 1);
    ids.push_back(rig.team().post({{"action", "join"},
                                   {"code", rig.team().team(rig.teamId)->code},
                                   {"name", name},
                                   {"look", json::object()}})["memberId"]);
  }
  teamSync();
  EXPECT_EQ(teamMembersCopy().size(), kTeamMembersMax);
  EXPECT_EQ(teamViewCopy().members.size(), kTeamMembersMax);
  EXPECT_EQ(teamSnapshot().first.size(), kTeamMembersMax - 1);  // the user left out
  ASSERT_EQ(teamMembersCopy().back().id, ids[kTeamMembersMax - 1]);

  const struct {
    size_t at;  // the sender's place in the member list, from 1
    const char* type;
    const char* toast;
  } cases[] = {
      {100, "hello", "Mate 100 ist dem Team beigetreten. Hallo!"},  // the roster's last
      {101, "hello", "Mate 101 ist dem Team beigetreten. Hallo!"},  // the first past it
      {150, "achievement", "Mate 150 hat den Erfolg „Teamgeist“ geschafft!"},
  };
  for (const auto& k : cases) {
    rig.team().inject(rig.teamId, ids[k.at - 1], k.type, "Teamgeist");
    pollResult p = teamPoll(teamSinceNow());
    ASSERT_TRUE(p.ok);
    processEvents(p.events, teamSinceNow());
    EXPECT_FALSE(teamEventsHeld()) << k.at;
    EXPECT_EQ(rig.toastsWith(k.toast), 1u) << k.at;
  }
  teamSync();
  for (const auto& k : cases) EXPECT_EQ(rig.toastsWith(k.toast), 1u) << k.at << ": once";
}

// Two syncs overlap, and the older one's answer, whose list lacks a mate who just joined, is taken
// in after the newer one took its list and before it decides the events held: the held event of
// the new mate is decided by the newer sync's own list and still heard.
TEST(TeamEvents, AHeldEventIsDecidedByTheListOfItsOwnSync) {
  inTeamRig rig;
  // The newer sync saves the team's name, which changed, between the two steps. A name is saved
  // at most once a minute: the held clock stands an hour past where an earlier run left it.
  static steadyTime past = steadyNow();
  past = std::max(past, steadyNow()) + std::chrono::hours(1);
  testsupport::heldClock clock(past);
  teamSync();  // the list: Ana and Bo
  rig.team().setFaults({.only = {"sync"}, .holdReply = true});
  std::thread older([] { teamSync(); });
  // However the test ends, the older sync is let go and waited for.
  struct letGo {
    fakes::FakeTeam& fake;
    std::thread& t;
    ~letGo() {
      fake.clearFaults();
      fake.release();
      t.join();
    }
  } olderEnds{rig.team(), older};
  // Its answer, made now: Ana and Bo.
  ASSERT_TRUE(testsupport::waitFor([&] { return rig.team().count("sync") == 2; }, std::chrono::seconds(30)));
  rig.team().clearFaults();
  json cy = rig.team().post(
      {{"action", "join"}, {"code", rig.team().team(rig.teamId)->code}, {"name", "Cy"}, {"look", json::object()}});
  rig.team().inject(rig.teamId, cy["memberId"], "hello");
  pollResult p = teamPoll(teamSinceNow());
  ASSERT_TRUE(p.ok);
  processEvents(p.events, teamSinceNow());
  EXPECT_TRUE(teamEventsHeld()) << "Cy is not listed yet";

  updateCfg([](Config* c) { c->teamName = "Alte Crew"; });
  std::atomic<bool> between{false}, stale{false};
  setConfigWriteHook([&] {
    if (between.exchange(true)) return;
    rig.team().release();
    stale = testsupport::waitFor([] { return teamMembersCopy().size() == 2; }, std::chrono::seconds(30));
  });
  teamSync();  // the newer one: Ana, Bo and Cy
  setConfigWriteHook(nullptr);
  ASSERT_TRUE(between) << "the newer sync saved no name";
  ASSERT_TRUE(stale) << "the older answer was not taken in between";
  EXPECT_EQ(rig.toastsWith("Cy ist dem Team beigetreten. Hallo!"), 1u);
  EXPECT_FALSE(teamEventsHeld());
}

TEST(TeamEvents, AHeldEventWaitsForASyncStartedAfterIt) {
  heldEvents h;
  teamEvent a, b;
  a.id = 1;
  b.id = 2;
  h.hold(a, 3);  // came while sync 3 was under way: its member list may be older than the event
  h.hold(b, 4);
  EXPECT_TRUE(h.decide(3).empty());
  auto d = h.decide(4);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].id, 1);
  EXPECT_EQ(h.decide(5).size(), 1u);
  EXPECT_TRUE(h.q.empty());
}

TEST(TeamOutbox, TheEleventhIsDroppedAndOrderSurvivesAFailure) {
  inTeamRig rig;
  teamSync();
  for (int i = 1; i <= 11; i++) teamQueueEventSlow("done", std::to_string(i), "", "");
  auto out = teamOutboxCopy();
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(out.back().text, "10");

  // A sync that fails by transport while a new event is queued: [taken..., new].
  rig.team().setFaults({.only = {"sync"}, .dropBefore = true, .gate = true});
  std::thread sync([] { teamSync(); });
  ASSERT_TRUE(testsupport::waitFor([&] { return rig.team().count("sync") == 2; }));
  EXPECT_TRUE(teamOutboxCopy().empty());  // taken by the sync in flight
  teamQueueEventSlow("done", "new", "", "");
  rig.team().release();
  sync.join();
  out = teamOutboxCopy();
  ASSERT_EQ(out.size(), 11u);  // the limit is not applied to those put back
  EXPECT_EQ(out[0].text, "1");
  EXPECT_EQ(out[9].text, "10");
  EXPECT_EQ(out[10].text, "new");
  EXPECT_EQ(teamViewCopy().lastError, "Team-Server nicht erreichbar");

  // A refused sync keeps them too; the next good one sends them once, in order.
  rig.team().setFaults({.only = {"sync"}, .refuse = "busy"});
  teamSync();
  EXPECT_EQ(teamOutboxCopy().size(), 11u);
  EXPECT_EQ(teamViewCopy().lastError, "busy");
  rig.team().clearFaults();
  teamSync();
  EXPECT_TRUE(teamOutboxCopy().empty());
  EXPECT_TRUE(teamViewCopy().lastError.empty());
  auto events = rig.team().team(rig.teamId)->events;
  ASSERT_EQ(events.size(), 11u);
  EXPECT_EQ(events.front().body["text"], "1");
  EXPECT_EQ(events.back().body["text"], "new");
}

// An emit whose answer was lost after the server stored it is not relayed a second time.
TEST(TeamOutbox, AnEmitStoredButUnansweredIsNotSentTwice) {
  inTeamRig rig;
  teamSync();
  rig.team().setFaults({.only = {"emit"}, .drop = true});
  teamQueueEventTo("throw", "left|" + rig.me, "", rig.mate);
  ASSERT_TRUE(testsupport::waitFor([] { return teamOutboxCopy().size() == 1; }));
  rig.team().clearFaults();
  teamSync();
  auto events = rig.team().team(rig.teamId)->events;
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.body["type"] == "throw"; }), 1);
  EXPECT_TRUE(teamOutboxCopy().empty());
}

TEST(TeamSync, NotAMemberAnyMore) {
  inTeamRig rig;
  updateCfg([](Config* c) {
    c->teams = std::vector<TeamEntry>{{"other", "mo", "so", "Zweite"}};
  });
  rig.team().setFaults({.only = {"sync"}, .refuse = "not-member"});
  teamSync();
  EXPECT_EQ(rig.toastsWith("Du bist nicht mehr im Team „Crew“."), 1u);
  EXPECT_EQ(getCfg().teamId, "other");  // the remaining team is active
  EXPECT_EQ(teamIDs(), std::vector<std::string>{"other"});
  EXPECT_EQ(teamViewCopy().lastError, "not-member");
}

TEST(TeamSync, WrongTypesAndHugeRepliesChangeNothingElse) {
  inTeamRig rig;
  teamSync();
  size_t members = teamMembersCopy().size();
  rig.team().setFaults({.only = {"sync"}, .wrongTypes = true});
  teamSync();  // "ok" true, every other key of the wrong type: read as missing
  EXPECT_TRUE(teamMembersCopy().empty());
  EXPECT_EQ(teamSinceNow(), 0);
  rig.team().setFaults({.only = {"sync"}, .huge = true});
  teamSync();
  EXPECT_EQ(teamViewCopy().lastError, "Team-Server nicht erreichbar");
  rig.team().clearFaults();
  teamSync();
  EXPECT_EQ(teamMembersCopy().size(), members);
}

// A batch far larger than one reply may be: the sync takes it in pieces at once, and the same sync
// brings the roster, board, code and owner and clears an old error, which only a whole reply
// carries (right after joining the roster is not left empty until the next sync).
TEST(TeamSync, ABatchLargerThanAReplyComesInPieces) {
  inTeamRig rig;
  rig.team().setFaults({.only = {"sync"}, .refuse = "busy"});
  teamSync();
  ASSERT_EQ(teamViewCopy().lastError, "busy");
  rig.team().clearFaults();
  for (int i = 0; i < 200; ++i) rig.team().inject(rig.teamId, rig.mate, "hello", std::string(25000, 'x'));
  int64_t last = rig.team().inject(rig.teamId, rig.mate, "achievement", "Nachteule");
  size_t before = rig.team().count("sync");
  teamSync();
  EXPECT_GT(rig.team().count("sync"), before + 1) << "the reply was not cut: the batch is too small";
  EXPECT_EQ(teamSinceNow(), last);
  EXPECT_EQ(rig.toastsWith("Bo hat den Erfolg „Nachteule“ geschafft!"), 1u);
  teamView v = teamViewCopy();
  EXPECT_EQ(v.members.size(), 2u);
  EXPECT_EQ(v.inviteCode, rig.team().team(rig.teamId)->code);
  EXPECT_TRUE(v.owner);
  EXPECT_EQ(v.lastError, "");
  EXPECT_TRUE(boardCopy().second);
}

TEST(TeamUsage, WhatTheRosterShows) {
  const int64_t now = 1'700'000'000'000;
  const struct {
    const char* why;
    double u5, u7;
    int64_t r5, r7;
    bool claudeOff, shown;
    double s5, s7;
  } cases[] = {
      {"both shared", 80, 20, now + 1000, now + 1000, false, true, 80, 20},
      {"a reset in the past counts 0", 80, 20, now - 1, 0, false, true, 0, 20},
      {"none shared", -1, -1, 0, 0, false, false, 0, 0},
      {"only the week: the other stays negative", -1, 30, 0, 0, false, true, -1, 30},
      {"without the Claude features nothing", 50, 50, 0, 0, true, false, 0, 0},
  };
  for (const auto& k : cases) {
    Config c = defaultConfig();
    c.claudeOff = k.claudeOff;
    teamMember m;
    m.u5 = k.u5, m.u7 = k.u7, m.r5 = k.r5, m.r7 = k.r7;
    auto u = memberUsageAt(m, c, now);
    EXPECT_EQ(u.has_value(), k.shown) << k.why;
    if (u && k.shown) {
      EXPECT_EQ(u->u5, k.s5) << k.why;
      EXPECT_EQ(u->u7, k.s7) << k.why;
    }
  }
}

}  // namespace
