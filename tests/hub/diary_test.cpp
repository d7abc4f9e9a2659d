// The diary: the seeded sentences of fixed days, the page headings in both languages, the plain
// text, replies read by type (an unreadable one is an error, not an empty diary), the 120 s
// freshness against the fake game service, and the book drawn for a person to look at.
#include <gtest/gtest.h>

#include "base/jsonin.h"
#include "play/funapi.h"
#include "support/playenv.h"
#include "hub/collection.h"
#include "hub/diary.h"
#include "hub/recap.h"
#include "win/mailbox.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/pngio.h"

using nlohmann::json;

namespace {

class Diary : public PlayEnv {
 protected:
  // Resets the diary cache and goes back to the first spread, so no test sees days or a page left
  // by another.
  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    resetDiary();
    diaryPage = 0;
  }
  void TearDown() override {
    // Waits until no diary request is busy before resetting, so a late reply cannot fill the cache
    // after the reset.
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("diary"); }));
    resetDiary();
    PlayEnv::TearDown();
  }
  // Builds a day with only its date key and counters; every other field keeps its default.
  static diaryDay day(const char* text, std::map<std::string, int64_t> counts = {}) {
    diaryDay d;
    d.day = text;
    d.counts = std::move(counts);
    return d;
  }
  // Runs what funOp handed to the GUI thread (the test's thread is it).
  static void drain() { runGUIQueue(); }
};

TEST_F(Diary, FixedDaysReadAsTheirExactSentences) {
  {
    std::lock_guard lk(cfgMu);
    // "wave" is listed twice with different names; the full day expects "Winke-winke", the later
    // entry.
    cfg.playState = rawJson(json{{"level", 3},
                                 {"tricks", {{{"id", "wave"}, {"name", "Winken"}}, {{"id", "wave"}, {"name", "Winke-winke"}}}}});
  }
  diaryDay full = day("2025-03-06", {{"pet", 19}, {"throw", 2}, {"feed", 3}, {"dance", 1}, {"play", 2}, {"ufo", 1},
                                     {"bin", 1}, {"visit", 1}, {"claude", 4}});
  full.wheel = "coins:25";
  full.events = 2;
  full.gold = 1;
  full.tricks = {"wave", "roll"};
  full.chest = true;
  full.friends = 1;
  // Four new items but only three "Neu im Schrank" sentences are expected. The ids are shown as
  // they are because this catalogue has no names for them.
  full.items = {"head:zz1", "head:zz2", "head:zz3", "head:zz4"};
  full.streak = 5;

  diaryDay quietButBusy = day("2025-03-08");  // chest, tricks and friends do not make a day active
  quietButBusy.chest = true;
  quietButBusy.tricks = {"wave"};
  quietButBusy.friends = 2;
  diaryDay twenty = day("2025-03-07", {{"pet", 20}, {"claude", 1}});
  diaryDay nineteen = day("2026-12-14", {{"pet", 19}, {"ufo", 1}});
  diaryDay otherKinds = day("2026-12-13", {{"quest", 3}});
  diaryDay emptyWheel = day("2026-12-13");
  emptyWheel.wheel = "";
  diaryDay noAmount = day("2026-12-13");
  noAmount.wheel = "coins:";
  diaryDay joker = day("2026-12-13");
  joker.wheel = "joker";
  diaryDay onlyEvents = day("2026-12-13");
  onlyEvents.events = 1;
  // A streak of 1 adds no streak sentence, and a zero pet counter adds no pet sentence.
  diaryDay oneStreak = day("2026-12-13", {{"pet", 0}, {"dance", 1}});
  oneStreak.streak = 1;

  struct row {
    const char* why;
    diaryDay d;
    std::vector<std::string> want;
  } rows[] = {
      {"a quiet day draws the first sentence", day("2025-03-05"),
       {"Heute war es ruhig. Ich habe ein langes Nickerchen gemacht und von Keksen geträumt."}},
      {"a quiet day with a chest draws the second", quietButBusy,
       {"Ein stiller Tag. Ich habe aus dem Fenster geschaut und auf dich gewartet."}},
      {"every rule in table order; only pairs draw", full,
       {"Heute gab es 19 Streicheleinheiten. Mehr, bitte!", "Ich bin 2-mal durch die Luft geflogen. Wuiii!",
        "Lecker: 3 Kekse. Die Krümel verrate ich niemandem.", "Ich habe 1-mal getanzt.",
        "Wir haben 2-mal zusammen gespielt.", "Ausflug ins All – die Erde sieht von oben aus wie ein Keks.",
        "Ich bin im Papierkorb gelandet. Peinlich, aber gemütlich.", "Wir hatten Besuch!",
        "4 Aufgaben mit Claude geschafft. Wir sind ein tolles Team!", "Am Glücksrad habe ich 25 Münzen gewonnen.",
        "Ich habe 2 Glücksbringer gefangen. Sogar einen goldenen!",
        "Ich habe einen neuen Trick gelernt: Winke-winke!", "Ich habe einen neuen Trick gelernt: roll!",
        "Die Wochen-Truhe ging auf – Schatz gefunden!", "Ich war bei Freunden zu Besuch.",
        "Neu im Schrank: head:zz1.", "Neu im Schrank: head:zz2.", "Neu im Schrank: head:zz3.",
        "Unsere Serie: 5 Tage! 🔥"}},
      {"20 pets take the second pair", twenty,
       {"20 Streicheleinheiten! Mein Fell glänzt noch immer.",
        "1 Aufgaben mit Claude geschafft. Wir sind ein tolles Team!"}},
      {"19 pets take the first pair", nineteen,
       {"19-mal gestreichelt. Schnurr …", "Die Aliens haben mich abgeholt! Oben gab es Sternenstaub-Kekse."}},
      {"active through counters the diary does not name", otherKinds, {}},
      {"an empty wheel text is present but says nothing", emptyWheel, {}},
      {"coins with nothing after them", noAmount, {"Am Glücksrad habe ich  Münzen gewonnen."}},
      {"any other wheel text is a joker", joker, {"Am Glücksrad gab es einen Serien-Joker."}},
      {"a caught charm, no gold", onlyEvents, {"Ich habe 1 Glücksbringer gefangen."}},
      {"a streak of one is no streak", oneStreak, {"Ich habe 1-mal getanzt."}},
  };
  for (const auto& r : rows) EXPECT_EQ(diaryText(r.d), r.want) << r.why;
}

