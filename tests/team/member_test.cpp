// Membership against the fake team server: create, join, several teams, switching and cycling,
// leaving (also when the server does not confirm it) and the owner's actions.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "base/seal.h"
#include "base/text.h"
#include "support/heldclock.h"
#include "teamrig.h"

using namespace teamtest;
using nlohmann::json;

namespace {

TEST(TeamMembership, CreateMakesTheUserOwnerAndStoresTheTokenSealed) {
  teamRig rig;
  ASSERT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
  Config c = getCfg();
  auto t = rig.team().team(c.teamId);
  ASSERT_TRUE(t);
  EXPECT_EQ(c.teamName, "Crew");
  EXPECT_EQ(c.teamDisplayName, "Ana");
  EXPECT_TRUE(inTeam());
  EXPECT_EQ(teamIDs(), std::vector<std::string>{c.teamId});
  // The token is kept only sealed, and unseals to what the server handed out.
  EXPECT_EQ(c.teamTokenProtected.find(t->members[0].token), std::string::npos);
  EXPECT_EQ(teamToken(), t->members[0].token);
  teamView v = teamViewCopy();
  EXPECT_TRUE(v.owner);
  EXPECT_EQ(v.inviteCode, t->code);
  // The create carried the user's look and name, and no credentials.
  json req = rig.team().requests("create").at(0);
  EXPECT_EQ(req["name"], "Ana");
  EXPECT_TRUE(req["look"].is_object());
  EXPECT_FALSE(req.contains("token"));
}

TEST(TeamMembership, RefusalsAndTransportErrorsSaveNothing) {
  teamRig rig;
  EXPECT_EQ(teamJoin("NOPE", "Ana"), std::optional<std::string>("Code unbekannt"));
  rig.team().setFaults({.only = {"create"}, .refuse = " "});
  EXPECT_EQ(teamCreate("Crew", "Ana"), std::optional<std::string>(" "));
  rig.team().setFaults({.only = {"create"}, .noOk = true});
  EXPECT_EQ(teamCreate("Crew", "Ana"), std::optional<std::string>("Unbekannter Fehler"));
  rig.team().setFaults({.only = {"create"}, .dropBefore = true});
  EXPECT_TRUE(teamCreate("Crew", "Ana").has_value());
  EXPECT_FALSE(inTeam());
  EXPECT_TRUE(getCfg().teamId.empty());
  EXPECT_TRUE(getCfg().teams->empty());
}

TEST(TeamMembership, JoiningAnotherTeamKeepsTheFirstAndSaysHello) {
  teamRig rig;
  ASSERT_EQ(teamCreate("Alpha", "Ana"), std::nullopt);
  std::string a = getCfg().teamId;
  ASSERT_EQ(teamCreate("Beta", "Ana"), std::nullopt);
  std::string b = getCfg().teamId;
  std::string code = rig.team().team(a)->code;
  ASSERT_EQ(teamJoin(code, "Anna"), std::nullopt);
  EXPECT_EQ(getCfg().teamId, a);
  EXPECT_EQ(getCfg().teamDisplayName, "Anna");  // the name entered last
  EXPECT_EQ(teamIDs(), (std::vector<std::string>{a, b}));
  auto out = teamOutboxCopy();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, "hello");
  EXPECT_FALSE(teamViewCopy().owner);
}

