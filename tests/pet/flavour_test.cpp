// The mascot's daily flavour: what it wears, greetings, tool remarks, the counters and their
// roll-over, the daily surprise and the album, the team mates' sleep rule.
#include <gtest/gtest.h>

#include "base/config.h"
#include "bridge/state.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "pet/sleep.h"
#include "pet/stats.h"
#include "pet/surprise.h"
#include "support/support.h"
#include "mascot/attire.h"

namespace {

using namespace std::chrono_literals;
using testsupport::localAt;
using testsupport::wallAt;

// Builds a Session with only the id, status, tool name, command and detail set; every other field
// keeps its default.
Session tool(const std::string& id, Status st, const std::string& name, const std::string& cmd = "",
             const std::string& detail = "") {
  Session s;
  s.ID = id;
  s.Status = st;
  s.Tool = name;
  s.ToolCmd = cmd;
  s.Detail = detail;
  return s;
}

// From these cases: any stError session gives "aid" wherever it stands. Otherwise the first stTool
// session decides, and a tool with no picture gives "". With no sessions the result is also "".
TEST(Wear, ToolAccessoryByToolWithTheFailureFirst) {
  static const struct {
    std::vector<Session> ss;
    const char* acc;
  } cases[] = {
      // an error anywhere wins over a running tool listed before it
      {{tool("a", stTool, "Bash"), tool("b", stError, "")}, "aid"},
      {{tool("a", stTool, "Grep")}, "lupe"},
      {{tool("a", stTool, "WebSearch")}, "lupe"},
      {{tool("a", stTool, "PowerShell")}, "laptop"},
      {{tool("a", stTool, "MultiEdit")}, "hammer"},
      {{tool("a", stTool, "WebFetch")}, "glasses"},
      {{tool("a", stTool, "NotebookRead")}, "glasses"},
      {{tool("a", stTool, "NotebookXRead")}, ""},  // thirteen characters
      // the first session running a tool decides, even with a tool that has no accessory
      {{tool("a", stWorking, "Bash"), tool("b", stTool, "Task"), tool("c", stTool, "Bash")}, ""},
      {{}, ""},
  };
  // Each row's session list is passed whole, so the order of sessions within it is part of what is
  // checked.
  for (const auto& k : cases) EXPECT_EQ(accessoryFor(k.ss), k.acc);
}

// The table's order matters: the surprise cases below pick tophat by index 0 and chef by index 22,
// the first and last of the 23.
TEST(Wear, HatsAndAccessoriesHaveTheirPictures) {
  ASSERT_EQ(headTable.size(), 23u);
  EXPECT_EQ(headTable.front().key, "tophat");
  EXPECT_EQ(headTable.back().name, "Kochmütze");
  for (const char* k : {"bow", "crown", "santa", "night", "party", "flower", "tophat", "chef"})
    EXPECT_NE(headSprite(k), nullptr) << k;
  EXPECT_EQ(headSprite("none"), nullptr);
  // the night cap is the santa hat in other colours
  EXPECT_EQ(headSprite("night")->rows, headSprite("santa")->rows);
  EXPECT_NE(headSprite("night")->colors, headSprite("santa")->colors);
  // the magnifier bobs down and the hammer up on odd frames
  EXPECT_EQ(toolSprite("lupe", 0)->dy, 3);
  EXPECT_EQ(toolSprite("lupe", 1)->dy, 4);
  EXPECT_EQ(toolSprite("hammer", 1)->dy, 2);
  EXPECT_EQ(toolSprite("", 0), nullptr);
}

// Boundaries checked: Oct 23 has no season, Oct 24–31 is halloween, Dec 1 is santa, Dec 31 and Jan
// 1 are party, and Jan 2 has none again.
TEST(Calendar, Seasons) {
  static const struct {
    std::tm t;
    const char* season;
  } cases[] = {
      {localAt(2026, 10, 23), ""},          {localAt(2026, 10, 24), "halloween"}, {localAt(2026, 10, 31), "halloween"},
      {localAt(2026, 12, 1), "santa"},      {localAt(2026, 12, 31), "party"},     {localAt(2027, 1, 1), "party"},
      {localAt(2027, 1, 2), ""},
  };
  // tm_mon counts from 0, hence the + 1 in the message.
  for (const auto& k : cases) EXPECT_EQ(season(k.t), k.season) << k.t.tm_mon + 1 << "-" << k.t.tm_mday;
}

// Morning 'm' runs from 5:00 through 10:59, 12:30 is 'l', and 23:00 and 3:00 are 'n'. Hours 4, 11
// and 14 get no slot. Dec 11 is a Friday: 17:00 gives 'f', 15:00 still none, and 23:00 is night
// again.
TEST(Speech, GreetingSlotsByHour) {
  static const struct {
    std::tm t;
    char slot;
  } cases[] = {
      {localAt(2026, 12, 14, 4), 0},  {localAt(2026, 12, 14, 5), 'm'},  {localAt(2026, 12, 14, 10, 59), 'm'},
      {localAt(2026, 12, 14, 11), 0}, {localAt(2026, 12, 14, 12, 30), 'l'}, {localAt(2026, 12, 14, 14), 0},
      {localAt(2026, 12, 14, 23), 'n'}, {localAt(2026, 12, 15, 3), 'n'},
      // Friday evening replaces the hours without a slot, and ends at 23:00
      {localAt(2026, 12, 11, 17), 'f'}, {localAt(2026, 12, 11, 15), 0},   {localAt(2026, 12, 11, 23), 'n'},
  };
  for (const auto& k : cases) EXPECT_EQ(greetingAt(k.t).slot, k.slot) << k.t.tm_mday << " " << k.t.tm_hour;
  EXPECT_EQ(greetingAt(localAt(2026, 12, 14, 12)).line, "Mahlzeit!");
}

// The command decides for shell tools: "npm run TEST" still counts as tests. A command with no
// match gets the generic typing line, and an mcp__ tool gets no remark at all.
TEST(Speech, ToolRemarksByToolAndCommand) {
  static const struct {
    Session s;
    const char* first;
  } cases[] = {
      {tool("a", stTool, "Bash", "npm run TEST"), "Tests laufen, Daumen drücken!"},
      {tool("a", stTool, "Bash", "git status"), "Git-Magie …"},
      {tool("a", stTool, "PowerShell", "go build ./..."), "Wird gebaut …"},
      {tool("a", stTool, "Bash", "pip install x"), "Pakete auspacken!"},
      {tool("a", stTool, "Bash", "ls"), "Tipp, tipp, tipp …"},
      {tool("a", stTool, "Agent"), "Ich hol mir Hilfe!"},
      {tool("a", stTool, "Read"), "Lese, lese …"},
      {tool("a", stTool, "mcp__thing"), nullptr},
  };
  for (const auto& k : cases) {
    std::vector<std::string> lines = toolLines(k.s);
    // A null first line means the tool must get no remarks.
    if (!k.first) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_FALSE(lines.empty()) << k.s.ToolCmd;
    EXPECT_EQ(lines[0], k.first);
  }
}

// newTool remembers id|tool|detail in last and returns a session only when that key changes.
TEST(Speech, TheSameToolIsNewOnlyOnce) {
  std::string last;
  std::vector<Session> ss{tool("s1", stTool, "Bash", "", "ls")};
  EXPECT_NE(newTool(ss, last), nullptr);
  EXPECT_EQ(newTool(ss, last), nullptr) << "the next tick sees the same tool";
  ss[0].Detail = "make";
  EXPECT_NE(newTool(ss, last), nullptr) << "a new detail counts";
  EXPECT_EQ(last, "s1|Bash|make");
}

// Lines are trimmed and the empty ones dropped, so whitespace-only input yields nothing.
TEST(Speech, OwnLinesSkipBlankOnes) {
  EXPECT_TRUE(ownLines(" \n\t\n   ").empty());
  EXPECT_EQ(ownLines("  Hallo!  \n\nTschüss\n"), (std::vector<std::string>{"Hallo!", "Tschüss"}));
}

// At noon without the mood flag there are five moves; with it, "spin" is added at the end. At
// 23:00 the list leans to yawning. A second argument of 1 cuts it to look and hop.
TEST(Idle, CandidatesByHourAndMood) {
  EXPECT_EQ(idleCandidates(12, 0, false), (std::vector<std::string>{"look", "wave", "yawn", "stretch", "hop"}));
  EXPECT_EQ(idleCandidates(12, 0, true).back(), "spin");
  EXPECT_EQ(idleCandidates(23, 0, true), (std::vector<std::string>{"yawn", "yawn", "stretch", "look"}));
  EXPECT_EQ(idleCandidates(12, 1, true), (std::vector<std::string>{"look", "hop"}));
  idlePose p;
  // idleAt fills p while the move is still running at the given time; at 1.6 the look is over and
  // it returns false.
  ASSERT_TRUE(idleAt("look", 0.7, 1, p));
  EXPECT_EQ(p.lookX, 1);
  EXPECT_FALSE(idleAt("look", 1.6, 1, p));
  ASSERT_TRUE(idleAt("stretch", 0.45, 2, p));
  EXPECT_EQ(p.dy, -8);
  EXPECT_TRUE(p.eyesClosed);
}

TEST(Particles, FallWithGravity) {
  particle p{10, 20, 30, -40, 0, {}, 1, 3};
  int32_t x = 0, y = 0;
  particleAt(p, 0.5, x, y);
  EXPECT_EQ(x, 25);
  // x traces as 10 + 30 · 0.5 = 25.
  EXPECT_EQ(y, 30);  // 20 - 20 + 120 · 0.25
}

// The counters show only when statsDate is the asked day; any other day gets the empty-day line.
TEST(Counters, TodayLine) {
  Config c = defaultConfig();
  c.statsDate = "2026-12-14";
  c.statDone = 3;
  c.statAnswers = 1;
  c.statPets = 5;
  c.statFed = 2;
  EXPECT_EQ(statsLineFor(c, "2026-12-14"), "Heute: 3 erledigt · 1 Antworten · 5× gestreichelt · 2× gefüttert");
  EXPECT_EQ(statsLineFor(c, "2026-12-15"), "Heute noch nichts – auf geht's!");
}

// bumpStat on the program clock: the first change of a day zeroes the daily counters, the first of
// an ISO week moves the week's counters to last week.
TEST(Counters, BumpRollsTheDayAndTheWeekFirst) {
  // Sunday 23:59:30 is in ISO week 50, and 30 s past midnight is Monday in week 51, so one bump on
  // each side of midnight tests both roll-overs.
  testsupport::TempAppData app(true);
  Time now = wallAt(2026, 12, 13, 23, 59, 30);  // a Sunday
  setWallClock([&now] { return now; });
  Config start = defaultConfig();
  setCfg(start);
  auto fed = [](Config& c) {
    c.statFed++;
    c.weekFed++;
    c.totalFed++;
  };
  bumpStat(fed);
  // Both bumps fall on the same day, so nothing rolls between them and statDone ends at 4.
  bumpStat([](Config& c) { c.statDone += 4; c.weekDone += 4; });
  Config sunday = getCfg();
  EXPECT_EQ(sunday.statsDate, "2026-12-13");
  EXPECT_EQ(sunday.weekKey, "2026-W50");
  EXPECT_EQ(sunday.statDone, 4);

  now = wallAt(2026, 12, 14, 0, 0, 30);  // past midnight, a Monday
  // This first bump of the new day zeroes the daily counters before fed runs, giving statDone 0
  // and statFed 1. Week 50's totals, done 4 and fed 1, move to lastWeek, and weekFed restarts at
  // 1.
  bumpStat(fed);
  Config monday = getCfg();
  EXPECT_EQ(monday.statsDate, "2026-12-14");
  EXPECT_EQ(std::tie(monday.statDone, monday.statFed), std::make_tuple(int64_t(0), int64_t(1)));
  EXPECT_EQ(monday.weekKey, "2026-W51");
  EXPECT_EQ(std::tie(monday.lastWeekKey, monday.lastWeekDone, monday.lastWeekFed),
            std::make_tuple(std::string("2026-W50"), int64_t(4), int64_t(1)));
  EXPECT_EQ(monday.weekFed, 1);
  EXPECT_EQ(monday.totalFed, 2) << "totals never roll";
  // Puts the real clock and a default config back so later tests see neither.
  setWallClock(nullptr);
  setCfg(defaultConfig());
}

// Rolled at 50 the surprise misses, and at 19 it hits. The last argument picks the hat by table
// index.
TEST(Surprise, OncePerDayIntoTheAlbum) {
  Config c = defaultConfig();
  surpriseRoll r = takeSurprise(c, "2026-12-14", 50, 0);
  EXPECT_TRUE(r.rolled);
  EXPECT_FALSE(r.hit);
  EXPECT_EQ(c.surpriseDate, "2026-12-14") << "a miss still takes the day";
  // A day already taken never rolls again, even with a roll that would hit.
  EXPECT_FALSE(takeSurprise(c, "2026-12-14", 0, 0).rolled);

  c.collected = "chef";
  r = takeSurprise(c, "2026-12-15", 19, 22);  // chef, already collected
  EXPECT_TRUE(r.hit);
  EXPECT_FALSE(r.isNew);
  EXPECT_EQ(c.collected, "chef") << "an old hat leaves the album alone";
  r = takeSurprise(c, "2026-12-16", 0, 0);
  EXPECT_TRUE(r.isNew);
  EXPECT_EQ(r.name, "Zylinder");
  EXPECT_EQ(c.surpriseItem, "tophat");
  EXPECT_EQ(c.collected, "chef,tophat");
}

// Unknown keys are not counted. Names come in table order, Zylinder before Kochmütze, not in
// collected order. hasCollected matches whole entries only.
TEST(Surprise, AlbumText) {
  Config c = defaultConfig();
  EXPECT_EQ(albumText(c), "0/23 gesammelt");
  c.collected = "chef,unknown,tophat";
  EXPECT_EQ(albumText(c), "2/23 gesammelt: Zylinder, Kochmütze");
  EXPECT_TRUE(hasCollected("chef", c));
  EXPECT_FALSE(hasCollected("che", c));
  EXPECT_FALSE(hasCollected("", c));
}

// Online members sleep once last seen more than 120 s ago, offline ones always. A working member
// at exactly 120 s stays awake.
TEST(Team, SleepingAfterTwoMinutesOrOffline) {
  static const struct {
    const char* status;
    int64_t agoMs;
    bool asleep;
  } cases[] = {{"online", 119000, false}, {"online", 121000, true}, {"offline", 0, true}, {"working", 120000, false}};
  // now and the last-seen times are in milliseconds.
  int64_t now = 1'800'000'000'000;
  for (const auto& k : cases) EXPECT_EQ(memberSleeping(k.status, now - k.agoMs, now), k.asleep) << k.agoMs;
}

}  // namespace