TEST_F(Diary, ServiceTextsAreFilledInNeverReadAsFormats) {
  diaryDay d = day("2026-12-13");
  // The wheel amount is inserted as text, so the percent signs from the service come out
  // literally.
  d.wheel = "coins:%s%d%n";
  EXPECT_EQ(diaryText(d), std::vector<std::string>{"Am Glücksrad habe ich %s%d%n Münzen gewonnen."});
  // Values fill %d and %s in order, and an inserted "%d" is not expanded again. %x is not a
  // placeholder and stays as it is.
  EXPECT_EQ(fillArgs("%d von %s (%x) %d", {"1", "%d", "3"}), "1 von %d (%x) 3");
  EXPECT_EQ(fillArgs("%d und %d", {"1"}), "1 und %d") << "a missing value leaves its place as it was";
}

TEST_F(Diary, HeadingsInGermanAndEnglish) {
  struct row {
    const char* day;
    const char* de;
    const char* en;
  } rows[] = {
      {"2025-03-05", "Mittwoch, 05.03.", "Wednesday, 5 March"},
      {"2024-02-29", "Donnerstag, 29.02.", "Thursday, 29 February"},
      {"2026-12-13", "Sonntag, 13.12.", "Sunday, 13 December"},
      {"2027-01-01", "Freitag, 01.01.", "Friday, 1 January"},
      {"2025-02-29", "2025-02-29", "2025-02-29"},  // no such day
      {"2025-3-05", "2025-3-05", "2025-3-05"},
      {"05.03.2025", "05.03.2025", "05.03.2025"},
      {"", "", ""},
  };
  for (const auto& r : rows) {
    setUiLanguage("de");
    EXPECT_EQ(diaryDate(r.day), r.de) << r.day;
    setUiLanguage("en");
    EXPECT_EQ(diaryDate(r.day), r.en) << r.day;
  }
  // The UI language is global, so it is set back to German, which the other tests expect.
  setUiLanguage("de");
}

