// The mascot's answers to session events: announcements, reminders, the break clock, the tired
// look, Friday evening and the week counters, on session snapshots and given times.
#include <gtest/gtest.h>

#include "base/config.h"
#include "base/i18n.h"
#include "pet/reactions.h"
#include "support/support.h"

namespace {

using namespace std::chrono_literals;
using testsupport::localAt;

Session sess(const std::string& id, Status st, int updatedSec, const std::string& project = "") {
  Session s;
  s.ID = id;
  s.Project = project.empty() ? id : project;
  s.Status = st;
  s.Updated = Time{} + std::chrono::seconds(updatedSec);
  return s;
}

TEST(Announce, NamesTheNewestSessionOfTheCuesStatus) {
  Config c = defaultConfig();
  std::vector<Session> ss{sess("older", stDone, 100), sess(std::string(50, 'x'), stDone, 200),
                          sess("broken", stError, 50), sess("asks", stInput, 10), sess("working", stWorking, 300)};
  const std::string cut = std::string(33, 'x') + "…";
  const struct {
    const char* cue;
    bool sign;
    std::string text;
    const char* emotion;
  } cases[] = {
      // the later of two finished sessions, cut to 34 characters
      {"done", true, cut, ""},
      {"done_long", true, cut, ""},
      {"error", false, "Bei „broken“ ging was schief.", "sweat"},
      // a session that needs input is named by the permission cue too
      {"permission", false, "„asks“ braucht dich!", "alert"},
      {"prompt", false, "", ""},
  };
  for (const auto& k : cases) {
    announcement a = announceFor(k.cue, c, ss);
    EXPECT_EQ(a.sign, k.sign) << k.cue;
    EXPECT_EQ(a.text, k.text) << k.cue;
    EXPECT_EQ(a.emotion, k.emotion) << k.cue;
  }
  EXPECT_EQ(announceFor("done", c, {}).text, "") << "a dismissed session shows nothing";
  EXPECT_EQ(announceFor("done", c, ss).shown, 6s);
}

TEST(Announce, OutsideTitlesStayOneLineOfPlainText) {
  Config c = defaultConfig();
  Session s = sess("t", stPermission, 1);
  s.Generic = true;
  s.Title = "line one\n\x1b[31mline\ttwo";
  std::string text = announceFor("permission", c, {s}).text;
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST(Reminder, NamesUpToThreeWaitingSessions) {
  Config c = defaultConfig();
  static const struct {
    std::vector<Session> ss;
    std::string line;
  } cases[] = {
      {{sess("a", stWorking, 1)}, ""},
      {{sess("a", stPermission, 1), sess("b", stDone, 2)}, "„a“ wartet auf dich."},
      {{sess("a", stPermission, 1), sess("b", stInput, 2)}, "a, b warten auf dich."},
      // snapshot order, not update order; the fourth is left out
      {{sess("d", stInput, 9), sess("a", stPermission, 1), sess("c", stInput, 3), sess("b", stInput, 2)},
       "d, a, c warten auf dich."},
  };
  for (const auto& k : cases) EXPECT_EQ(waitingLine(c, k.ss), k.line);
}

// The steady clock counts from the computer's start: work that begins five minutes after boot is
// counted from then, not from boot.
TEST(Break, EveryLimitOfContinuousWorkAndNotAfterAPause) {
  for (reactTime t0 : {reactTime{} + 24h, reactTime{} + 5min}) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::minutes>(t0.time_since_epoch()).count());
    breakClock b;
    std::vector<Session> busy{sess("a", stTool, 1)}, idle{sess("a", stDone, 1)};
    int hints = 0;
    std::vector<int> at;
    // 110 minutes of work seen every minute: hints after 50 and after 100 minutes
    for (int m = 0; m <= 110; m++)
      if (breakDue(b, busy, 50, t0 + std::chrono::minutes(m))) at.push_back(m);
    EXPECT_EQ(at, (std::vector<int>{51, 102}));
    // nothing working: the clock stands still
    EXPECT_FALSE(breakDue(b, idle, 50, t0 + 200min));
    // after more than 15 minutes without work the stretch starts again
    for (int m = 200; m <= 245; m++) hints += breakDue(b, busy, 50, t0 + std::chrono::minutes(m));
    EXPECT_EQ(hints, 0);
    breakClock off;
    for (int m = 0; m <= 300; m += 10) EXPECT_FALSE(breakDue(off, busy, 0, t0 + std::chrono::minutes(m)));
  }
}

