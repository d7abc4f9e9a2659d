// The weekly chest on a held clock with the fake game service: one request per opening, the
// timeline of a reply after 0.5, 3 and 6 s, the win overlay 1.3 s after the reply (kept while the
// hub is away), gold only for a legendary item, and a failure that ends the animation.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/funapi.h"
#include "support/playenv.h"
#include "hub/chest.h"
#include "hub/wheelseam.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/heldclock.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

struct win {
  std::string title, text;
  bool gold;
};

class Chest : public PlayEnv {
 protected:
  std::unique_ptr<testsupport::heldClock> clock;
  std::vector<win> wins;
  bool visible = true;

  void SetUp() override {
    PlayEnv::SetUp();
    clock = std::make_unique<testsupport::heldClock>();
    resetChest();
    setWheelSeams([this](const std::string& title, const std::string& text, const std::string&,
                         bool gold) { wins.push_back({title, text, gold}); },
                  [this] { return visible; });
  }
  void TearDown() override {
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("chest"); }));
    setWheelSeams({}, {});
    resetChest();
    clock.reset();
    PlayEnv::TearDown();
  }
  // An opening with the chest ready (the fake's reply to the last one stored a state without).
  void open() {
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = rawJson(json{{"week", {{"on", true}, {"chestReady", true}}}});
    }
    openChest();
    ASSERT_TRUE(chestAnimating());
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("chest"); }));
  }
  void step(std::chrono::milliseconds d) {
    clock->advance(d);
    chestUpdate();
  }
};

TEST_F(Chest, TheTimelineOfALateOrEarlyReply) {
  struct row {
    std::chrono::milliseconds reply;
    double tAfter;     // seconds into the animation just after the reply
    bool animAtReply;  // still running when the reply came
  } rows[] = {{500ms, 0.5, true}, {3000ms, 1.2, true}, {6000ms, 1.2, false}};
  for (const auto& r : rows) {
    resetChest();
    wins.clear();
    open();
    step(r.reply);
    EXPECT_EQ(chestAnimating(), r.animAtReply) << r.reply.count();
    chestReply(R"({"coins":20,"item":"","rarity":"rare"})");
    EXPECT_TRUE(chestAnimating()) << r.reply.count();
    EXPECT_NEAR(chestT(), r.tAfter, 1e-9) << r.reply.count();
    step(1200ms);
    EXPECT_TRUE(wins.empty()) << r.reply.count() << ": not before 1.3 s";
    step(100ms);
    ASSERT_EQ(wins.size(), 1u) << r.reply.count();
    EXPECT_EQ(wins[0].title, "🎁 Wochen-Truhe!");
    EXPECT_EQ(wins[0].text, "+20 Münzen");
  }
  EXPECT_EQ(svc.calls("chest").size(), 3u) << "one request per opening";
}

TEST_F(Chest, GoldOnlyForALegendaryItem) {
  struct row {
    const char* rarity;
    bool gold;
  } rows[] = {{"legend", true}, {"mythic", false}, {"unique", false}, {"rare", false}};
  for (const auto& r : rows) {
    resetChest();
    wins.clear();
    open();
    chestReply(json{{"coins", 5}, {"item", "head:nosuch"}, {"rarity", r.rarity}}.dump());
    step(1300ms);
    ASSERT_EQ(wins.size(), 1u) << r.rarity;
    EXPECT_EQ(wins[0].gold, r.gold) << r.rarity;
  }
}

TEST_F(Chest, TheWinWaitsForTheHubAndAFailureEndsTheAnimation) {
  open();
  chestReply(R"({"coins":7})");
  visible = false;
  step(5000ms);
  EXPECT_TRUE(wins.empty());
  visible = true;
  step(80ms);
  EXPECT_EQ(wins.size(), 1u);

  resetChest();
  open();
  chestFailed("Keine Verbindung – bitte später nochmal.");
  EXPECT_FALSE(chestAnimating());
  step(2000ms);
  EXPECT_EQ(wins.size(), 1u) << "a failed opening shows no win";
}

// More weekly goals than the box holds: the goals stop above the chest, which is drawn as it is with
// the usual three.
TEST_F(Chest, ALongGoalListNeverRunsIntoTheChest) {
  dpiScale = 1.0;
  makeSettingsFonts();
  auto box = [](const json& goals) {
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = rawJson(json{{"week", {{"on", true}, {"goals", goals}}}});
    }
    testsupport::Canvas canvas(320, 360);
    canvas.clear(0);
    panelCtx ctx;
    ctx.clientW = canvas.w;
    ctx.clientH = canvas.h;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    hubChestBox(p, 0, 0, 320, 340, getCfg());
    return canvas.rgba();
  };
  json three = json::array(), twenty = json::array();
  for (int i = 0; i < 20; i++) {
    // Done, so that the line under the chest ("Noch 0 Ziele …") reads the same for both lists.
    json g = {{"id", "g" + std::to_string(i)}, {"text", "Ziel WWWWWWWW"}, {"goal", 3}, {"have", 3}, {"done", true}};
    if (i < 3) three.push_back(g);
    twenty.push_back(g);
  }
  std::vector<uint8_t> usual = box(three), many = box(twenty);
  size_t chestTop = 340 - 60 - 11 * 6, rowBytes = 320 * 4;
  ASSERT_EQ(usual.size(), many.size());
  EXPECT_TRUE(std::equal(usual.begin() + chestTop * rowBytes, usual.begin() + 340 * rowBytes,
                         many.begin() + chestTop * rowBytes))
      << "the goals drew over the chest";
}

}  // namespace