TEST_F(Diary, TheWholeDiaryAsPlainText) {
  std::vector<diaryDay> days = {day("2025-03-05"), day("2026-12-13", {{"quest", 1}}),
                                day("2026-12-14", {{"pet", 19}, {"ufo", 1}})};
  // The output is the title line and a blank line, then each day's heading with one bullet per
  // sentence and a blank line after.
  EXPECT_EQ(diaryAll(days),
            "Pemmis Tagebuch\n\n"
            "Mittwoch, 05.03.\n"
            "• Heute war es ruhig. Ich habe ein langes Nickerchen gemacht und von Keksen geträumt.\n\n"
            "Sonntag, 13.12.\n\n"  // an active day without a sentence: the date and an empty line
            "Montag, 14.12.\n"
            "• 19-mal gestreichelt. Schnurr …\n"
            "• Die Aliens haben mich abgeholt! Oben gab es Sternenstaub-Kekse.\n\n");
  // An empty list yields only the title and its blank line.
  EXPECT_EQ(diaryAll({}), "Pemmis Tagebuch\n\n");
}

TEST_F(Diary, RepliesAreReadByTypeAndAnUnreadableOneIsNoDiary) {
  struct row {
    const char* why;
    std::string body;
    std::optional<size_t> days;
  } rows[] = {
      {"no JSON", "<html>", std::nullopt},
      {"days not a list", R"({"days":3})", std::nullopt},
      {"no days", R"({"state":{},"error":""})", std::nullopt},
      {"a bare list", R"([{"day":"2025-03-05"}])", std::nullopt},
      {"too deep", std::string(200, '[') + std::string(200, ']'), std::nullopt},
      {"no days at all", R"({"days":[]})", 0},
      {"entries that are no object are skipped", R"({"days":[1,"x",{"day":"2025-03-05"}]})", 1},
  };
  for (const auto& r : rows) {
    auto got = decodeDiary(r.body);
    ASSERT_EQ(got.has_value(), r.days.has_value()) << r.why;
    if (got) {
      EXPECT_EQ(got->size(), *r.days) << r.why;
    }
  }

  json many = json::array();
  for (int i = 0; i < 40; i++) many.push_back({{"day", "2025-03-05"}});
  // 40 entries from the service are cut to 31.
  EXPECT_EQ(decodeDiary(json{{"days", many}}.dump())->size(), 31u) << "a list from outside has a bound";

  // Each field is read by its type, and a field of the wrong type falls back to its default. A
  // numeric day becomes "", the string and fractional counts are dropped, a string xp is 0, and
  // the non-string item is dropped.
  auto d = decodeDiary(R"({"days":[{"day":7,"counts":{"pet":"x","throw":3,"feed":1.5},"xp":"9","items":["a:b",5],
                          "wheel":null,"chest":"yes","tricks":"wave"},{"day":"2025-03-05","wheel":3},
                          {"day":"2025-03-06","wheel":""}]})");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->size(), 3u);
  EXPECT_EQ((*d)[0].day, "");
  EXPECT_EQ((*d)[0].counts, (std::map<std::string, int64_t>{{"throw", 3}}));
  EXPECT_EQ((*d)[0].xp, 0);
  EXPECT_EQ((*d)[0].items, std::vector<std::string>{"a:b"});
  EXPECT_FALSE((*d)[0].wheel.has_value());
  EXPECT_FALSE((*d)[0].chest);
  EXPECT_TRUE((*d)[0].tricks.empty());
  // Only a string makes a wheel entry, so null and 3 leave it absent, while "" is present but
  // empty.
  EXPECT_FALSE((*d)[1].wheel.has_value()) << "a wheel that is no text is no win";
  EXPECT_EQ((*d)[2].wheel, std::optional<std::string>(""));
}

