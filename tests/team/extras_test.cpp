// The team's extras: the leaderboard read from each sync, the weekly team goal from the game
// service, and pranks (tokens, the receiving rules and the black window's endings).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>

#include "base/i18n.h"
#include "fakes/fakeplay.h"
#include "play/play.h"
#include "overlay/menu.h"
#include "support/wintest.h"
#include "team/courier.h"
#include "team/prank.h"
#include "team/teamboard.h"
#include "teamrig.h"
#include "win/tables.h"

using namespace teamtest;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

json entry(const std::string& id, const std::string& name, int64_t pets = 0) {
  return {{"memberId", id}, {"name", name}, {"pets", pets}, {"throws", 0}, {"feeds", 0}, {"dances", 0}, {"done", 0}};
}

// ---------------------------------------------------------------- leaderboard

TEST(TeamBoard, WhatAReplyCarries) {
  struct Case {
    const char* reply;
    bool known;
    size_t entries;
  } cases[] = {
      {R"({})", false, 0},
      {R"({"board":null})", false, 0},
      {R"({"board":[]})", true, 0},
      {R"({"board":"ranked"})", false, 0},
      {R"({"board":[{"memberId":"a","name":"A","pets":1}]})", true, 1},
      {R"({"board":[{"memberId":"a","pets":"1"}]})", false, 0},   // a count as text
      {R"({"board":[{"memberId":"a","pets":1.5}]})", false, 0},   // not a whole number
      {R"({"board":[{"memberId":7}]})", false, 0},                // an id as number
      {R"({"board":[{"memberId":"a"},3]})", false, 0},            // an entry that is no object
      {R"({"board":[{"memberId":"a","score":null}]})", true, 1},  // null is absent
  };
  for (const Case& c : cases) {
    auto [entries, known] = parseBoard(json::parse(c.reply));
    EXPECT_EQ(known, c.known) << c.reply;
    EXPECT_EQ(entries.size(), c.entries) << c.reply;
  }
}

TEST(TeamBoard, PointsMedalsAndTexts) {
  auto [e, known] = parseBoard(json::parse(
      R"({"board":[{"memberId":"a","name":"Ana","pets":3,"throws":2,"feeds":1,"dances":0,"done":4},
                   {"memberId":"b","name":"Bo","pets":9,"done":9,"score":0},
                   {"memberId":"c","name":"line\nbreak","pets":9223372036854775807,"throws":9223372036854775807}]})"));
  ASSERT_TRUE(known);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].points(), 10);  // the five counts added
  EXPECT_EQ(e[1].points(), 0);   // the server's score wins, even 0
  EXPECT_GT(e[2].points(), 0);   // huge counts neither overflow nor go negative
  EXPECT_EQ(e[2].name.find('\n'), std::string::npos);
  EXPECT_EQ(boardStatsLine(e[0]), "♥ 3 gestreichelt · 2 Würfe · 1 Kekse · 0 Tänze · 4 Aufgaben");
  std::vector<std::string> medals;
  for (int i = 0; i < 5; i++) medals.push_back(boardMedal(i));
  EXPECT_EQ(medals, (std::vector<std::string>{"🥇", "🥈", "🥉", "4.", "5."}));
  setUiLanguage("en");
  EXPECT_EQ(boardStatsLine(e[0]), "♥ 3 petted · 2 throws · 1 cookies · 0 dances · 4 tasks");
  setUiLanguage("de");
}

struct boardRig : teamRig {
  std::string me;
  boardRig() {
    EXPECT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
    me = getCfg().teamMemberId;
  }
  // A board of n places with the user at place `mine` (0: not on it).
  void board(int n, int mine) {
    json b = json::array();
    for (int i = 1; i <= n; i++) b.push_back(entry(i == mine ? me : "peer" + std::to_string(i), "P" + std::to_string(i), 100 - i));
    fake.team.setBoard(b);
    teamSync();
  }
};

