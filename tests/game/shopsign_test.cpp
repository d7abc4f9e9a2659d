// The shop sign: what counts as new, when the sign is due, and what opening the shop records.
#include "game/shopsign.h"

#include "app/msgwin.h"
#include "support/playenv.h"
#include "support/heldclock.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Base facts are due, so every field left unset must default to an allowing value; each row then
// changes one fact. The limits are 720 ticks, 120 s idle, a hidden panel only when the pet is out,
// and daily offers alone counting as news.
TEST(ShopSign, DueOnlyWhenEverythingAllows) {
  auto base = [] {
    shopSignFacts f;
    f.today = "2027-01-15";
    f.signDay = "2027-01-14";
    f.ticks = 720;
    f.newItems = 2;
    return f;
  };
  const struct {
    const char* why;
    // Captureless lambdas convert to this function pointer.
    void (*change)(shopSignFacts&);
    bool due;
  } cases[] = {
      {"all clear", [](shopSignFacts&) {}, true},
      {"switched off", [](shopSignFacts& f) { f.off = true; }, false},
      {"game off", [](shopSignFacts& f) { f.gameOn = false; }, false},
      {"shown today", [](shopSignFacts& f) { f.signDay = f.today; }, false},
      {"tour never ran", [](shopSignFacts& f) { f.tourRecorded = false; }, false},
      {"tour showing", [](shopSignFacts& f) { f.tourStep = 2; }, false},
      {"just started", [](shopSignFacts& f) { f.ticks = 719; }, false},
      {"no catalogue", [](shopSignFacts& f) { f.catalog = false; }, false},
      {"menu open", [](shopSignFacts& f) { f.menuOpen = true; }, false},
      {"a sign is up", [](shopSignFacts& f) { f.signUp = true; }, false},
      {"held or flying", [](shopSignFacts& f) { f.held = true; }, false},
      {"with the UFO", [](shopSignFacts& f) { f.withUfo = true; }, false},
      {"away at a team mate", [](shopSignFacts& f) { f.awayAtMate = true; }, false},
      {"speaking", [](shopSignFacts& f) { f.speaking = true; }, false},
      {"panel hidden, no pet", [](shopSignFacts& f) { f.panelShown = false; }, false},
      {"panel hidden, pet out", [](shopSignFacts& f) { f.panelShown = false, f.petMode = true; }, true},
      {"idle 121 s", [](shopSignFacts& f) { f.idle = 121s; }, false},
      {"idle 120 s", [](shopSignFacts& f) { f.idle = 120s; }, true},
      {"hub visible", [](shopSignFacts& f) { f.hubVisible = true; }, false},
      {"news showing", [](shopSignFacts& f) { f.newsShowing = true; }, false},
      {"nothing new", [](shopSignFacts& f) { f.newItems = 0; }, false},
      {"only daily offers", [](shopSignFacts& f) { f.newItems = 0, f.dailyNews = true; }, true},
  };
  for (auto& tc : cases) {
    shopSignFacts f = base();
    tc.change(f);
    EXPECT_EQ(shopSignDue(f), tc.due) << tc.why;
  }
  setUiLanguage("de");
  // Zero new items names the daily offers; one is singular and more are plural.
  EXPECT_EQ(shopSignText(0), "Neue Tagesangebote");
  EXPECT_EQ(shopSignText(1), "1 neues Teil");
  EXPECT_EQ(shopSignText(7), "7 neue Teile");
  setUiLanguage("en");
  EXPECT_EQ(shopSignText(7), "7 new items");
  // Restored to German for the tests that follow.
  setUiLanguage("de");
}