// The list operations on [A, B, C] with the active team given.
TEST(TeamMembership, ListOperations) {
  teamRig rig;
  auto setTeams = [](const std::string& active) {
    updateCfg([&](Config* c) {
      c->teams = std::vector<TeamEntry>{{"A", "ma", "sa", "Alpha"}, {"B", "mb", "sb", "Beta"}, {"C", "mc", "sc", "Gamma"}};
      c->teamId = active;
      c->teamMemberId = "m" + asciiLower(active);
      c->teamTokenProtected = "s" + asciiLower(active);
      c->teamName = active;
    });
  };
  const struct {
    const char* why;
    const char* active;
    std::function<void()> op;
    std::vector<std::string> ids;
    const char* after;
  } cases[] = {
      {"removing A makes B active", "A", [] { removeActiveTeam(); }, {"B", "C"}, "B"},
      {"-1 from the first reaches the last", "A", [] { cycleTeam(-1); }, {"A", "B", "C"}, "C"},
      {"+1 from the last reaches the first", "C", [] { cycleTeam(+1); }, {"A", "B", "C"}, "A"},
      {"an unknown id changes nothing", "B", [] { switchTeam("Z"); }, {"A", "B", "C"}, "B"},
      {"switching keeps the list", "A", [] { switchTeam("C"); }, {"A", "B", "C"}, "C"},
  };
  for (const auto& k : cases) {
    setTeams(k.active);
    rig.clearToasts();
    k.op();
    EXPECT_EQ(teamIDs(), k.ids) << k.why;
    EXPECT_EQ(getCfg().teamId, k.after) << k.why;
  }
  // A switch says so; the unknown id did not.
  setTeams("A");
  rig.clearToasts();
  switchTeam("Z");
  EXPECT_EQ(rig.toasts().size(), 0u);
  switchTeam("B");
  EXPECT_EQ(rig.toastsWith("Aktives Team: Beta"), 1u);
  EXPECT_EQ(getCfg().teamName, "Beta");

  // The only team removed: nothing active, nothing listed; one team does not cycle.
  updateCfg([](Config* c) {
    c->teams = std::vector<TeamEntry>{};
    c->teamId = "A", c->teamMemberId = "ma", c->teamTokenProtected = "sa", c->teamName = "Alpha";
  });
  cycleTeam(1);
  EXPECT_EQ(getCfg().teamId, "A");
  removeActiveTeam();
  Config c = getCfg();
  EXPECT_TRUE(c.teamId.empty() && c.teamMemberId.empty() && c.teamTokenProtected.empty() && c.teamName.empty());
  EXPECT_TRUE(c.teams->empty());

  // myTeams appends a missing active team and leaves the configuration as it is.
  Config k = defaultConfig();
  k.teams = std::vector<TeamEntry>{{"B", "mb", "sb", "Beta"}};
  k.teamId = "A", k.teamMemberId = "ma", k.teamTokenProtected = "sa", k.teamName = "Alpha";
  auto mine = myTeams(k);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[1].id, "A");
  EXPECT_EQ(k.teams->size(), 1u);
}

// A change of the active team empties the state of the last one.
TEST(TeamMembership, SwitchingResetsTheTeamState) {
  teamRig rig;
  ASSERT_EQ(teamCreate("Alpha", "Ana"), std::nullopt);
  ASSERT_EQ(teamCreate("Beta", "Ana"), std::nullopt);
  teamSync();
  EXPECT_GE(teamSinceNow(), 0);
  EXPECT_FALSE(teamMembersCopy().empty());
  cycleTeam(1);
  EXPECT_EQ(teamSinceNow(), -1);
  EXPECT_TRUE(teamMembersCopy().empty());
  EXPECT_TRUE(teamOutboxCopy().empty());
  EXPECT_FALSE(teamViewCopy().owner);
}

TEST(TeamMembership, LeavingReportsWhatTheServerSaid) {
  teamRig rig;
  ASSERT_EQ(teamCreate("Alpha", "Ana"), std::nullopt);
  std::string a = getCfg().teamId;
  ASSERT_EQ(teamLeave(), std::nullopt);
  EXPECT_TRUE(rig.team().team(a)->members.empty());
  EXPECT_FALSE(inTeam());

  // Not confirmed: left here all the same, said so, and sent again until the server confirms,
  // each time after a longer wait: 30 s, 60 s, 120 s, ... up to 30 minutes.
  testsupport::heldClock clock;
  ASSERT_EQ(teamCreate("Beta", "Ana"), std::nullopt);
  std::string b = getCfg().teamId;
  rig.team().setFaults({.only = {"leave"}, .dropBefore = true});
  auto err = teamLeave();
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("nicht bestätigt"), std::string::npos);
  EXPECT_FALSE(inTeam());
  EXPECT_EQ(pendingLeaves(), 1u);
  EXPECT_EQ(rig.team().team(b)->members.size(), 1u);
  const struct {
    int advanceS;  // time passed before the team loop's pass
    bool sent;
  } passes[] = {
      {0, false},  {29, false}, {2, true},     // 30 s after the leave
      {59, false}, {2, true},                  // then 60 s
      {119, false}, {2, true},                 // 120 s
      {240, true}, {480, true}, {960, true},   // 240, 480, 960 s
      {1799, false}, {2, true},                // capped at 30 minutes
      {1801, true},
  };
  size_t leaves = rig.team().count("leave");
  for (const auto& k : passes) {
    clock.advance(std::chrono::seconds(k.advanceS));
    retryLeaves();
    size_t now = rig.team().count("leave");
    EXPECT_EQ(now - leaves, k.sent ? 1u : 0u) << "after " << k.advanceS << " s";
    leaves = now;
    EXPECT_EQ(pendingLeaves(), 1u);  // still not confirmed
  }
  rig.team().clearFaults();
  clock.advance(std::chrono::seconds(1801));
  retryLeaves();
  EXPECT_EQ(pendingLeaves(), 0u);
  EXPECT_TRUE(rig.team().team(b)->members.empty());
}