TEST(TeamBoard, TheMenuShowsTheTopFiveAndTheUsersOwnPlace) {
  boardRig rig;
  rig.board(12, 8);
  auto row = boardMenuEntry();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->sub, "du bist Platz 8 von 12");
  menuState.page = "main";
  row->right();
  EXPECT_EQ(menuState.page, "board");
  auto rows = boardMenuItems();
  ASSERT_EQ(rows.size(), 8u);  // header, places 1-5, the user's place, the way to the settings
  EXPECT_EQ(rows[1].text.substr(0, rows[1].text.find('\n')), "🥇 P1 – 99 Punkte");
  EXPECT_EQ(rows[4].text.substr(0, rows[4].text.find('\n')), "4. P4 – 96 Punkte");
  EXPECT_EQ(rows[6].text.substr(0, rows[6].text.find('\n')), "8. P8 (du) – 92 Punkte");
  EXPECT_EQ(rows[6].color, colAccent);
  EXPECT_EQ(rows[5].color, 0u);
  EXPECT_TRUE(rows[7].selectable());

  rig.board(12, 0);
  EXPECT_EQ(boardMenuEntry()->sub, "12 im Team");
  EXPECT_EQ(boardMenuItems().size(), 7u);  // no own row

  rig.board(3, 2);  // the user among the first five: no extra row
  EXPECT_EQ(boardMenuItems().size(), 5u);
}

TEST(TeamBoard, TheCouriersRowsLeadToTheBoardAndThePrankPage) {
  boardRig rig;
  rig.board(3, 2);
  updateCfg([](Config* c) { c->prankMonth = thisMonth(); c->prankCount = 1; });
  auto find = [](const std::vector<mItem>& rows, const std::string& text) -> std::optional<mItem> {
    for (const auto& r : rows)
      if (r.text == text) return r;
    return std::nullopt;
  };
  auto rows = courierMenuItems();
  auto board = std::find_if(rows.begin(), rows.end(), [](const mItem& r) { return r.sub == "du bist Platz 2 von 3"; });
  ASSERT_NE(board, rows.end());
  board->right();
  EXPECT_EQ(menuState.page, "board");
  auto prank = find(rows, "Black-Screen-Streich  ›");
  ASSERT_TRUE(prank);
  EXPECT_EQ(prank->sub, "noch 1 von 2 diesen Monat");
  prank->right();
  EXPECT_EQ(menuState.page, "prank");
  updateCfg([](Config* c) { c->prankCount = 2; });
  EXPECT_EQ(find(courierMenuItems(), "Black-Screen-Streich  ›")->sub.rfind("verbraucht – neue in ", 0), 0u);
  updateCfg([](Config* c) { c->pranksOff = true; });
  EXPECT_FALSE(find(courierMenuItems(), "Black-Screen-Streich  ›"));
}

TEST(TeamBoard, AnEmptyOrMissingBoard) {
  boardRig rig;
  rig.board(0, 0);
  EXPECT_TRUE(boardCopy().second);
  EXPECT_FALSE(boardMenuEntry());  // nothing to rank: no row
  auto rows = boardMenuItems();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[1].text.find("Noch keine Rangliste"), std::string::npos);

  rig.board(4, 1);
  rig.fake.team.setBoard(json());  // the key left out (null): the board is unknown again
  teamSync();
  EXPECT_FALSE(boardCopy().second);
  EXPECT_TRUE(boardCopy().first.empty());

  // A failed sync keeps the board; a change of team forgets it.
  rig.board(4, 1);
  rig.fake.team.setFaults({.only = {"sync"}, .status = 503});
  teamSync();
  rig.fake.team.clearFaults();
  EXPECT_EQ(boardCopy().first.size(), 4u);
  resetTeamState();
  EXPECT_FALSE(boardCopy().second);
}

TEST(TeamBoard, TheFakeRanksWhatTheSyncShares) {
  boardRig rig;
  updateCfg([](Config* c) {
    c->teamShareAchievements = true;
    c->pets = 5;
  });
  rig.fake.team.setBoard(std::nullopt);
  teamSync();  // sends the counts
  teamSync();  // gets them back ranked
  auto [entries, known] = boardCopy();
  ASSERT_TRUE(known);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].memberId, rig.me);
  EXPECT_EQ(entries[0].pets, 5);
}