// Numbers from the service are clamped to 10^15 where read, so a day's sum and the week's sums never
// wrap: counts that wrap to 0 in 64 bits still make a busy day, two huge days a huge week.
TEST_F(Diary, HugeNumbersAreClampedWhereRead) {
  // pet and throw at INT64_MAX would wrap to a small sum if added unclamped. coins at INT64_MIN
  // checks the lower clamp.
  auto d = decodeDiary(json{{"days",
                             {{{"day", "2026-12-08"},
                               {"counts", {{"pet", INT64_MAX}, {"throw", INT64_MAX}, {"feed", 2}}},
                               {"xp", INT64_MAX},
                               {"coins", INT64_MIN}},
                              {{"day", "2026-12-09"}, {"xp", INT64_MAX}, {"events", INT64_MAX}}}}}
                           .dump());
  ASSERT_TRUE(d);
  ASSERT_EQ(d->size(), 2u);
  EXPECT_EQ((*d)[0].counts.at("pet"), kServiceNumMax);
  EXPECT_EQ((*d)[0].coins, -kServiceNumMax);
  // The clamped counts still make the day busy, so it does not get the quiet-day sentence.
  EXPECT_NE(diaryText((*d)[0]).front(),
            "Heute war es ruhig. Ich habe ein langes Nickerchen gemacht und von Keksen geträumt.");
  // Recaps for 2026-12-13, which takes in both days. Two clamped xp values sum without overflow.
  recapData week = recapCompute(*d, std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::December,
                                                                 std::chrono::day{13}});
  EXPECT_EQ(week.XP, 2 * kServiceNumMax);
  EXPECT_EQ(week.Pets, kServiceNumMax);
  // The second day has only xp and events, yet it counts as active.
  EXPECT_EQ(week.Active, 2);
  EXPECT_EQ(week.BestDay, "2026-12-08");
}

TEST_F(Diary, LoadsOnceWithin120SecondsUnlessForced) {
  svc.setDiary(json::array({{{"day", "2027-01-15"}, {"counts", {{"pet", 3}}}}}));
  // Results reach the cache through the GUI queue, so each wait drains it before checking the call
  // count.
  auto loaded = [this](size_t n) {
    return testsupport::waitFor([&] {
      drain();
      return !funIsBusy("diary") && svc.calls("diary").size() == n;
    });
  };
  loadDiary(false);
  ASSERT_TRUE(loaded(1));
  drain();
  // A load asks the service for 14 days.
  EXPECT_EQ(svc.calls("diary")[0].body["days"], 14);
  diaryCache c = diarySnapshot();
  ASSERT_EQ(c.days.size(), 1u);
  EXPECT_EQ(c.days[0].counts["pet"], 3);
  EXPECT_TRUE(c.err.empty());

  advance(119);
  // At 119 s the cache is still fresh, so no request is started at all.
  loadDiary(false);
  EXPECT_FALSE(funIsBusy("diary"));
  EXPECT_EQ(svc.calls("diary").size(), 1u) << "fresh: nothing is asked";
  loadDiary(true);
  ASSERT_TRUE(loaded(2)) << "forced";
  // Freshness counts from the forced load at 119 s, so 120 more seconds pass before an unforced
  // load asks again.
  advance(120);
  loadDiary(false);
  ASSERT_TRUE(loaded(3)) << "after 120 s the diary is no longer fresh";
}