// An answer that comes after the user made another team active acts on the team it was sent
// for: the leave and a "not-member" drop that team, not the active one; a new code is not taken
// for the active team.
TEST(TeamMembership, ALateAnswerActsOnTheTeamItWasSentFor) {
  const struct {
    const char* why;
    const char* action;
    fakes::FakeTeam::Faults faults;
    std::function<void()> op;
    bool alphaListed;  // Alpha still in the list afterwards
    size_t toasts;     // "Du bist nicht mehr im Team „Alpha“."
  } cases[] = {
      {"a leave", "leave", {.only = {"leave"}, .gate = true}, [] { teamLeave(); }, false, 0},
      {"a not-member sync", "sync", {.only = {"sync"}, .refuse = "not-member", .gate = true}, [] { teamSync(); }, false, 1},
      {"a new code", "newcode", {.only = {"newcode"}, .gate = true}, [] { teamAdmin("newcode", ""); }, true, 0},
  };
  for (const auto& k : cases) {
    teamRig rig;
    ASSERT_EQ(teamCreate("Alpha", "Ana"), std::nullopt);
    std::string a = getCfg().teamId;
    ASSERT_EQ(teamCreate("Beta", "Ana"), std::nullopt);
    std::string b = getCfg().teamId;
    switchTeam(a);
    rig.clearToasts();
    rig.team().setFaults(k.faults);
    std::thread sent(k.op);
    EXPECT_TRUE(testsupport::waitFor([&] { return rig.team().count(k.action) == 1; })) << k.why;
    switchTeam(b);  // while the answer is on its way
    rig.team().release();
    sent.join();
    EXPECT_EQ(getCfg().teamId, b) << k.why;
    EXPECT_EQ(teamIDs(), k.alphaListed ? (std::vector<std::string>{a, b}) : std::vector<std::string>{b}) << k.why;
    EXPECT_TRUE(inTeam()) << k.why;
    teamView v = teamViewCopy();
    EXPECT_EQ(v.inviteCode, "") << k.why << ": Beta's code is known only after its sync";
    EXPECT_EQ(v.lastError, "") << k.why;
    EXPECT_EQ(rig.toastsWith("Du bist nicht mehr im Team „Alpha“."), k.toasts) << k.why;
  }
  // A "not-member" for a membership replaced meanwhile (joined again, a new member id) drops nothing.
  {
    teamRig rig;
    ASSERT_EQ(teamCreate("Alpha", "Ana"), std::nullopt);
    std::string a = getCfg().teamId;
    ASSERT_EQ(teamCreate("Beta", "Ana"), std::nullopt);
    switchTeam(a);
    rig.clearToasts();
    rig.team().setFaults({.only = {"sync"}, .refuse = "not-member", .gate = true});
    std::thread sent([] { teamSync(); });
    EXPECT_TRUE(testsupport::waitFor([&] { return rig.team().count("sync") == 1; }));
    std::string code = rig.team().team(a)->code;
    ASSERT_EQ(teamJoin(code, "Ana"), std::nullopt);
    rig.team().release();
    sent.join();
    EXPECT_EQ(getCfg().teamId, a);
    EXPECT_EQ(rig.toastsWith("nicht mehr im Team"), 0u);
  }
}

TEST(TeamMembership, OwnerActions) {
  teamRig rig;
  ASSERT_EQ(teamCreate("Alpha", "Ana"), std::nullopt);
  std::string a = getCfg().teamId;
  auto [code, err] = teamAdmin("newcode", "");
  EXPECT_EQ(err, std::nullopt);
  EXPECT_EQ(code, rig.team().team(a)->code);
  EXPECT_EQ(teamViewCopy().inviteCode, code);
  rig.team().setFaults({.only = {"kick"}, .refuse = "not-owner"});
  EXPECT_EQ(teamAdmin("kick", "m9").second, std::optional<std::string>("not-owner"));
}

}  // namespace
