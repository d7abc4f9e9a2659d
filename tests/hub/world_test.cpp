// The world cards' pieces: the level road from the built-in tables, the progress bar's fill
// rules in a memory DC, the quests read from a play state of any shape, the claim button only on a
// finished quest not yet claimed, and counts put into translated formats without printf.
#include <gtest/gtest.h>

#include "base/config.h"
#include "hub/world.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/support.h"

using nlohmann::json;

namespace {

// The expected road pairs each level with its unlock texts in order, so a missing, extra or
// renumbered level, a reordered text or a changed text fails this one comparison.
TEST(WorldCards, TheLevelRoadListsElevenLevels) {
  testsupport::TempAppData home{true};
  std::vector<std::pair<int, std::vector<std::string>>> want = {
      {2, {"neue Sprüche"}},
      {3, {"Nerd-Brille"}},
      {5, {"Sternkette"}},
      {8, {"Party-Spitzhut"}},
      {10, {"Freudentanz-Pirouette", "Luftballon"}},
      {15, {"noch mehr Sprüche", "Glitzer"}},
      {20, {"Schneeeule"}},
      {25, {"Samt-Zylinder"}},
      {30, {"Kometen-Umhang"}},
      {40, {"Kosmos"}},
      {50, {"Weisen-Sprüche", "Greif"}},
  };
  std::vector<std::pair<int, std::vector<std::string>>> got;
  // Only level and texts are copied out of each levelRow, so no other field of a row is checked
  // here.
  for (const levelRow& r : levelRoad()) got.push_back({r.level, r.texts});
  EXPECT_EQ(got, want);
}

TEST(WorldCards, AProgressBarFillsOnlyBeyondThreePixels) {
  struct row {
    const char* why;
    float fraction;
    int filled;  // columns of the fill colour along the middle line
  } rows[] = {
      {"half", 0.5f, 50}, {"above 1 is full", 2.0f, 100}, {"negative", -1.0f, 0},
      {"3 px: only the track", 0.03f, 0}, {"4 px", 0.04f, 4},
  };
  const COLORREF fill = 0x00FF00;
  for (const auto& r : rows) {
    // Each row gets a fresh canvas cleared to 0, so pixels from one row never count in the next.
    testsupport::Canvas canvas(120, 20);
    canvas.clear(0);
    // The scale factor is pinned at 1 so that the bar's coordinates and the expected column counts
    // are in the same pixels.
    dpiScale = 1.0;
    progressBar(canvas.dc, 10, 2, 110, 18, fill, r.fraction);
    int n = 0, track = 0;
    // Row 10 runs through the middle of the bar's band from y 2 to 18. Columns outside x 10 to 110
    // match neither colour.
    for (int x = 0; x < 120; x++) {
      n += canvas.at(x, 10) == fill;
      track += canvas.at(x, 10) == setCtl;
    }
    EXPECT_EQ(n, r.filled) << r.why;
    // Every column of the bar is either fill or track, so the two counts always add up to the full
    // 100, whatever the fraction.
    EXPECT_EQ(n + track, 100) << r.why << ": the track under the rest";
  }
}

TEST(WorldCards, QuestsReadFromAnyShape) {
  testsupport::TempAppData home{true};
  testsupport::cfgScope keep;
  std::string longText(300, 'x');
  struct row {
    const char* why;
    json state;
    std::vector<std::string> ids;
  } rows[] = {
      {"no play state", json(), {}},
      {"not a list", {{"quests", "a"}}, {}},
      {"entries of other types skipped", {{"quests", {1, "a", {{"id", "q"}, {"goal", "3"}}}}}, {"q"}},
  };
  for (const auto& r : rows) {
    {
      std::lock_guard lk(cfgMu);
      // The inner braces release cfgMu before questsOf reads the config back through getCfg.
      cfg.playState = rawJson(r.state);
    }
    std::vector<std::string> ids;
    for (const playQuest& q : questsOf(getCfg())) {
      ids.push_back(q.id);
      // Only the third row yields a quest, and its goal is the string "3". So this checks that a
      // goal of another type is read as 0.
      EXPECT_EQ(q.goal, 0) << r.why << ": a goal of the wrong type reads 0";
    }
    EXPECT_EQ(ids, r.ids) << r.why;
  }
  {
    std::lock_guard lk(cfgMu);
    // The text holds a newline, a double space and 300 more characters. What comes back must be a
    // single line of at most 130 bytes.
    cfg.playState = rawJson(json{{"quests", {{{"id", "q"}, {"text", "Zeile\neins  " + longText}}}}});
  }
  std::string text = questsOf(getCfg()).at(0).text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
  EXPECT_LE(text.size(), 130u) << "cut to 120 characters";
}

TEST(WorldCards, OnlyAFinishedQuestNotClaimedHasAButton) {
  testsupport::TempAppData home{true};
  testsupport::cfgScope keep;
  dpiScale = 1.0;
  makeSettingsFonts();
  struct row {
    const char* why;
    bool done, claimed;
    size_t buttons;
  } rows[] = {{"open", false, false, 0}, {"done", true, false, 1}, {"claimed", true, true, 0}};
  for (const auto& r : rows) {
    // Each row builds its own Config and hands it straight to worldQuestList, so the shared cfg
    // and its mutex play no part here.
    Config c = defaultConfig();
    // goal and have are both 2, so only the done and claimed flags differ between rows.
    c.playState = rawJson(json{{"quests",
                                {{{"id", "q"}, {"text", "Tu was"}, {"goal", 2}, {"have", 2}, {"coins", 5},
                                  {"done", r.done}, {"claimed", r.claimed}}}}});
    testsupport::Canvas canvas(700, 400);
    panelCtx ctx;
    ctx.clientW = 700;
    ctx.clientH = 400;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = 680;
    worldQuestList(p, c);
    // Each button adds one hit region to ctx, so the region count is the button count: one only
    // for a quest that is done and not claimed.
    EXPECT_EQ(ctx.hitRegions.size(), r.buttons) << r.why;
  }
}

// The needs card shows only while the needs are on, set (hunger above 0) and one of them is below
// 50; then one button per need below 50.
TEST(WorldCards, TheNeedsCardShowsOnlyWhenPemmiNeedsSomething) {
  testsupport::TempAppData home{true};
  testsupport::cfgScope keep;
  dpiScale = 1.0;
  makeSettingsFonts();
  struct row {
    const char* why;
    bool needsOff;
    int64_t hunger, energy, fun;
    bool shown;
    size_t buttons;
  } rows[] = {
      {"all fine", false, 80, 80, 80, false, 0},
      {"all exactly 50", false, 50, 50, 50, false, 0},
      {"needs never set: hunger 0", false, 0, 10, 10, false, 0},
      {"needs off", true, 10, 10, 10, false, 0},
      {"hungry", false, 49, 50, 50, true, 1},
      {"tired and bored", false, 90, 20, 49, true, 2},
      {"everything low", false, 1, 1, 1, true, 3},
  };
  // A need of exactly 50 is not below 50. Hunger 0 hides the card even though energy and fun are
  // 10. In "tired and bored", energy 20 and fun 49 are low and hunger 90 is not, which gives two
  // buttons.
  for (const auto& r : rows) {
    Config c = defaultConfig();
    c.needsOff = r.needsOff;
    c.hunger = r.hunger;
    c.energy = r.energy;
    c.fun = r.fun;
    testsupport::Canvas canvas(700, 400);
    panelCtx ctx;
    ctx.clientW = 700;
    ctx.clientH = 400;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = 680;
    // The card moves p.y down when it paints, so p.y still at 20 means nothing was shown.
    p.y = 20;
    worldNeedsCard(p, c);
    EXPECT_EQ(p.y != 20, r.shown) << r.why;
    EXPECT_EQ(ctx.hitRegions.size(), r.buttons) << r.why;
  }
}

TEST(WorldCards, CountsFillTheirFormatAsText) {
  // Values fill the "%d" conversions in order, left to right.
  EXPECT_EQ(fillCounts("Rekord: %d Tage  ·  Joker übrig: %d", {12, 1}), "Rekord: 12 Tage  ·  Joker übrig: 1");
  // A format is never handed to printf: other conversions and surplus "%d" stay as they are.
  EXPECT_EQ(fillCounts("%s %n %d %d", {7}), "%s %n 7 %d");
  // A lone "%" at the end is not a conversion, so the surplus value 1 is dropped and the text
  // comes back unchanged.
  EXPECT_EQ(fillCounts("100%", {1}), "100%");
}

}  // namespace
