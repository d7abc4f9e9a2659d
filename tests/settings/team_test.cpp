// The Team page without a team, its two forms against a fake team service, the name field's first
// text and the realtime choice.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/config.h"
#include "app/msgwin.h"
#include "kit.h"
#include "settings/pages.h"
#include "support/support.h"
#include "team/team.h"

using namespace setkit;

namespace {

// Waits until the team action ended and its outcome reached the GUI thread.
bool settleTeam() {
  return testsupport::waitFor([] {
    runGUIQueue();
    return !teamBusy();
  });
}
void settle() { ASSERT_TRUE(settleTeam()); }

// The team service's operations recorded, with a gate that holds a join until the test opens it.
struct fakeTeam {
  teamEnv saved = teamServices();
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::string> calls;
  bool gateOpen = true;
  std::optional<std::string> answer;

  fakeTeam() {
    teamServices().create = [this](const std::string& team, const std::string& user) {
      return record("create " + team + " / " + user);
    };
    teamServices().join = [this](const std::string& code, const std::string& user) {
      return record("join " + code + " / " + user);
    };
  }
  ~fakeTeam() {
    open();
    settleTeam();
    teamServices() = saved;
    teamMsg.clear();
  }
  std::optional<std::string> record(const std::string& call) {
    std::unique_lock lk(mu);
    calls.push_back(call);
    cv.wait(lk, [this] { return gateOpen; });
    return answer;
  }
  void open() {
    std::lock_guard lk(mu);
    gateOpen = true;
    cv.notify_all();
  }
  std::vector<std::string> seen() {
    std::lock_guard lk(mu);
    return calls;
  }
};

// The page painted once without a team, so its fields exist; then the user's typing.
struct teamPage {
  testsupport::TempAppData appData{true};
  panelCtx ctx;
  FakeEdits edits;
  testsupport::Canvas canvas{700, 600};
  teamPage() {
    prepare(ctx, &edits);
    Config c = defaultConfig();
    setCfg(c);
    sp p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 20;
    p.w = 640;
    placedKeys placed;
    secTeam(p, placed, c);
  }
  void typeInto(const std::string& key, const std::string& text) { edits.of(ctx, key).text = text; }
};


TEST(TeamForms, CreateAndJoinNeedBothFields) {
  const struct {
    bool join;
    const char* name;
    const char* second;  // team name or join code
    const char* call;    // what reaches the team service, "" = nothing
    const char* msg;
  } cases[] = {
      {false, "", "Crew", "", "Bitte deinen Namen und einen Teamnamen eintragen."},
      {false, "Ana", "   ", "", "Bitte deinen Namen und einen Teamnamen eintragen."},
      {false, " Ana ", " Crew ", "create Crew / Ana", "Team erstellt! Gib den Beitrittscode an dein Team weiter."},
      {true, "Ana", " \t", "", "Bitte deinen Namen und den Beitrittscode eintragen."},
      {true, "", "WOLF-REGEN-7305", "", "Bitte deinen Namen und den Beitrittscode eintragen."},
      {true, "Ana", "WOLF-REGEN-7305", "join WOLF-REGEN-7305 / Ana", "Willkommen im Team!"},
  };
  for (const auto& k : cases) {
    teamPage page;
    fakeTeam team;
    page.typeInto("tname", k.name);
    page.typeInto(k.join ? "tcode" : "tteam", k.second);
    if (k.join)
      teamJoinClicked(page.ctx);
    else
      teamCreateClicked(page.ctx);
    settle();
    auto seen = team.seen();
    if (std::string(k.call).empty())
      EXPECT_TRUE(seen.empty()) << k.msg;
    else
      EXPECT_EQ(seen, std::vector<std::string>{k.call});
    EXPECT_EQ(teamMsg, k.msg);
  }
}

TEST(TeamForms, BusyTextAtOnceAFailureAfterwardsAndOneActionAtATime) {
  teamPage page;
  fakeTeam team;
  team.gateOpen = false;
  team.answer = "Code unbekannt";
  page.typeInto("tname", "Ana");
  page.typeInto("tcode", "WOLF-REGEN-7305");
  teamJoinClicked(page.ctx);
  EXPECT_EQ(teamMsg, "Trete bei …");
  ASSERT_TRUE(testsupport::waitFor([&] { return team.seen().size() == 1; }));
  teamJoinClicked(page.ctx);  // a second click while the first runs is ignored
  team.open();
  settle();
  EXPECT_EQ(team.seen().size(), 1u);
  EXPECT_EQ(teamMsg, "Fehler: Code unbekannt");
  // The join code field converts what is typed to upper case.
  EXPECT_TRUE(page.edits.of(page.ctx, "tcode").style & ES_UPPERCASE);
  EXPECT_FALSE(page.edits.of(page.ctx, "tteam").style & ES_UPPERCASE);
}

TEST(TeamForms, TheNeutralServiceSaysTeamPlayIsMissing) {
  teamPage page;
  page.typeInto("tname", "Ana");
  page.typeInto("tteam", "Crew");
  teamCreateClicked(page.ctx);
  settle();
  EXPECT_EQ(teamMsg, "Fehler: Team-Spiel gibt es in dieser Version noch nicht.");
  EXPECT_FALSE(inTeam());
  EXPECT_TRUE(getCfg().teamId.empty());
  teamMsg.clear();
}

TEST(TeamPage, NameFieldStartsFromTheStoredNameAndOffersTheWindowsNameOnlyAsACue) {
  const struct {
    const char* display;
    const char* mascot;
    const char* user;
    const char* text;
    const char* cue;
  } cases[] = {
      {"Ana", "Fluff", "bob", "Ana", ""},
      {"", "Fluff", "bob", "Fluff", ""},
      {"", "", "", "Pemmi", ""},
      {"", "", "bob", "", "bob"},     // never stored or sent unless typed
      {"", "Pemmi", "bob", "", "bob"},
  };
  for (const auto& k : cases) {
    Config c = defaultConfig();
    c.teamDisplayName = k.display;
    c.mascotName = k.mascot;
    teamNameField f = teamNameFirst(c, k.user);
    EXPECT_EQ(f.text, k.text) << k.display << "|" << k.mascot << "|" << k.user;
    EXPECT_EQ(f.cue, k.cue) << k.display << "|" << k.mascot << "|" << k.user;
  }
}

TEST(TeamPage, RealtimeChoice) {
  Config c = defaultConfig();
  c.teamPollMs = 5000;
  c.noTeamPush = true;
  EXPECT_EQ(teamRealtimeKey(c), "5000");
  teamRealtimePick(c, "push");
  EXPECT_FALSE(c.noTeamPush);
  EXPECT_EQ(c.teamPollMs, 5000);  // push leaves the interval
  EXPECT_EQ(teamRealtimeKey(c), "push");
  teamRealtimePick(c, "20000");
  EXPECT_TRUE(c.noTeamPush);
  EXPECT_EQ(c.teamPollMs, 20000);
}

}  // namespace