// ---------------------------------------------------------------- weekly team goal

TEST(TeamGoal, WhatAReplyMeans) {
  struct Case {
    const char* body;
    bool decodes;
    int64_t goal;
    std::string reward;
  } cases[] = {
      {R"({"goal":50,"have":3,"reward":150})", true, 50, "150 🪙"},
      {R"({"goal":50,"team":{"goal":80,"reward":"Ein Hut"}})", true, 80, "Ein Hut"},  // "team" wins
      {R"({"goal":0})", true, 0, ""},
      {R"({"goal":5,"reward":{"coins":0}})", true, 5, ""},
      {R"({"goal":5,"reward":-3})", true, 5, ""},
      {R"({"goal":5,"reward":null})", true, 5, ""},
      {R"({"goal":"5"})", false, 0, ""},
      {R"({"goal":5,"done":"yes"})", false, 0, ""},
      {R"({"goal":5,"team":[]})", false, 0, ""},
      {R"([1,2])", false, 0, ""},
      {R"(not json)", false, 0, ""},
  };
  for (const Case& c : cases) {
    auto g = parseTeamGoal(c.body, nullptr);
    ASSERT_EQ(g.has_value(), c.decodes) << c.body;
    if (!g) continue;
    EXPECT_EQ(g->goal, c.goal) << c.body;
    EXPECT_EQ(teamRewardText(g->reward), c.reward) << c.body;
  }
  std::string withItem = teamRewardText(json{{"coins", 50}, {"item", "head:crown"}});
  EXPECT_EQ(withItem.rfind("50 🪙 + ", 0), 0u) << withItem;
  EXPECT_GT(withItem.size(), std::string("50 🪙 + ").size());
}

struct goalRig : teamRig {
  fakes::FakePlay play;
  static inline std::atomic<int64_t> nowMs{1000000};
  goalRig() {
    play.install();
    setSteadyClock([] { return steadyTime(std::chrono::milliseconds(nowMs.load())); });
    clearTeamGoal();
    EXPECT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
  }
  ~goalRig() {
    setSteadyClock(nullptr);
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
  }
  void reply(const json& body) { play.queue("team", fakes::FakeReply::json(200, body.dump())); }
};

TEST(TeamGoal, FetchedAtMostEveryTwoMinutes) {
  goalRig rig;
  rig.reply({{"goal", 10}, {"have", 4}, {"text", "Zehnmal werfen"}, {"reward", 100}});
  fetchTeamGoal();
  ASSERT_EQ(rig.play.calls("team").size(), 1u);
  EXPECT_TRUE(rig.play.calls("team")[0].body.contains("device"));
  ASSERT_TRUE(teamGoal());
  EXPECT_EQ(teamGoal()->have, 4);

  goalRig::nowMs += 60000;
  fetchTeamGoal();
  EXPECT_EQ(rig.play.calls("team").size(), 1u);  // 60 s later: no request
  goalRig::nowMs += 70000;
  rig.reply({{"goal", 0}});
  fetchTeamGoal();
  EXPECT_EQ(rig.play.calls("team").size(), 2u);  // 130 s after the first
  EXPECT_EQ(teamGoal()->goal, 10);               // a goal of 0 keeps the one shown

  // A failed fetch waits as long, and changes nothing.
  goalRig::nowMs += 121000;
  rig.play.queue("team", fakes::FakeReply::json(500, "{}"));
  fetchTeamGoal();
  EXPECT_EQ(rig.play.calls("team").size(), 3u);
  EXPECT_EQ(teamGoal()->goal, 10);
  fetchTeamGoal();
  EXPECT_EQ(rig.play.calls("team").size(), 3u);
}

