// The today page's daily offers: the discount in whole percent, the pill only on a real discount,
// tiles sharing the card's width, and a tile's click opening the buy row that buys through the
// fake game service only when the coins reach the price.
#include <gtest/gtest.h>

#include "support/playenv.h"
#include "hub/today.h"
#include "settings/settings.h"
#include "support/canvas.h"

using nlohmann::json;

namespace {

constexpr COLORREF pillRed = 0x5046E6;

class DailyOffers : public PlayEnv {
 protected:
  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    dailySel.clear();
  }
  void TearDown() override {
    dailySel.clear();
    PlayEnv::TearDown();
  }
  void setState(const json& st) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
  }
  static json offer(const char* id, int price, int was) { return {{"id", id}, {"price", price}, {"was", was}}; }
  // One pass of the card; the canvas keeps what it drew.
  std::vector<hitRegion> draw(testsupport::Canvas& canvas) {
    panelCtx ctx;
    ctx.clientW = canvas.w;
    ctx.clientH = canvas.h;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = canvas.w - 20;
    p.y = 40;
    hubDailyOffers(p, getCfg());
    return ctx.hitRegions;
  }
};

TEST_F(DailyOffers, TheDiscountInWholePercent) {
  struct row {
    int64_t price, was, want;
  } rows[] = {{70, 100, 30}, {2, 3, 34}, {100, 100, 0}, {1, 1, 0}, {0, 0, 100}};
  for (const auto& r : rows) EXPECT_EQ(dailyDiscount(r.price, r.was), r.want) << r.price << "/" << r.was;
}

TEST_F(DailyOffers, APillOnlyOnARealDiscountAndTilesShareTheWidth) {
  struct row {
    const char* why;
    json items;
    size_t tiles;
    bool pill;
  } rows[] = {
      {"one offer, no discount", {offer("head:a", 50, 50)}, 1, false},
      {"a discount", {offer("head:a", 70, 100)}, 1, true},
      {"five offers", {offer("head:a", 1, 1), offer("head:b", 1, 1), offer("head:c", 1, 1), offer("head:d", 1, 1),
                       offer("head:e", 1, 1)}, 5, false},
  };
  for (const auto& r : rows) {
    setState({{"coins", 10}, {"daily", {{"items", r.items}}}});
    testsupport::Canvas canvas(640, 320);
    canvas.clear(0);
    std::vector<hitRegion> regions = draw(canvas);
    ASSERT_EQ(regions.size(), r.tiles) << r.why;
    EXPECT_EQ(canvas.count(pillRed) > 0, r.pill) << r.why;
    EXPECT_GE(regions.back().rc.right, 600) << r.why << ": the last tile ends at the card's edge";
  }
  setState({{"daily", {{"items", json::array()}}}});
  testsupport::Canvas canvas(640, 320);
  EXPECT_TRUE(draw(canvas).empty()) << "no offers, no card";
}

// A list from outside longer than the card holds: every tile drawn keeps a usable width inside the
// card, and the card takes no more tiles than fit.
TEST_F(DailyOffers, ALongListStaysInsideTheCard) {
  json many = json::array();
  for (int i = 0; i < 40; i++) many.push_back(offer("head:a", 1, 1));
  setState({{"coins", 10}, {"daily", {{"items", many}}}});
  testsupport::Canvas canvas(640, 320);
  std::vector<hitRegion> regions = draw(canvas);
  ASSERT_FALSE(regions.empty());
  EXPECT_LT(regions.size(), 40u);
  for (const hitRegion& r : regions) {
    EXPECT_GE(r.rc.right - r.rc.left, 90) << "a tile of usable width";
    EXPECT_GE(r.rc.left, 10);
    EXPECT_LE(r.rc.right, 630) << "inside the card";
  }
}

TEST_F(DailyOffers, ATileOpensTheBuyRowWhichBuysOnlyWithEnoughCoins) {
  struct row {
    const char* why;
    int coins;
    size_t buys;
  } rows[] = {{"too few coins", 10, 0}, {"enough", 100, 1}};
  size_t bought = 0;
  for (const auto& r : rows) {
    dailySel.clear();
    setState({{"coins", r.coins}, {"daily", {{"items", {offer("head:a", 70, 100)}}}}});
    testsupport::Canvas canvas(640, 400);
    std::vector<hitRegion> regions = draw(canvas);
    ASSERT_EQ(regions.size(), 1u);
    regions[0].click(20, 60);
    EXPECT_EQ(dailySel, "head:a") << r.why;
    regions = draw(canvas);
    ASSERT_EQ(regions.size(), 2u) << r.why << ": the tile and the buy button";
    regions[1].click(0, 0);
    bought += r.buys;
    ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
    EXPECT_EQ(svc.calls("buy").size(), bought) << r.why;
    EXPECT_EQ(dailySel.empty(), r.buys == 1) << r.why << ": a purchase closes the row";
  }
}

}  // namespace
