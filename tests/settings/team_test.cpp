// The Team page without a team, its two forms against a fake team service, the name field's first
// text and the realtime choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "base/config.h"
#include "base/wide.h"
#include "app/msgwin.h"
#include "win/win32.h"
#include "support/widgetkit.h"
#include "kit/paint.h"
#include "bridge/mood.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "support/heldclock.h"
#include "support/support.h"
#include "team/team.h"
#include "win/mailbox.h"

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
    teamServices().admin = [this](const std::string& action, const std::string& target) {
      return record("admin " + action + " / " + target);
    };
    teamServices().leave = [this] { return record("leave"); };
    teamServices().switchTeam = [this](const std::string& id) { record("switch " + id); };
    teamServices().sync = [this] { record("sync"); };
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
    pagePainter p;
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

// An action that throws ends like a failure: the busy text goes, one action may start again, and
// the team change is still posted to the message window.
TEST(TeamForms, AnActionThatThrowsStillEnds) {
  HWND keep = msgHwnd;
  msgHwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(teamAsync("Verlasse Team …", []() -> std::optional<std::string> { throw std::runtime_error("kaputt"); },
                        "Du hast das Team verlassen."));
  std::vector<int> posted;
  ASSERT_TRUE(testsupport::waitFor([&] {
    MSG m;
    while (PeekMessageW(&m, msgHwnd, 0, 0, PM_REMOVE))
      if (m.message == wmEvent) posted.push_back(int(m.wParam));
    runGUIQueue();
    return !teamBusy() && std::count(posted.begin(), posted.end(), msgTeamChanged) == 1;
  }));
  EXPECT_EQ(teamMsg, "Fehler: kaputt");
  DestroyWindow(msgHwnd);
  msgHwnd = keep;
  teamMsg.clear();
}

// The real team service: a server that refuses plain http leaves the user outside any team.
TEST(TeamForms, AFailedCreateSavesNothingAndSaysWhy) {
  teamPage page;
  updateCfg([](Config* c) { c->teamServer = "http://team.example"; });
  page.typeInto("tname", "Ana");
  page.typeInto("tteam", "Crew");
  teamCreateClicked(page.ctx);
  settle();
  EXPECT_EQ(teamMsg, "Fehler: Team-Server-Adresse muss mit https:// beginnen");
  EXPECT_FALSE(inTeam());
  EXPECT_TRUE(getCfg().teamId.empty());
  teamMsg.clear();
}

TEST(TeamPage, NameFieldStartsFromTheStoredNameOrTheWindowsName) {
  const struct {
    const char* display;
    const char* mascot;
    const char* user;
    const char* text;
  } cases[] = {
      {"Ana", "Fluff", "bob", "Ana"},
      {"", "Fluff", "bob", "Fluff"},
      {"", "", "", "Pemmi"},
      {"", "", "bob", "bob"},
      {"", "Pemmi", "bob", "bob"},
  };
  for (const auto& k : cases) {
    Config c = defaultConfig();
    c.teamDisplayName = k.display;
    c.mascotName = k.mascot;
    EXPECT_EQ(teamNameFirst(c, k.user), k.text) << k.display << "|" << k.mascot << "|" << k.user;
  }
}