TEST(TeamGoal, AReplysStateIsTakenEvenWithoutAGoal) {
  goalRig rig;
  rig.reply({{"goal", 0}, {"state", {{"level", 7}, {"coins", 321}}}});
  fetchTeamGoal();
  ASSERT_EQ(rig.play.calls("team").size(), 1u);
  EXPECT_EQ(playLevel(), 7);
}

// The goal belongs to the team it was fetched for: a change of team drops it until the new team's
// goal comes, an answer for the team active before a switch is not shown, and after leaving the
// last team the last goal stays.
TEST(TeamGoal, AnotherTeamsGoalIsNotShown) {
  goalRig rig;
  std::string crew = getCfg().teamId;
  rig.reply({{"goal", 10}});
  fetchTeamGoal();
  ASSERT_TRUE(teamGoal());
  ASSERT_EQ(teamCreate("Zweite", "Ana"), std::nullopt);
  EXPECT_FALSE(teamGoal()) << "Crew's goal under Zweite";

  rig.reply({{"goal", 20}});
  rig.play.during("team", [&] { switchTeam(crew); });
  fetchTeamGoal();
  EXPECT_FALSE(teamGoal()) << "Zweite's goal under Crew";

  rig.reply({{"goal", 30}});
  fetchTeamGoal();
  ASSERT_TRUE(teamGoal());
  EXPECT_EQ(teamGoal()->goal, 30);
  ASSERT_EQ(teamLeave(), std::nullopt);  // Zweite is active now
  EXPECT_FALSE(teamGoal());
  rig.reply({{"goal", 40}});
  fetchTeamGoal();
  ASSERT_EQ(teamLeave(), std::nullopt);  // no team left
  ASSERT_TRUE(teamGoal());
  EXPECT_EQ(teamGoal()->goal, 40);
}

TEST(TeamGoal, OnlyInATeam) {
  goalRig rig;
  ASSERT_EQ(teamLeave(), std::nullopt);
  fetchTeamGoal();
  EXPECT_TRUE(rig.play.calls("team").empty());
}

// ---------------------------------------------------------------- pranks

wallTime localAt(int y, int mon, int d, int h, int min) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = min;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(mktime(&tm));
}

TEST(Pranks, TokensAndTheTimeUntilNewOnes) {
  EXPECT_EQ(thisMonthAt(localAt(2026, 12, 16, 9, 0)), "2026-12");
  EXPECT_EQ(nextPrankDateAt(localAt(2026, 12, 16, 9, 0)), "01.01.");
  EXPECT_EQ(nextPrankDateAt(localAt(2027, 2, 3, 9, 0)), "01.03.");
  EXPECT_EQ(prankTimerAt(localAt(2027, 1, 31, 22, 30)), "1 Std 30 Min");
  EXPECT_EQ(prankTimerAt(localAt(2027, 1, 29, 22, 30)), "2 T 1 Std");
  EXPECT_EQ(prankTimerAt(localAt(2026, 12, 31, 23, 59)), "0 Std 1 Min");

  Config c = defaultConfig();
  EXPECT_EQ(prankLeftOf(c, "2026-12"), 2);
  c.prankMonth = "2026-11";
  c.prankCount = 2;
  EXPECT_EQ(prankLeftOf(c, "2026-12"), 2);  // last month's count is spent
  c.prankMonth = "2026-12";
  EXPECT_EQ(prankLeftOf(c, "2026-12"), 0);
  c.prankCount = 7;
  EXPECT_EQ(prankLeftOf(c, "2026-12"), 0);
}

struct prankRig : teamRig {
  static inline std::atomic<int64_t> nowMs{5000000};
  std::string me, mate, mateToken;
  prankRig() {
    setSteadyClock([] { return steadyTime(std::chrono::milliseconds(nowMs.load())); });
    resetPranks();
    EXPECT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
    me = getCfg().teamMemberId;
    mate = team().post({{"action", "join"}, {"code", team().team(getCfg().teamId)->code}, {"name", "Bo"},
                        {"look", json::object()}})["memberId"];
  }
  ~prankRig() {
    resetPranks();
    setSteadyClock(nullptr);
  }
};