TEST(Calendar, FridayEveningFromFourOClock) {
  static const struct {
    std::tm t;
    bool on;
  } cases[] = {
      {localAt(2026, 12, 11, 15, 59), false}, {localAt(2026, 12, 11, 16, 0), true}, {localAt(2026, 12, 11, 23, 59), true},
      {localAt(2026, 12, 12, 16, 0), false},  // Saturday
  };
  for (const auto& k : cases) EXPECT_EQ(isFridayEvening(k.t), k.on) << k.t.tm_mday << " " << k.t.tm_hour;
}

TEST(Calendar, IsoWeeks) {
  static const struct {
    std::tm t;
    const char* key;
  } cases[] = {
      {localAt(2026, 1, 29), "2026-W05"},
      {localAt(2026, 1, 1), "2026-W01"},    // a Thursday: week 1 of its own year
      {localAt(2027, 1, 1), "2026-W53"},    // a Friday: the last week of 2026, which has 53
      {localAt(2024, 12, 30), "2025-W01"},  // a Monday in December already in next year's first week
      {localAt(2021, 1, 3), "2020-W53"},
      {localAt(2025, 12, 28), "2025-W52"},  // a Sunday ends its week
  };
  for (const auto& k : cases) EXPECT_EQ(weekKey(k.t), k.key);
}

TEST(Week, RollMovesTheCountersOnceAndTheReviewShowsOnce) {
  Config c = defaultConfig();
  rollWeek(c, "2026-W49");
  EXPECT_EQ(c.lastWeekKey, "") << "the first week has no last week";
  EXPECT_FALSE(reviewDue(c));
  c.weekDone = 7;
  c.weekAnswers = 3;
  c.weekPets = 12;
  c.weekFed = 2;
  rollWeek(c, "2026-W49");
  EXPECT_EQ(c.weekDone, 7) << "the same week changes nothing";
  rollWeek(c, "2026-W50");
  EXPECT_EQ(c.lastWeekKey, "2026-W49");
  EXPECT_EQ(std::tie(c.lastWeekDone, c.lastWeekAnswers, c.lastWeekPets, c.lastWeekFed),
            std::make_tuple(int64_t(7), int64_t(3), int64_t(12), int64_t(2)));
  EXPECT_EQ(std::tie(c.weekDone, c.weekAnswers, c.weekPets, c.weekFed),
            std::make_tuple(int64_t(0), int64_t(0), int64_t(0), int64_t(0)));
  ASSERT_TRUE(reviewDue(c));
  EXPECT_EQ(reviewText(c), "Letzte Woche: 7 erledigt · 3 Antworten · 12× gestreichelt · 2× gefüttert");
  EXPECT_FALSE(reviewDue(c)) << "once a week";
}

TEST(Reaction, NodDipsTwiceAndStartleShakes) {
  reactTime t0 = reactTime{} + 10s;
  reactTime nodEnd = t0 + 700ms, startleEnd = t0 + 600ms;
  static const struct {
    std::chrono::milliseconds at;
    int64_t unixMs;
    int dx, dy;
    bool nodding, startled;
  } cases[] = {
      {0ms, 0, 2, 0, true, true},
      {175ms, 45, -2, 4, true, true},    // the first dip's bottom; an odd 45 ms step shakes left
      {350ms, 90, 2, 0, true, true},     // back up between the dips
      {525ms, 0, 2, 4, true, true},      // the second dip
      {650ms, 0, 0, 1, true, false},     // the startle is over, the nod rises
      {700ms, 0, 0, 0, false, false},
  };
  for (const auto& k : cases) {
    reactionPose p = reactionAt(t0 + k.at, nodEnd, startleEnd, k.unixMs, 1.0);
    EXPECT_EQ(p.dx, k.dx) << k.at.count();
    EXPECT_EQ(p.dy, k.dy) << k.at.count();
    EXPECT_EQ(p.nodding, k.nodding) << k.at.count();
    EXPECT_EQ(p.startled, k.startled) << k.at.count();
  }
}

}  // namespace
