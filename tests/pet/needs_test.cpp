// The needs' rules on a fake clock: decay by the clock's minutes, the gaps that count nothing,
// clamps, the menu dots, coin pops and level lines.
#include "pet/needrules.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/config.h"
#include "pet/needs.h"
#include "support/support.h"

namespace {

// 2026-12-15 14:00:00 UTC, a multiple of 24 minutes.
constexpr int64_t t1400 = 1797602400;
static_assert(t1400 % (24 * 60) == 0);

TEST(Needs, DecayByTheClocksMinutes) {
  struct row {
    const char* name;
    needsState s;
    int64_t now;
    int hour;
    double idle;
    bool nap;
    needsAct act;
    needsState want;
  } rows[] = {
      {"not yet set up", {0, 0, 0, 0}, t1400, 14, 0, false, needsAct::init, {85, 85, 85, t1400}},
      {"set up without a time", {50, 60, 70, 0}, t1400, 14, 0, false, needsAct::init, {50, 60, 70, t1400}},
      {"under a minute", {50, 60, 70, t1400}, t1400 + 59, 14, 0, false, needsAct::none, {50, 60, 70, t1400}},
      // 70 s: one minute (minute number t1400/60 + 1, divisible by none of 4, 6, 8), 10 s kept.
      {"70 s keeps 10 s", {50, 60, 70, t1400}, t1400 + 70, 14, 0, false, needsAct::decay, {50, 60, 70, t1400 + 60}},
      // Minutes T-11..T (T = 14:00): hunger twice (every 6th), fun three times (every 4th),
      // energy twice (every 8th).
      {"12 minutes", {50, 60, 70, t1400 - 12 * 60 + 5}, t1400 + 5, 14, 0, false, needsAct::decay,
       {48, 58, 67, t1400 + 5}},
      {"falls only to 20", {21, 20, 22, t1400 - 15 * 60}, t1400, 14, 0, false, needsAct::decay, {20, 20, 20, t1400}},
      // Minutes T-2..T (T = 14:00): hunger and fun fall once at T.
      {"a nap adds 10 a minute", {50, 60, 70, t1400 - 3 * 60}, t1400, 14, 0, true, needsAct::decay, {49, 90, 69, t1400}},
      {"a nap stops at 100", {50, 95, 70, t1400 - 3 * 60}, t1400, 14, 0, true, needsAct::decay, {49, 100, 69, t1400}},
      {"two hours asleep", {50, 60, 70, t1400 - 7200}, t1400, 14, 0, false, needsAct::skip, {50, 60, 70, t1400}},
      {"15 minutes still count", {50, 60, 70, t1400 - 900}, t1400, 14, 0, false, needsAct::decay, {47, 58, 66, t1400}},
      {"23:30", {50, 60, 70, t1400 - 600}, t1400, 23, 0, false, needsAct::skip, {50, 60, 70, t1400}},
      {"05:59", {50, 60, 70, t1400 - 600}, t1400, 5, 0, false, needsAct::skip, {50, 60, 70, t1400}},
      {"06:00 falls again", {50, 60, 70, t1400 - 600}, t1400, 6, 0, false, needsAct::decay, {48, 58, 67, t1400}},
      {"user away 11 minutes", {50, 60, 70, t1400 - 600}, t1400, 14, 660, false, needsAct::skip, {50, 60, 70, t1400}},
  };
  for (const auto& c : rows) {
    needsState s = c.s;
    EXPECT_EQ(needsDecay(s, c.now, c.hour, c.idle, c.nap), c.act) << c.name;
    EXPECT_EQ(s.hunger, c.want.hunger) << c.name;
    EXPECT_EQ(s.energy, c.want.energy) << c.name;
    EXPECT_EQ(s.fun, c.want.fun) << c.name;
    EXPECT_EQ(s.needsAt, c.want.needsAt) << c.name;
  }
}

TEST(Needs, ClampsAndFirstLowNeed) {
  EXPECT_EQ(needClamp(90 + 30), 100);
  EXPECT_EQ(needClamp(19), 20);
  struct row {
    needsState s;
    needKind want;
  } rows[] = {{{34, 10, 10, 1}, needKind::hunger},
              {{35, 34, 10, 1}, needKind::energy},
              {{35, 35, 34, 1}, needKind::fun},
              {{35, 35, 35, 1}, needKind::none}};
  for (const auto& c : rows) EXPECT_EQ(lowNeed(c.s), c.want);
}

TEST(Needs, DotsCoinsAndLevelLines) {
  struct {
    int64_t v;
    const char* dots;
  } dots[] = {{34, "○○○"}, {35, "●○○"}, {49, "●○○"}, {50, "●●○"}, {74, "●●○"}, {75, "●●●"}, {100, "●●●"}};
  for (const auto& c : dots) EXPECT_EQ(needDots(c.v), c.dots) << c.v;
  struct {
    int64_t n;
    int coins;
  } coins[] = {{0, 2}, {-5, 3}, {39, 3}, {40, 5}, {99, 5}, {100, 6}, {250, 6}};
  for (const auto& c : coins) EXPECT_EQ(coinPopCount(c.n), c.coins) << c.n;
  EXPECT_TRUE(levelLinesFor(1).empty());
  EXPECT_EQ(levelLinesFor(2).size(), 2u);
  EXPECT_EQ(levelLinesFor(14).size(), 4u);
  EXPECT_EQ(levelLinesFor(50).size(), 10u);
  EXPECT_EQ(levelLinesFor(50).back(), "Ich bin offiziell ein Desktop-Weiser. 🧙");
}

// The tick runs every few seconds: while no minute has passed it neither changes nor writes
// config.json; once one has, it saves the decayed needs once.
TEST(Needs, TickSavesOnlyWhenTheNeedsChange) {
  testsupport::TempAppData app(true);
  wallTime now = wallTime(std::chrono::seconds(t1400));
  setWallClock([&now] { return now; });
  Config c = defaultConfig();
  c.hunger = 50, c.energy = 60, c.fun = 70, c.needsAt = t1400 - 30;
  setCfg(c);
  std::string file = app.file("Orvisk\\config.json");
  ASSERT_TRUE(DeleteFileA(file.c_str()));

  needsTick();
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing changed, nothing written";
  EXPECT_EQ(getCfg().needsAt, t1400 - 30);

  now += std::chrono::seconds(90);
  needsTick();
  EXPECT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "a minute passed: saved";
  EXPECT_GT(getCfg().needsAt, t1400 - 30);
  EXPECT_NE(testsupport::readFile(file).find("\"needsAt\""), std::string::npos);
  setWallClock(nullptr);
  setCfg(defaultConfig());
}

// Feeding and playing change the needs and write config.json once each.
TEST(Needs, FeedAndFunSaveOnce) {
  testsupport::TempAppData app(true);
  Config c = defaultConfig();
  c.hunger = 50, c.energy = 50, c.fun = 50;
  setCfg(c);
  int writes = 0;
  setConfigWriteHook([&writes] { writes++; });
  needsFeed(10);
  EXPECT_EQ(writes, 1) << "feeding";
  needsFun(10);
  EXPECT_EQ(writes, 2) << "playing";
  setConfigWriteHook(nullptr);
  EXPECT_EQ(getCfg().hunger, 60);
  EXPECT_EQ(getCfg().fun, 60);
  setCfg(defaultConfig());
}

}  // namespace