struct ShopNews : PlayEnv {
  void SetUp() override {
    PlayEnv::SetUp();
    ASSERT_TRUE(setCatalog(R"({"game":true,"items":[
      {"id":"head:a","isNew":true,"price":{"coins":50}},
      {"id":"head:owned","isNew":true,"price":{"coins":50}},
      {"id":"head:free","isNew":true},
      {"id":"head:hidden","isNew":true,"secret":true,"price":{"coins":50}},
      {"id":"head:old","price":{"coins":50}},
      {"id":"head:seen","isNew":true,"price":{"coins":50}}],
      "daily":[{"id":"neck:x","price":10},{"id":"neck:y","price":12}]})"));
    std::lock_guard lk(cfgMu);
    // Replaces the whole play state: level 3, one owned item and no daily offers of its own.
    cfg.playState = rawJson(json{{"level", 3}, {"owned", {"head:owned"}}});
    cfg.shopSeenNew = std::vector<std::string>{"head:seen"};
  }
};

TEST_F(ShopNews, NewItemsAndDailyOffers) {
  Config c = getCfg();
  // Of six new-flagged or plain items only head:a counts. Owned, free, secret, already seen and
  // not-new items are all left out.
  EXPECT_EQ(shopNewItems(c), std::vector<std::string>{"head:a"});
  EXPECT_EQ(shopDailyKey(c), "neck:x,neck:y");  // from the catalogue while the state has none
  {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(json{{"level", 3}, {"daily", {{"items", {{{"id", "face:z"}}}}}}});
  }
  c = getCfg();
  EXPECT_EQ(shopDailyKey(c), "face:z");  // the play state's offers come first
  const struct {
    const char* why;
    std::string openDay, seenKey;
    bool news;
  } cases[] = {
      {"never opened", "", "", true},
      {"opened today", "2027-01-15", "", false},
      {"opened yesterday, same offers", "2027-01-14", "face:z", false},
      {"opened yesterday, other offers", "2027-01-14", "neck:x,neck:y", true},
  };
  for (auto& tc : cases) {
    // Only the local copy changes; the stored config is untouched.
    c.shopOpenDay = tc.openDay;
    c.shopDailyKey = tc.seenKey;
    EXPECT_EQ(shopDailyIsNews(c, "2027-01-15", shopDailyKey(c)), tc.news) << tc.why;
  }
  EXPECT_FALSE(shopDailyIsNews(c, "2027-01-15", ""));  // no offers are no news
}

TEST_F(ShopNews, OpeningTheShopRecordsWhatWasSeen) {
  // The GUI queue is run before the config is read back.
  shopMarkSeen();
  runGUIQueue();
  Config c = getCfg();
  EXPECT_EQ(c.shopOpenDay, todayKey());
  EXPECT_EQ(c.shopDailyKey, "neck:x,neck:y");
  // Every catalogue item flagged new is recorded in catalogue order, including owned, free, secret
  // and already seen ones, so nothing is new afterwards.
  EXPECT_EQ(*c.shopSeenNew,
            (std::vector<std::string>{"head:a", "head:owned", "head:free", "head:hidden", "head:seen"}));
  EXPECT_TRUE(shopNewItems(c).empty());
  EXPECT_FALSE(shopDailyIsNews(c, todayKey(), shopDailyKey(c)));
}

TEST_F(ShopNews, MenuRowOnlyWhileTheSignIsUp) {
  // Steady time stands still until advanced, so the 20 s window is exact.
  testsupport::heldClock clock;
  shopSignUntil = {};
  EXPECT_TRUE(shopSignMenuItems().empty());
  shopSignUntil = clock.steady() + 20s;
  auto rows = shopSignMenuItems();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "🛍 Neu im Shop ansehen");
  EXPECT_EQ(rows[0].sub, "öffnet den Shop im Pemmi-Hub");
  EXPECT_EQ(rows[0].color, 0x50D2FAu);
  clock.advance(20s);
  // The row shows only while now is strictly before the end time; at exactly 20 s it is gone.
  EXPECT_TRUE(shopSignMenuItems().empty()) << "the sign's time is over";
  // Cleared so later tests start without a sign.
  shopSignUntil = {};
}

}  // namespace