TEST(Pranks, SendingSpendsATokenOfThisMonth) {
  prankRig rig;
  updateCfg([](Config* c) {
    c->prankMonth = "1999-01";
    c->prankCount = 2;
  });
  teamMember bo{rig.mate, "Bo", "idle"};
  sendPrank(bo);
  ASSERT_TRUE(testsupport::waitFor([&] { return rig.team().count("emit") == 1; }, 10s));
  json ev = rig.team().requests("emit")[0]["event"];
  EXPECT_EQ(ev["type"], "prank");
  EXPECT_EQ(ev["text"], "blackscreen");
  EXPECT_EQ(ev["target"], rig.mate);
  EXPECT_EQ(getCfg().prankMonth, thisMonth());
  EXPECT_EQ(getCfg().prankCount, 1);
  EXPECT_EQ(rig.toastsWith("Gute Nacht, Bo!"), 1u);

  sendPrank(bo);
  sendPrank(bo);  // no token left: a toast, nothing sent
  EXPECT_EQ(getCfg().prankCount, 2);
  EXPECT_EQ(rig.toastsWith("Beide Black-Screen-Tokens"), 1u);
  EXPECT_TRUE(testsupport::waitFor([&] { return rig.team().count("emit") == 2; }, 10s));

  updateCfg([](Config* c) { c->prankCount = 0; c->pranksOff = true; });
  sendPrank(bo);  // switched off: nothing at all
  EXPECT_EQ(getCfg().prankCount, 0);
}

TEST(Pranks, TheReceivingRules) {
  prankRig rig;
  teamLook look;
  // Three senders in one batch: two wait, the third is dropped but counts for its 12 hours.
  EXPECT_TRUE(onPrankEvent("m-a", "Ana", look));
  EXPECT_TRUE(onPrankEvent("m-b", "Bo", look));
  EXPECT_FALSE(onPrankEvent("m-c", "Cy", look));
  EXPECT_EQ(prankQueueLength(), 2u);
  resetPranks(true);

  // Keyed by the member: a new name does not start a new 12 hours, a shared name does not block.
  EXPECT_FALSE(onPrankEvent("m-a", "Anna", look));
  EXPECT_TRUE(onPrankEvent("m-x", "Ana", look));
  prankRig::nowMs += 11 * 3600000;
  EXPECT_FALSE(onPrankEvent("m-c", "Cy", look));
  prankRig::nowMs += 2 * 3600000;  // 13 h after the first batch
  EXPECT_TRUE(onPrankEvent("m-c", "Cy", look));
  EXPECT_EQ(prankQueueLength(), 2u);

  // Switched off or asleep in the team: nothing is taken.
  resetPranks();
  updateCfg([](Config* c) { c->offline = true; });
  EXPECT_FALSE(onPrankEvent("m-d", "Di", look));
  updateCfg([](Config* c) {
    c->offline = false;
    c->pranksOff = true;
  });
  EXPECT_FALSE(onPrankEvent("m-d", "Di", look));
  EXPECT_EQ(prankQueueLength(), 0u);
}

TEST(Pranks, MadeUpSendersGetAFewAnHourAndTheRecordStaysSmall) {
  prankRig rig;
  teamLook look;
  // A new id every 10 s for 111 hours: four an hour pass, and the record keeps only the senders
  // still within their 12 hours.
  size_t taken = 0, peakKept = 0;
  std::map<int64_t, int> perHour;
  const int64_t start = prankRig::nowMs;
  for (int i = 0; i < 40000; i++, prankRig::nowMs += 10000) {
    resetPranks(true);  // the screen shows them: the queue never holds them back
    if (onPrankEvent("ghost-" + std::to_string(i), "Geist", look)) {
      taken++;
      perHour[(prankRig::nowMs - start) / 3600000]++;
    }
    peakKept = std::max(peakKept, prankSendersKept());
  }
  EXPECT_EQ(taken, 4u * 112u);  // hours 0 to 111
  for (auto [hour, n] : perHour) EXPECT_LE(n, 4) << "hour " << hour;
  EXPECT_LE(peakKept, 4u * 12u);
}

