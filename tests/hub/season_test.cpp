// The season pass: which season is current by the dates and the player's own season, the reward
// names, the claim buttons with a missing or an empty claimed list (also after a restart), and a
// tier claimed twice in a row sending one claim to the fake game service.
#include <gtest/gtest.h>

#include "pet/itemnames.h"
#include "support/playenv.h"
#include "hub/season.h"
#include "settings/settings.h"
#include "support/canvas.h"

using nlohmann::json;

namespace {

// Used as "now" by the claim, banner and double-click tests, so the dates alone make winter the
// current season there.
constexpr int64_t dec16 = 1797422400;  // 2026-12-16 12:00 UTC

// Builds the catalogue: winter has four tiers whose free reward is 10×t coins and premium 20×t
// (tier 3 gives 30 and 60), while spring has no tiers list at all.
json seasons() {
  json tiers = json::array();
  for (int t = 1; t <= 4; t++)
    tiers.push_back({{"tier", t}, {"free", {{"coins", 10 * t}}}, {"premium", {{"coins", 20 * t}}}});
  return {{"game", true},
          {"seasons",
           {{{"id", "winter"}, {"name", "Winterzauber 2026"}, {"from", "2026-12-01"}, {"until", "2027-02-28"},
             {"tiers", tiers}},
            {{"id", "spring"}, {"name", "Frühling"}, {"from", "2027-03-01"}, {"until", "2027-05-31"}}}}};
}

// Before every test, dpiScale is set to 1 and the settings fonts are rebuilt, so the painted
// layout and its regions come out the same each time; showAllTiers is reset so no test inherits
// another's value.
class SeasonPass : public PlayEnv {
 protected:
  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    showAllTiers = false;
  }
  // Replaces the whole play state under cfgMu, so nothing set by an earlier row carries over.
  void setState(const json& st) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
  }
  // One pass of the tier list; the claim buttons are its only regions.
  std::vector<hitRegion> passRegions(const Config& c) {
    // A fresh panelCtx for each call keeps regions from earlier paints out of the count.
    testsupport::Canvas canvas(700, 600);
    panelCtx ctx;
    ctx.clientW = 700;
    ctx.clientH = 600;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = 680;
    worldPass(p, c);
    return ctx.hitRegions;
  }
};

TEST_F(SeasonPass, TheCurrentSeasonByDateOrByThePlayersOwn) {
  struct row {
    const char* why;
    int64_t when;
    json state;
    const char* want;  // "" for none
  } rows[] = {
      {"first day counts", 1796126400, json(), "winter"},
      {"last day counts", 1803816000, json(), "winter"},
      {"the day after is the next one", 1803902400, json(), "spring"},
      {"before every season", 1796040000, json(), ""},
      {"the player's season out of its dates", dec16, {{"pass", {{"season", "spring"}}}}, "spring"},
      {"a season the catalogue lacks", dec16, {{"pass", {{"season", "autumn"}}}}, ""},
      {"a season id of the wrong type reads as none", dec16, {{"pass", {{"season", 5}}}}, "winter"},
  };
  for (const auto& r : rows) {
    nowSec = r.when;
    Config c = defaultConfig();
    // A string season id found in the catalogue wins over the dates; an unknown id gives no season
    // instead of falling back to the date, while a non-string id is ignored and the date decides.
    c.playState = rawJson(r.state);
    std::optional<catSeason> s = currentSeason(seasons(), c);
    // An empty optional is turned into "" so it can be compared with the "none" rows.
    EXPECT_EQ(s ? s->id : "", r.want) << r.why;
  }
  Config c = defaultConfig();
  // A "seasons" member that is not an array gives no season.
  EXPECT_FALSE(currentSeason(json{{"seasons", "x"}}, c)) << "seasons that are no list";
}

TEST_F(SeasonPass, RewardNames) {
  // Zero and negative amounts both show the dash, a positive one gets the coin sign after it, and
  // an item id wins over coins, shown by its display name even for an unknown item.
  EXPECT_EQ(rewardText(0, ""), "–");
  EXPECT_EQ(rewardText(-5, ""), "–");
  EXPECT_EQ(rewardText(30, ""), "30 🪙");
  EXPECT_EQ(rewardText(30, "head:nosuchitem"), itemDisplayName("head:nosuchitem")) << "the item wins over coins";
}