// The Windows name is the field's text, not a cue banner (which Wine does not draw): joining
// without typing a name sends it.
TEST(TeamPage, TheWindowsNameIsInTheFieldAndJoinsAsIs) {
  std::string was = envVar(L"USERNAME");
  SetEnvironmentVariableW(L"USERNAME", L"bob");
  {
    teamPage page;
    fakeTeam team;
    EXPECT_EQ(page.edits.of(page.ctx, "tname").text, "bob");
    page.typeInto("tcode", "WOLF-REGEN-7305");
    teamJoinClicked(page.ctx);
    settle();
    EXPECT_EQ(team.seen(), std::vector<std::string>{"join WOLF-REGEN-7305 / bob"});
  }
  SetEnvironmentVariableW(L"USERNAME", was.empty() ? nullptr : u16(was).c_str());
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

// What a member's row shows, from one copy of the team state (server time 1,000,000 ms).
TEST(TeamPage, MemberRows) {
  auto member = [](const char* id, const char* status, int64_t seenAgo) {
    teamMember m{id, id == std::string("m1") ? "Ana" : "Bo", status};
    m.lastSeen = 1000000 - seenAgo;
    m.project = "shop";
    return m;
  };
  const struct {
    const char* why;
    teamMember m;
    bool owner, claudeOff;
    std::optional<memberShare> usage;
    const char *first, *second;
    bool online, asleep, removable;
    int mood;
  } cases[] = {
      {"the own row: marked, never removable", member("m1", "working", 0), true, false, {}, "2. Ana (du)",
       "arbeitet · shop", true, false, false, moodWorking},
      {"the owner's row carries the star", member("own", "waiting", 1000), false, false, {}, "2. Bo  ★",
       "online · shop", true, false, false, moodNeedsYou},
      {"seen just under two minutes ago: online", member("m2", "done", 119999), true, false, {}, "2. Bo",
       "online · shop", true, false, true, moodDone},
      {"seen two minutes ago: offline, idle, no project", member("m2", "working", 120000), true, false, {}, "2. Bo",
       "offline", false, false, true, moodIdle},
      {"longer ago it sleeps", member("m2", "working", 120001), true, false, {}, "2. Bo", "schläft · offline", false,
       true, true, moodIdle},
      {"offline sleeps at once", member("m2", "offline", 0), false, false, {}, "2. Bo", "schläft · offline", false,
       true, false, moodIdle},
      {"an error needs the mate", member("m2", "error", 0), false, false, {}, "2. Bo", "online · shop", true, false,
       false, moodNeedsYou},
      {"without the Claude features online, no project", member("m2", "working", 0), false, true, {}, "2. Bo",
       "online", true, false, false, moodWorking},
      {"shared limits", member("m2", "working", 0), false, false, memberShare{42, 7}, "2. Bo",
       "arbeitet · shop · Limit 42 % / Woche 7 %", true, false, false, moodWorking},
  };
  // The local clock where the server's is: sleeping is judged by it.
  testsupport::heldClock clock(steadyNow(), wallTime{std::chrono::milliseconds(1000000)});
  for (const auto& k : cases) {
    Config c = defaultConfig();
    c.teamMemberId = "m1";
    c.claudeOff = k.claudeOff;
    setCfg(c);
    teamView v;
    v.owner = k.owner;
    v.ownerId = "own";
    v.serverMs = 1000000;
    memberRowText r = memberRowOf(k.m, 2, c, v, k.usage);
    EXPECT_EQ(r.first, k.first) << k.why;
    EXPECT_EQ(r.second, k.second) << k.why;
    EXPECT_EQ(r.online, k.online) << k.why;
    EXPECT_EQ(r.asleep, k.asleep) << k.why;
    EXPECT_EQ(r.removable, k.removable) << k.why;
    EXPECT_EQ(r.mood, k.mood) << k.why;
  }
  teamMember scored{"m2", "Bo", "offline"};
  scored.score = 12;
  scored.ach = 3;
  setCfg(defaultConfig());
  EXPECT_EQ(memberRowOf(scored, 1, defaultConfig(), teamView{}, std::nullopt).second,
            "schläft · offline · 12 Punkte · 3 Erfolge");
}

// In a team (a fixture: team play itself is not built), every button of the page reaches the
// team service, the questions first.
TEST(TeamPage, InATeamTheButtonsReachTheTeamService) {
  pageFn savedTeam = sectionPages()["team"];
  sectionPages()["team"] = teamInFixture;
  {
    PageRig rig("team");
    fakeTeam team;
    updateCfg([](Config* c) {
      c->teamId = "t1";
      c->teamMemberId = "m1";
      c->teamName = "Crew";
      c->teams = std::vector<TeamEntry>{{"t1", "m1", "", "Crew"}, {"t2", "m9", "", "Zweite"}};
    });
    int answer = IDNO;
    std::vector<std::string> asked;
    setMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
      asked.push_back(text);
      return answer;
    });

    ASSERT_EQ(rig.regions("Aktives Team").size(), 2u);  // both teams by name
    rig.click("Aktives Team", 1);
    rig.click("Beitrittscode", 0);  // "Kopieren"
    EXPECT_EQ(teamMsg, "Code kopiert: WOLF-REGEN-7305");
    rig.click("Beitrittscode", 1);  // "Neuer Code"
    settle();
    EXPECT_EQ(teamMsg, "Neuer Code erzeugt. Der alte gilt nicht mehr.");
    // Only Bo's row can be removed: Ana is this user.
    ASSERT_EQ(rig.regions("Mitglieder (2)").size(), 1u);
    rig.click("Mitglieder (2)");  // answered No
    settle();
    answer = IDYES;
    rig.click("Mitglieder (2)");
    settle();
    EXPECT_EQ(teamMsg, "Bo wurde entfernt.");
    rig.click("Crew");  // "Verlassen"
    settle();
    EXPECT_EQ(teamMsg, "Du hast das Team verlassen.");
    setMessageBoxHook({});

    EXPECT_EQ(team.seen(), (std::vector<std::string>{"switch t2", "admin newcode / ", "admin kick / m2", "sync", "leave"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"Bo aus dem Team entfernen?", "Bo aus dem Team entfernen?",
                                               "Team „Crew“ wirklich verlassen?"}));
  }
  sectionPages()["team"] = savedTeam;
}

}  // namespace
