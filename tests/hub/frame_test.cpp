// The hub's frame with a stand-in settings window: the timer cadence by page (held clock, chosen
// foreground window), the top bar's level math, the badges and new items, the tab row's
// wrapping, the win overlay taking the clicks, and the hub's row of the mascot menu.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "base/config.h"
#include "win/mailbox.h"
#include "play/play.h"
#include "hub/frame.h"
#include "hub/hub.h"
#include "hub/wire.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

void playState(const json& st) {
  std::lock_guard lk(cfgMu);
  cfg.playState = rawJson(st);
}

// A shown top-level window in the place of the settings window, showing the hub's section; the
// hub's syncs are counted instead of started, and the foreground window is the test's choice.
struct HubFrame : ::testing::Test {
  testsupport::TempAppData home{true};
  testsupport::cfgScope keep;
  HWND window = nullptr, front = nullptr;
  int syncs = 0;
  // Each test starts an hour after the last one's start, so no win of an earlier test still shows.
  std::unique_ptr<testsupport::heldClock> clock;

  void SetUp() override {
    static steadyTime start = steadyNow();
    start += std::chrono::hours(1);
    // A day outside the advent calendar's December unless a test names one.
    clock = std::make_unique<testsupport::heldClock>(start, wallTime{} + std::chrono::seconds(1800000000));
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
    }
    dpiScale = 1.0;
    makeSettingsFonts();
    wireWindowHooks();  // the hub's section and the window's hooks, as at start-up
    // One window for every test: Wine takes its time over a top-level window coming and going.
    static HWND shared = CreateWindowExW(0, L"STATIC", L"hub", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                         nullptr, nullptr, nullptr, nullptr);
    window = shared;
    ASSERT_NE(window, nullptr);
    settingsHwnd = window;
    front = window;
    panelCtx& c = settingsCtx();
    c.section = "world";
    c.query.clear();
    c.clientW = 940;
    c.clientH = 660;
    setHubSync([this] { syncs++; });
    setHubForeground([this] { return front; });
    hubGo("today");
  }
  void TearDown() override {
    hubGo("today");
    setHubSync({});
    setHubForeground({});
    settingsHwnd = nullptr;
    settingsCtx().section = "general";
    settingsCtx().hitRegions.clear();
  }
};

TEST_F(HubFrame, RepaintsOnlyThePagesThatMoveAtTheirRate) {
  struct row {
    const char* page;
    int every;  // 0: never
  } rows[] = {{"room", 2},   {"wardrobe", 2}, {"today", 3},   {"shop", 4},
              {"collection", 4}, {"tricks", 0}, {"friends", 0}, {"somewhere", 0}};
  for (const auto& r : rows) {
    hubGo(r.page);
    for (int i = 0; i < 12; i++) {
      bool now = hubAnimating();
      int n = hubAnimTicks();
      EXPECT_EQ(now, r.every > 0 && n % r.every == 0) << r.page << " at tick " << n;
      clock->advance(80ms);
    }
  }
}

TEST_F(HubFrame, InTheBackgroundOnlyAWinKeepsItMovingForThreeAndAHalfSeconds) {
  hubGo("wardrobe");
  front = nullptr;
  for (int i = 0; i < 6; i++) EXPECT_FALSE(hubAnimating()) << "tick " << i;
  hubCelebrate("Gewonnen!", "", "", false);
  clock->advance(3400ms);
  EXPECT_TRUE(hubAnimating());
  clock->advance(200ms);
  EXPECT_FALSE(hubAnimating());
}

TEST_F(HubFrame, NotOnScreenItNeitherRepaintsNorCounts) {
  struct row {
    const char* why;
    std::function<void()> make;
  } rows[] = {
      {"hidden", [&] { ShowWindow(window, SW_HIDE); }},
      {"minimised", [&] { ShowWindow(window, SW_MINIMIZE); }},
      {"another section", [] { settingsCtx().section = "sound"; }},
      {"a search typed", [] { settingsCtx().query = "ton"; }},
      {"window closed", [] { settingsHwnd = nullptr; }},
  };
  hubCelebrate("Gewonnen!", "", "", false);  // would move at once if it were shown
  for (const auto& r : rows) {
    r.make();
    int before = hubAnimTicks();
    EXPECT_FALSE(hubAnimating()) << r.why;
    EXPECT_EQ(hubAnimTicks(), before) << r.why;
    ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_SHOW);
    settingsCtx().section = "world";
    settingsCtx().query.clear();
    settingsHwnd = window;
    EXPECT_TRUE(hubAnimating()) << r.why << ", undone";
  }
}