TEST_F(Diary, AFailedOrUnreadableLoadKeepsTheDaysAndShowsTheError) {
  // First fills the cache with one day, so the failures below can show they keep it.
  svc.setDiary(json::array({{{"day", "2027-01-15"}}}));
  loadDiary(true);
  ASSERT_TRUE(testsupport::waitFor([&] {
    drain();
    return !diarySnapshot().days.empty();
  }));
  struct row {
    const char* why;
    fakes::FakeReply reply;
    const char* err;
  } rows[] = {
      {"the service's own text", fakes::FakeReply::json(500, R"({"error":"Wartung"})"), "Wartung"},
      {"a reply that is no diary", fakes::FakeReply::json(200, R"({"state":{},"error":""})"),
       "Das Tagebuch kam unlesbar an."},
  };
  for (const auto& r : rows) {
    svc.queue("diary", r.reply);
    loadDiary(true);
    ASSERT_TRUE(testsupport::waitFor([&] {
      drain();
      return !funIsBusy("diary") && diarySnapshot().err == r.err;
    })) << r.why << ": " << diarySnapshot().err;
    // Neither failure clears the days already shown.
    EXPECT_EQ(diarySnapshot().days.size(), 1u) << r.why;
  }
  svc.queue("diary", fakes::FakeReply::json(200, R"({"days":[]})"));
  loadDiary(true);
  ASSERT_TRUE(testsupport::waitFor([&] {
    drain();
    return diarySnapshot().err.empty();
  }));
  EXPECT_TRUE(diarySnapshot().days.empty()) << "a readable empty diary replaces the days and clears the error";
}

// The diary tab as a user sees it: the recap card, the copy row, the book and its page buttons.
TEST_F(Diary, TheTabDrawsTheBookAndPagesThroughTheSpreads) {
  json days = json::array();
  // A week that ended last Sunday (the test clock stands on Friday 2027-01-15).
  const char* keys[] = {"2027-01-15", "2027-01-14", "2027-01-13", "2027-01-12", "2027-01-11", "2027-01-10",
                        "2027-01-09"};
  for (int i = 0; i < 7; i++)
    days.push_back({{"day", keys[i]}, {"counts", {{"pet", 5 + i}, {"throw", i}}}, {"xp", 20 + i}, {"coins", 3},
                    {"level", 4}, {"streak", 2 + i}, {"items", i == 5 ? json{"head:zz1"} : json::array()}});
  // Loads the reply directly, without the fake service, so drawing starts with seven known days.
  diaryLoaded(json{{"days", days}}.dump());
  ASSERT_EQ(diarySnapshot().days.size(), 7u);
  setCollTab("diary");

  testsupport::Canvas canvas(900, 1100);
  auto pass = [&] {
    panelCtx ctx;
    ctx.clientW = canvas.w;
    ctx.clientH = canvas.h;
    // Each pass rebuilds the hit regions, so regions from an earlier pass are not clicked after
    // the page changes.
    runPasses(ctx, [&](placedKeys&) {  // cards take the height of the pass before
      canvas.clear(setBg);
      pagePainter p;
      p.ctx = &ctx;
      p.hdc = canvas.dc;
      p.x = 20;
      p.w = canvas.w - 40;
      p.y = 20;
      hubCollection(p, getCfg());
      p.endCard();
    });
    return ctx.hitRegions;
  };
  auto regions = pass();
  EXPECT_TRUE(pngio::write(testsupport::buildPath("hub_diary.png"), canvas.w, canvas.h, canvas.rgba()));
  // Counts pixels of fixed colours to show that the cover, the recap card and the pages were all
  // drawn.
  EXPECT_GT(canvas.count(0x2D4678), 1000) << "the book's cover";
  EXPECT_GT(canvas.count(0xDEF6FF), 1000) << "the recap card's paper";
  EXPECT_GT(canvas.count(0xE4F8FF), 1000) << "the pages";

  // Four spreads: "Älter" is the last region of the first; then "Neuer" and "Älter"; on the last only "Neuer".
  for (int spread = 0; spread < 3; spread++) {
    regions = pass();
    ASSERT_FALSE(regions.empty());
    const RECT& r = regions.back().rc;
    // The last region is the "Älter" button, and each click moves one spread further back.
    regions.back().click(r.left + 1, r.top + 1);
    EXPECT_EQ(diaryPage, spread + 1);
  }
  regions = pass();
  const RECT& newer = regions.back().rc;
  // The canvas is 900 wide, so a right edge before 450 puts the only button in the left half.
  EXPECT_LT(newer.right, 900 / 2) << "on the last spread only the left button";
  regions.back().click(newer.left + 1, newer.top + 1);
  // Clicking "Neuer" on spread 3 goes back to spread 2.
  EXPECT_EQ(diaryPage, 2);
  setCollTab("album");
}

}  // namespace