TEST_F(SeasonPass, ClaimButtonsOnlyWithAClaimedListAlsoAfterARestart) {
  nowSec = dec16;
  // The catalogue must be accepted, or the painted pass has no winter tiers and every row would
  // count zero.
  ASSERT_TRUE(setCatalog(seasons().dump()));
  struct row {
    const char* why;
    json pass;
    size_t buttons;
  } rows[] = {
      {"claimed missing: nothing to claim", {{"season", "winter"}, {"tier", 2}}, 0},
      {"claimed empty: every reached tier", {{"season", "winter"}, {"tier", 2}, {"claimed", json::array()}}, 2},
      {"tier 1 claimed", {{"season", "winter"}, {"tier", 2}, {"claimed", {1}}}, 1},
      {"no tier reached", {{"season", "winter"}, {"tier", 0}, {"claimed", json::array()}}, 0},
  };
  // With tier 2 reached, an empty claimed list gives buttons for tiers 1 and 2 and claiming tier 1
  // leaves one, but a missing claimed list gives none.
  for (const auto& r : rows) {
    setState({{"pass", r.pass}});
    EXPECT_EQ(passRegions(getCfg()).size(), r.buttons) << r.why;
    // Saving and restarting checks that the stored state still tells a missing claimed list from
    // an empty one.
    saveConfig(getCfg());
    Config back = restart();
    EXPECT_EQ(passRegions(back).size(), r.buttons) << r.why << ", after a restart";
  }
}

// The pass numbers from outside are clamped where read: the next tier's XP and the tiers still to
// go never wrap into a negative or a wrong line.
TEST_F(SeasonPass, TheLargestPassNumbersGiveSaneLines) {
  nowSec = dec16;
  ASSERT_TRUE(setCatalog(seasons().dump()));
  struct row {
    const char* why;
    json pass;
    const char* line;  // the start of the banner's line
  } rows[] = {
      {"xp and tier at the top", {{"season", "winter"}, {"xp", INT64_MAX}, {"tier", INT64_MAX}},
       "1000000000000000 / 150000000000000150 Pass-XP"},
      {"the next item far ahead",
       {{"season", "winter"}, {"tier", INT64_MIN}, {"next", {{"tier", INT64_MAX}, {"item", "head:zz1"}}}},
       "Noch 2000000000000000 Stufen bis"},
  };
  for (const auto& r : rows) {
    setState({{"pass", r.pass}});
    panelCtx ctx;
    std::vector<searchEntry> index;
    // In index mode the banner records search entries into the vector, and only the first entry's
    // description is checked.
    ctx.indexMode = true;
    ctx.index = &index;
    ctx.clientW = 700;
    ctx.clientH = 600;
    testsupport::Canvas canvas(700, 600);
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = 680;
    hubSeasonBanner(p, getCfg());
    ASSERT_FALSE(index.empty()) << r.why;
    // rfind with position 0 matches only at the start, so this checks the description starts with
    // the expected line.
    EXPECT_EQ(index[0].desc.rfind(r.line, 0), 0u) << r.why << ": " << index[0].desc;
  }
}

TEST_F(SeasonPass, ATierClickedTwiceSendsOneClaim) {
  nowSec = dec16;
  ASSERT_TRUE(setCatalog(seasons().dump()));
  setState({{"pass", {{"season", "winter"}, {"tier", 1}, {"claimed", json::array()}}}});
  std::vector<hitRegion> regions = passRegions(getCfg());
  ASSERT_EQ(regions.size(), 1u);
  std::atomic<bool> release{false};
  // The fake service holds the claim until release is set, so the second click lands while the
  // first claim is still running.
  svc.during("claim", [&] { testsupport::waitFor([&] { return release.load(); }); });
  regions[0].click(0, 0);
  regions[0].click(0, 0);
  release = true;
  // Once no buy or claim is running, exactly one claim must have reached the service, naming tier
  // 1 as "pass:1".
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  std::vector<fakes::FakePlay::Call> calls = svc.calls("claim");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].body.value("what", ""), "pass:1");
}

}  // namespace