TEST_F(HubFrame, AnotherPageStartsAtItsTopAndSyncsTheSameOneOnlyRepaints) {
  settingsCtx().scroll = 120;
  int before = syncs;
  hubGo("today");
  EXPECT_EQ(settingsCtx().scroll, 120);
  EXPECT_EQ(syncs, before);
  hubGo("shop");
  EXPECT_EQ(hubPage(), "shop");
  EXPECT_EQ(settingsCtx().scroll, 0);
  EXPECT_EQ(syncs, before + 1);
}

TEST_F(HubFrame, OpeningRemembersTheSectionTheWayBackLeadsTo) {
  testsupport::Canvas canvas(940, 660);
  panelCtx& ctx = settingsCtx();
  auto wayBack = [&] {
    ctx.hitRegions.clear();
    paintHubNav(canvas.dc, 104);
    pressAt(ctx, 52, 660 - 30, false, inputEnv{});
  };
  // From "look", a page switch in the hub, then back: "look" at its top.
  ctx.section = "look";
  int before = syncs;
  openHub("");
  EXPECT_EQ(ctx.section, "world");
  EXPECT_EQ(hubPage(), "today") << "an empty key keeps the page";
  EXPECT_EQ(syncs, before + 1);
  hubGo("room");
  ctx.scroll = 200;
  wayBack();
  EXPECT_EQ(ctx.section, "look");
  EXPECT_EQ(ctx.scroll, 0);

  // Opened at a page from within the hub: the page changes without its hooks, the way back stays.
  ctx.section = "sound";
  openHub("shop");
  openHub("wardrobe");
  EXPECT_EQ(hubPage(), "wardrobe");
  EXPECT_FALSE(getCfg().hubSeenInit) << "only hubGo runs the wardrobe's hook";
  wayBack();
  EXPECT_EQ(ctx.section, "sound");

  // A search typed is cleared.
  ctx.query = "ton";
  openHub("");
  EXPECT_TRUE(ctx.query.empty());
  EXPECT_EQ(hubPage(), "wardrobe");
}

TEST_F(HubFrame, TheSearchFindsTheHubsWords) {
  testsupport::Canvas canvas(940, 660);
  panelCtx& ctx = settingsCtx();
  ctx.query = "tagebuch";
  buildSearchIndex(canvas.dc, 256, 654);
  std::vector<searchEntry> hits = searchMatches();
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].sec, "world");
  EXPECT_EQ(hits[0].label, "Tagebuch");
  ctx.query = "zimmer";
  hits = searchMatches();
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].sec, "world");
  ctx.query.clear();
  ctx.searchIndex.reset();
}

TEST(HubTopBar, LevelMath) {
  testsupport::TempAppData home{true};
  testsupport::cfgScope keep;
  struct row {
    const char* why;
    json state;
    int64_t level;
    double fraction;
    std::string line;
  } rows[] = {
      {"no play state", json(), 1, 0, "Level 1"},
      {"half way", {{"level", 3}, {"xp", 150}, {"xpNext", 200}, {"xpLevel", 100}}, 3, 0.5,
       "Level 3  ·  50 / 100 XP bis Level 4"},
      {"base at next: empty bar, 1 needed", {{"level", 2}, {"xp", 100}, {"xpNext", 100}, {"xpLevel", 100}}, 2, 0,
       "Level 2  ·  0 / 1 XP bis Level 3"},
      {"base above next", {{"level", 2}, {"xp", 120}, {"xpNext", 100}, {"xpLevel", 110}}, 2, 0,
       "Level 2  ·  10 / 1 XP bis Level 3"},
      {"level 0 reads 1", {{"level", 0}, {"xp", 10}, {"xpNext", 50}, {"xpLevel", 0}}, 1, 0.2,
       "Level 1  ·  10 / 50 XP bis Level 2"},
      {"level 1", {{"level", 1}, {"xp", 0}, {"xpNext", 50}, {"xpLevel", 0}}, 1, 0, "Level 1  ·  0 / 50 XP bis Level 2"},
      {"beyond next: a full bar", {{"level", 4}, {"xp", 400}, {"xpNext", 300}, {"xpLevel", 200}}, 4, 1,
       "Level 4  ·  200 / 100 XP bis Level 5"},
      {"wrong types read 0", {{"level", "7"}, {"xp", "5"}, {"xpNext", 40}}, 1, 0, "Level 1  ·  0 / 40 XP bis Level 2"},
      // Numbers from outside are clamped to 10^15 where read: no difference or level + 1 overflows.
      {"the largest numbers",
       {{"level", INT64_MAX}, {"xp", INT64_MAX}, {"xpNext", INT64_MAX}, {"xpLevel", INT64_MIN}},
       1000000000000000, 1, "Level 1000000000000000  ·  2000000000000000 / 2000000000000000 XP bis Level 1000000000000001"},
      {"xp far below the level's base",
       {{"level", 2}, {"xp", INT64_MIN}, {"xpNext", INT64_MAX}, {"xpLevel", 10}},
       2, 0, "Level 2  ·  -1000000000000010 / 999999999999990 XP bis Level 3"},
  };
  for (const auto& r : rows) {
    playState(r.state);
    hubLevelView v = hubLevelOf(getCfg());
    EXPECT_EQ(v.level, r.level) << r.why;
    EXPECT_DOUBLE_EQ(v.fraction, r.fraction) << r.why;
    EXPECT_EQ(v.line, r.line) << r.why;
  }
}

