// Achievements: unlocking once, the periodic check, the time-of-day unlocks and the days of use.
#include "play/achieve.h"

#include <ctime>
#include <thread>

#include "base/files.h"
#include "win/mailbox.h"
#include "support/playenv.h"

namespace {

// Fixture for the achievement tests; SetUp empties the toast list so toasts left from earlier
// tests do not count.
struct Achievements : PlayEnv {
  void SetUp() override {
    PlayEnv::SetUp();
    clearToasts();
  }
  static void clearToasts() {
    runGUIQueue();  // toasts still on their way to the GUI thread go too
    // Toasts are shared with other threads, so they are read and cleared only under
    // sessionState.mu.
    std::lock_guard lk(sessionState.mu);
    sessionState.toasts.clear();
  }
  // The toasts, once the GUI thread has run what was handed to it (drain false: before that).
  static std::vector<std::string> toasts(bool drain = true) {
    if (drain) runGUIQueue();
    std::lock_guard lk(sessionState.mu);
    std::vector<std::string> out;
    for (const Toast& t : sessionState.toasts) out.push_back(t.Text);
    return out;
  }
  void set(const std::function<void(Config&)>& fn) {
    // Changes the shared config in place under cfgMu, so a test can preset fields before calling
    // the code under test.
    std::lock_guard lk(cfgMu);
    fn(cfg);
  }
  // Sets the play clock to that local date and time; returns the weekday (0 = Sunday).
  static int at(int year, int month, int day, int hour, int minute) {
    tm lt{};
    lt.tm_year = year - 1900;
    lt.tm_mon = month - 1;
    lt.tm_mday = day;
    lt.tm_hour = hour;
    lt.tm_min = minute;
    // With tm_isdst at -1, mktime decides whether daylight saving applies, so the wall-clock time
    // given is kept; mktime also fills tm_wday, which is why the weekday is read after the call.
    lt.tm_isdst = -1;
    time_t t = mktime(&lt);
    // The play clock now reads this second until the next call.
    nowSec = int64_t(t);
    return lt.tm_wday;
  }
};

TEST_F(Achievements, EveryRowStoresAndNamesItsId) {
  ASSERT_FALSE(achTable.empty());
  for (const achievement& a : achTable) {
    EXPECT_FALSE(a.id.empty());
    EXPECT_FALSE(a.title.empty()) << a.id;
    // Unlocked ids are kept comma-separated and trimmed.
    EXPECT_EQ(a.id.find_first_of(", "), std::string::npos) << a.id;
    std::string last;
    for (const achievement& b : achTable)
      if (b.id == a.id) last = b.title;
    // achTitle gives the title of the last row with an id, so the inner loop scans the whole table
    // and keeps the last match.
    EXPECT_EQ(achTitle(a.id), last) << "the last row with the id";
  }
  // An unknown id is named by itself.
  EXPECT_EQ(achTitle("nosuch"), "nosuch");
}

TEST_F(Achievements, UnlockOnceWithCommasAndCount) {
  unlockAch("first");
  EXPECT_EQ(getCfg().achievements, "first") << "no leading comma";
  // The first number in the toast counts unlocked ids found in the table; an id outside the table
  // gives 0 (see the secretid case below).
  EXPECT_EQ(toasts(), std::vector<std::string>{"Erfolg freigeschaltet: „Erste Schritte“ (1/23)"});
  unlockAch("first");
  EXPECT_EQ(getCfg().achievements, "first");
  EXPECT_EQ(toasts().size(), 1u) << "a second unlock shows nothing";

  unlockAch("busy");
  unlockAch("pro");
  EXPECT_EQ(getCfg().achievements, "first,busy,pro");
  EXPECT_EQ(toasts().back(), "Erfolg freigeschaltet: „Profi“ (3/23)");
  // Saved at once.
  EXPECT_NE(readWholeFile(cfgFile(), nullptr, 1 << 20).value_or("").find("\"first,busy,pro\""), std::string::npos);

  set([](Config& c) { c.achievements = ",first,"; });
  // Trace: ",first," plus "busy" gives ",first,,busy"; the ends are stripped to "first,,busy" and
  // the inner empty piece stays.
  unlockAch("busy");
  EXPECT_EQ(getCfg().achievements, "first,,busy") << "only the ends are trimmed";

  // An id outside the table is kept and named by itself, counted in no row.
  set([](Config& c) { c.achievements = ""; });
  unlockAch("secretid");
  EXPECT_EQ(getCfg().achievements, "secretid");
  EXPECT_EQ(toasts().back(), "Erfolg freigeschaltet: „secretid“ (0/23)");
  // hasAch matches whole comma-separated ids, so "secret" does not match inside "secretid".
  EXPECT_FALSE(hasAch("secret", getCfg())) << "whole ids only";
}

TEST_F(Achievements, CountersUnlockInTheCheck) {
  const struct {
    const char* why;
    std::function<void(Config&)> change;
    const char* unlocked;  // "" = nothing
  } cases[] = {
      {"one task", [](Config& c) { c.totalDone = 1; }, "first"},
      {"ten dances", [](Config& c) { c.dances = 10; }, "dancer"},
      {"nine dances", [](Config& c) { c.dances = 9; }, ""},
      {"four hats", [](Config& c) { c.collected = "a,b,c,d"; }, ""},
      {"four hats and an empty piece", [](Config& c) { c.collected = "a,b,c,d,"; }, "collector"},
      {"ten catches", [](Config& c) { c.ballCatches = 10; }, "fetch"},
      {"ten coins", [](Config& c) { c.coins = 10; }, "lucky"},
  };
  // Each case starts from defaultConfig, so only the one changed field can unlock anything. The
  // collector rows show that the collected list is counted by its comma pieces: "a,b,c,d," has
  // five and unlocks, while "a,b,c,d" has four and does not.
  for (const auto& t : cases) {
    set([&](Config& c) {
      c = defaultConfig();
      t.change(c);
    });
    clearToasts();
    checkAchievements({});
    EXPECT_EQ(getCfg().achievements, t.unlocked) << t.why;
  }
  set([](Config& c) {
    c = defaultConfig();
    c.dances = 10;
  });
  clearToasts();
  checkAchievements({});
  // With only dancer unlocked the toast reads 2/23, as the message says.
  EXPECT_EQ(toasts(), std::vector<std::string>{"Erfolg freigeschaltet: „Tanzbär“ (2/23)"}) << "dancer counts twice";
}

TEST_F(Achievements, SessionsUnlockInTheCheck) {
  auto session = [](int subagents, bool cloud) {
    Session s;
    // The id differs by helper count, so the two sessions in the first case are distinct.
    s.ID = "s" + std::to_string(subagents);
    s.Subagents = subagents;
    s.Cloud = cloud;
    return s;
  };
  const struct {
    const char* why;
    std::vector<Session> sessions;
    const char* unlocked;
  } cases[] = {
      {"one and two helpers", {session(1, false), session(2, false)}, "team"},
      {"two helpers", {session(2, false)}, ""},
      {"a cloud session", {session(0, true)}, "cloud"},
      {"no usage data: no limit", {}, ""},
  };
  for (const auto& t : cases) {
    set([](Config& c) { c = defaultConfig(); });
    // An empty session list unlocks nothing.
    checkAchievements(t.sessions);
    EXPECT_EQ(getCfg().achievements, t.unlocked) << t.why;
  }
}

TEST_F(Achievements, TimeOfDay) {
  const struct {
    int day, hour, minute;
    const char* unlocked;
  } cases[] = {
      {12, 6, 29, "early"},  // a Tuesday
      {12, 6, 30, ""},
      {12, 3, 59, "owl"},
      {12, 0, 0, "owl"},
      {12, 4, 0, "early"},
      {17, 4, 0, "early,weekend"},  // a Sunday
      {16, 12, 0, "weekend"},       // a Saturday
  };
  for (const auto& t : cases) {
    set([](Config& c) { c.achievements = ""; });
    // The weekday check guards the calendar assumption of the cases (the 12th a Tuesday, the 16th
    // a Saturday, the 17th a Sunday) before any time rule is tested.
    int wday = at(2027, 1, t.day, t.hour, t.minute);
    ASSERT_EQ(wday, t.day == 12 ? 2 : t.day == 16 ? 6 : 0);
    // onPromptTime reads the play clock set just above. The cases put early before 6:30 from 4:00,
    // owl from 0:00 to 3:59, and weekend on Saturday and Sunday.
    onPromptTime();
    EXPECT_EQ(getCfg().achievements, t.unlocked) << t.day << " " << t.hour << ":" << t.minute;
  }
}

TEST_F(Achievements, CountsEachDayOnce) {
  // 23:59 and then 00:01 the next day are two minutes apart but fall on two dates, so days are
  // counted by local date, not by a 24-hour span.
  at(2027, 1, 12, 23, 59);
  countDay();
  // A second call on the same date adds nothing.
  countDay();
  EXPECT_EQ(getCfg().daysUsed, 1);
  EXPECT_EQ(getCfg().lastUsedDay, "2027-01-12");
  at(2027, 1, 13, 0, 1);
  countDay();
  EXPECT_EQ(getCfg().daysUsed, 2);
  EXPECT_EQ(getCfg().lastUsedDay, "2027-01-13");
}

// An unlock on the hook server's thread leaves the toast to the GUI thread.
TEST_F(Achievements, UnlockOnAnotherThreadToastsOnTheGUIThread) {
  std::thread hook([] { unlockAch("owl"); });
  // Joining first means the unlock has finished before anything is checked.
  hook.join();
  EXPECT_TRUE(hasAch("owl", getCfg()));
  // toasts(false) skips runGUIQueue, so it sees only what was shown directly, not what is still
  // queued.
  EXPECT_TRUE(toasts(false).empty()) << "not shown from the hook's thread";
  EXPECT_EQ(toasts().size(), 1u);
}

// A background task counting meanwhile and unlocks on other threads: nothing is lost or doubled.
TEST_F(Achievements, RacingChangesAllSurvive) {
  constexpr int counts = 200;
  // All threads spin on go so they start together and their config changes overlap as much as
  // possible.
  std::atomic<bool> go{false};
  std::thread counter([&] {
    while (!go) std::this_thread::yield();
    // If an unlock wrote back a stale copy of the config, some of these increments would be lost
    // and totalFed would end below 200.
    for (int i = 0; i < counts; i++) updateCfg([](Config* c) { c->totalFed++; });
  });
  std::vector<std::thread> unlockers;
  // Duplicate ids race on the same unlock; each must end up stored and toasted once.
  for (const char* id : {"pro", "pro", "owl", "owl", "ufo"})
    unlockers.emplace_back([&, id] {
      while (!go) std::this_thread::yield();
      unlockAch(id);
    });
  go = true;
  counter.join();
  for (auto& t : unlockers) t.join();

  Config c = getCfg();
  EXPECT_EQ(c.totalFed, counts);
  for (const char* id : {"pro", "owl", "ufo"}) EXPECT_TRUE(hasAch(id, c)) << id;
  // The length check catches a doubled id or a stray comma that hasAch alone would miss, whatever
  // the order of the ids.
  EXPECT_EQ(c.achievements.size(), std::string("pro,owl,ufo").size()) << c.achievements;
  EXPECT_EQ(toasts().size(), 3u) << "each unlock toasted once";
  // And what was saved last holds both.
  Config saved = restart();
  EXPECT_EQ(saved.totalFed, counts);
  EXPECT_EQ(saved.achievements.size(), c.achievements.size());
}

}  // namespace