TEST(Pranks, OnlyAPrankForTheUserIsTaken) {
  prankRig rig;
  std::string teamId = getCfg().teamId;
  rig.team().inject(teamId, rig.mate, "prank", "blackscreen", "someone-else");
  rig.team().inject(teamId, rig.mate, "prank", "cmd:dance", rig.me);
  teamSync();
  EXPECT_EQ(prankQueueLength(), 0u);
  rig.team().inject(teamId, rig.mate, "prank", "blackscreen", rig.me);
  teamSync();
  EXPECT_EQ(prankQueueLength(), 1u);
}

// The black window: over the virtual screen, and ended by its own timer, by Escape, or by a click
// once the first moment has passed.
struct prankWindow : prankRig {
  prankWindow() {
    static bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = prankWndProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"OrviskPrank";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    createPrankWindow();
  }
  HWND wnd() { return FindWindowW(L"OrviskPrank", nullptr); }
  int sent = 0;
  // A prank a quarter of an hour after the last: past the pause, within the hour's share.
  void start() {
    prankRig::nowMs += 15 * 60000;
    EXPECT_TRUE(onPrankEvent("sender-" + std::to_string(++sent), "Bo", teamLook{}));
    startPrank();
  }
  ~prankWindow() {
    if (prankRunning()) updatePrank();
  }
};

TEST(Pranks, TheWindowCoversEveryMonitorAndAlwaysEnds) {
  prankWindow w;
  HWND h = w.wnd();
  ASSERT_NE(h, nullptr);
  w.start();
  ASSERT_TRUE(prankRunning());
  EXPECT_TRUE(IsWindowVisible(h));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_NOACTIVATE);

  // A click right at the start is the user's ongoing one; later it ends the prank.
  SendMessageW(h, WM_LBUTTONDOWN, 0, 0);
  EXPECT_TRUE(prankRunning());
  prankRig::nowMs += 2000;
  SendMessageW(h, WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(prankRunning());
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(teamRig::toastsWith("hat dir 15 Sekunden Nacht geschenkt"), 1u);

  w.start();
  SendMessageW(h, WM_HOTKEY, 0x5E01, 0);  // Escape
  EXPECT_FALSE(prankRunning());

  // Its own timer ends it even when no animation tick comes.
  w.start();
  SendMessageW(h, WM_TIMER, 1, 0);
  EXPECT_FALSE(prankRunning());

  // The tick ends it once 15 s have passed, not before.
  w.start();
  prankRig::nowMs += 14900;
  updatePrank();
  EXPECT_TRUE(prankRunning());
  prankRig::nowMs += 200;
  updatePrank();
  EXPECT_FALSE(prankRunning());
}

TEST(Pranks, TheNextWaitsAMinuteAfterTheLastEnded) {
  prankWindow w;
  HWND h = w.wnd();
  ASSERT_NE(h, nullptr);
  teamLook look;
  ASSERT_TRUE(onPrankEvent("m-a", "Ana", look));
  ASSERT_TRUE(onPrankEvent("m-b", "Bo", look));
  startPrank();
  ASSERT_TRUE(prankRunning());
  SendMessageW(h, WM_HOTKEY, 0x5E01, 0);  // Escape ends the first at once
  ASSERT_FALSE(prankRunning());
  EXPECT_EQ(prankQueueLength(), 1u);
  startPrank();  // as the end's message asks for the next
  EXPECT_FALSE(prankRunning()) << "the next prank right after the last";
  prankRig::nowMs += 59000;
  SendMessageW(h, WM_TIMER, 2, 0);  // the pause's timer, early
  EXPECT_FALSE(prankRunning());
  prankRig::nowMs += 1000;
  SendMessageW(h, WM_TIMER, 2, 0);
  EXPECT_TRUE(prankRunning()) << "the waiting prank after the pause";
  EXPECT_EQ(prankQueueLength(), 0u);
}

}  // namespace