// The bar takes every click on it that no button of its own takes: a page button scrolled under
// the bar is not pressed there, only below it.
TEST_F(HubFrame, TheTopBarShieldsWhatLiesUnderIt) {
  testsupport::Canvas canvas(940, 660);
  panelCtx& ctx = settingsCtx();
  const struct {
    int y;
    int presses;
  } rows[] = {{2, 0}, {40, 0}, {83, 0}, {84, 1}, {300, 1}};
  for (const auto& r : rows) {
    int presses = 0;
    ctx.hitRegions.clear();
    hitRegion page;  // as a page leaves it: a button over the whole content height
    page.rc = RECT{104, 0, 940, 660};
    page.click = [&](int, int) { presses++; };
    ctx.hitRegions.push_back(page);
    hubTopBar(canvas.dc, 104, 124, 790, getCfg());
    pressAt(ctx, 300, r.y, false, inputEnv{});
    releaseAt(ctx, 300, r.y, false, inputEnv{});
    EXPECT_EQ(presses, r.presses) << "y " << r.y;
  }
  ctx.hitRegions.clear();
}

// A failed sync shows "⚠ " and its text in amber in place of the level line, until a sync works.
TEST_F(HubFrame, AFailedSyncIsShownInPlaceOfTheLevelLine) {
  playState({{"level", 3}, {"xp", 150}, {"xpNext", 200}, {"xpLevel", 100}});
  // Amber pixels (red well above blue) of the bar's text line, right of the portrait.
  auto amber = [] {
    testsupport::Canvas canvas(940, 660);
    hubTopBar(canvas.dc, 104, 124, 790, getCfg());
    int n = 0;
    for (int y = 59; y < 76; y++)
      for (int x = 211; x < 500; x++) {
        COLORREF c = canvas.at(x, y);
        n += int(GetRValue(c)) - int(GetBValue(c)) > 60;
      }
    settingsCtx().hitRegions.clear();
    return n;
  };
  resetPlaySync();
  EXPECT_EQ(amber(), 0) << "the level line";
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"http://127.0.0.1:1");
  playCount("claude");
  playSync();
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
  ASSERT_EQ(syncStatusText(), "offline – wird später nachgeholt");
  EXPECT_GT(amber(), 10) << "the warning";
  resetPlaySync();
  EXPECT_EQ(amber(), 0) << "the level line again";
}

json quest(const char* id, bool done, bool claimed) {
  return {{"id", id}, {"text", id}, {"goal", 3}, {"have", done ? 3 : 1}, {"coins", 10}, {"done", done},
          {"claimed", claimed}};
}
json plant(int stage, int stages, bool watered) {
  return {{"id", "room:fern"}, {"stage", stage}, {"stages", stages}, {"wateredToday", watered}};
}

TEST_F(HubFrame, BadgesCountWhatWaits) {
  struct row {
    const char* why;
    json state;
    std::map<std::string, std::string> badges;
  } rows[] = {
      {"no play state", json(), {}},
      {"nothing waits", {{"level", 2}}, {}},
      {"quests not claimed, wheel and chest",
       {{"quests", {quest("a", true, false), quest("b", false, false), quest("c", true, true)}},
        {"wheel", {{"ready", true}}},
        {"week", {{"chestReady", true}}}},
       {{"today", "4"}}},
      {"thirsty plants; one watered, one at its last stage",
       {{"room",
         {{"plants",
           {plant(0, 4, false), plant(1, 4, false), plant(2, 4, false), plant(1, 4, true), plant(3, 4, false)}}}}},
       {{"room", "💧3"}}},
      {"tricks to train",
       {{"tricks",
         {{{"id", "a"}, {"learned", false}}, {{"id", "b"}, {"trainedToday", true}}, {{"id", "c"}, {"learned", true}}}}},
       {{"tricks", "1"}}},
      {"today's advent door waits", {{"advent", {{"today", 5}, {"opened", {1, 2}}}}}, {{"today", "1"}}},
      {"wrong shapes read as nothing",
       {{"quests", "x"}, {"wheel", 5}, {"room", {{"plants", {1, "x"}}}}, {"tricks", json::array({1, "x"})}},
       {}},
  };
  for (const auto& r : rows) {
    playState(r.state);
    EXPECT_EQ(hubBadges(getCfg()), r.badges) << r.why;
  }
}

