// The weekly chest on a held clock with the fake game service: one request per opening, the
// timeline of a reply after 0.5, 3 and 6 s, the win overlay 1.3 s after the reply (kept while the
// hub is away), gold only for a legendary item, and a failure that ends the animation.
#include <gtest/gtest.h>

#include "game/funapi.h"
#include "game/playenv.h"
#include "hub/chest.h"
#include "hub/wheelseam.h"
#include "settings/settings.h"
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

}  // namespace