TEST_F(HubFrame, NewItemsCountFromTheFirstVisitOfTheWardrobe) {
  auto owned = [](int n) {
    json ids = json::array();
    for (int i = 0; i < n; i++) ids.push_back(i % 2 ? "title:bug_hunter" : "species:midnight_owl");
    ids.push_back("head:nothing-known");  // not in the items database: never counted
    return json{{"level", 2}, {"owned", ids}};
  };
  playState(owned(40));
  EXPECT_EQ(ownedDBCount(getCfg()), 40);
  EXPECT_EQ(newItemCount(getCfg()), 0) << "nothing is new before the wardrobe was opened";
  EXPECT_EQ(hubBadges(getCfg()).count("wardrobe"), 0u);

  hubGo("wardrobe");
  EXPECT_TRUE(getCfg().hubSeenInit);
  EXPECT_EQ(getCfg().hubSeenOwned, 40);
  playState(owned(43));
  EXPECT_EQ(newItemCount(getCfg()), 3);
  EXPECT_EQ(hubBadges(getCfg())["wardrobe"], "3");

  hubGo("room");
  hubGo("wardrobe");
  EXPECT_EQ(newItemCount(getCfg()), 0);
  playState(owned(10));
  EXPECT_EQ(newItemCount(getCfg()), 0) << "items gone from the list never count below 0";
}

TEST_F(HubFrame, TabsWrapBeforeTheTabThatWouldCrossTheEdge) {
  testsupport::Canvas canvas(400, 300);
  panelCtx ctx;
  ctx.clientW = 400;
  ctx.clientH = 300;
  ctx.measure = [](HDC, const std::string& text, HFONT, int) { return SIZE{LONG(4 * text.size()), 16}; };
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = canvas.dc;
  p.x = 10;
  p.w = 200;
  p.y = 20;
  // Tab widths: text + 28, so 108, 68, 48, 268 (wider than the row) and 36.
  labelMap labels = {{"a", std::string(20, 'a')}, {"b", std::string(10, 'b')}, {"c", std::string(5, 'c')},
                     {"d", std::string(60, 'd')}, {"e", std::string(2, 'e')}};
  std::vector<std::string> picked;
  hubTabs(p, {"a", "b", "c", "d", "e"}, labels, "b", [&](const std::string& k) { picked.push_back(k); });
  ASSERT_EQ(ctx.hitRegions.size(), 5u);
  std::vector<RECT> want = {{10, 20, 118, 52}, {126, 20, 194, 52}, {10, 60, 58, 92}, {10, 100, 278, 132},
                            {10, 140, 46, 172}};
  for (size_t i = 0; i < want.size(); i++) EXPECT_TRUE(EqualRect(&ctx.hitRegions[i].rc, &want[i])) << "tab " << i;
  EXPECT_EQ(p.y, 140 + 32 + 14);
  ctx.hitRegions[1].click(0, 0);  // the current tab
  ctx.hitRegions[3].click(0, 0);
  EXPECT_EQ(picked, std::vector<std::string>{"d"});
}

TEST_F(HubFrame, TheWinOverlayTakesEveryClickInTheContentUntilClosed) {
  testsupport::Canvas canvas(940, 660);
  panelCtx& ctx = settingsCtx();
  auto paint = [&] {
    ctx.hitRegions.clear();
    placedKeys placed;
    paintHubContent(canvas.dc, 104, 124, 790, placed);
    paintHubNav(canvas.dc, 104);
  };
  auto overlayShown = [&] {
    for (const auto& h : ctx.hitRegions)
      if (h.rc.left == 104 && h.rc.top == 0 && h.rc.right == 940 && h.rc.bottom == 660) return true;
    return false;
  };
  int buttonsWithout = 0;
  paint();
  buttonsWithout = int(ctx.hitRegions.size());
  hubCelebrate("Gewonnen!", "Ein Text", "", false);
  paint();
  ASSERT_TRUE(overlayShown());
  EXPECT_EQ(int(ctx.hitRegions.size()), buttonsWithout + 1);
  // A click anywhere in the content closes it and does nothing else.
  int before = syncs;
  pressAt(ctx, 500, 500, false, inputEnv{});
  paint();
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(hubPage(), "today");
  // The column lies above it: its rows still switch pages.
  hubCelebrate("Noch einmal", "", "", false);
  paint();
  pressAt(ctx, 50, 40 + 70 * 4 + 20, false, inputEnv{});
  EXPECT_EQ(hubPage(), "shop");
  EXPECT_EQ(syncs, before + 1);
  // After 3.5 s it is gone by itself.
  clock->advance(3600ms);
  paint();
  EXPECT_FALSE(overlayShown());
}

}  // namespace
