// The hub's row of the mascot menu: its line of level, coins and streak, and the marks of what
// waits in the hub, from the play state.
#include <gtest/gtest.h>

#include "base/config.h"
#include "hub/hub.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"

using nlohmann::json;

namespace {

TEST(HubMenuRow, LineAndMarksFromThePlayState) {
  testsupport::TempAppData home{true};
  testsupport::cfgScope keep;
  // Mid January 2027: the advent calendar shows only on the service's word.
  testsupport::heldClock held(steadyNow(), wallTime{} + std::chrono::seconds(1800000000));
  json quests = {{{"id", "a"}, {"done", true}, {"claimed", false}},
                 {{"id", "b"}, {"done", false}},
                 {{"id", "c"}, {"done", false}},
                 {{"id", "d"}, {"done", true}, {"claimed", true}}};
  json plants = {{{"id", "p"}, {"stage", 0}, {"stages", 3}}, {{"id", "q"}, {"stage", 2}, {"stages", 3}}};
  struct row {
    const char* why;
    json state;
    std::string sub;
  } rows[] = {
      {"no play state: zeros, no marks", json(), "Level 1 · 🪙 0 · 🔥 0"},
      {"counters only", {{"level", 4}, {"coins", 40}, {"streak", 3}}, "Level 4 · 🪙 40 · 🔥 3"},
      // Quests not done count here; the hub's badge counts those not claimed.
      {"everything waits",
       {{"level", 4},
        {"coins", 40},
        {"streak", 3},
        {"quests", quests},
        {"wheel", {{"ready", true}}},
        {"week", {{"chestReady", true}}},
        {"room", {{"plants", plants}}}},
       "Level 4 · 🪙 40 · 🔥 3 · 🎯2 · 🎡 · 🎁 · 💧1"},
      {"all quests done", {{"level", 2}, {"quests", {{{"id", "a"}, {"done", true}}}}}, "Level 2 · 🪙 0 · 🔥 0"},
      {"today's door waits", {{"level", 2}, {"advent", {{"today", 3}, {"opened", {1, 2}}}}}, "Level 2 · 🪙 0 · 🔥 0 · 🎄"},
      {"today's door is open", {{"level", 2}, {"advent", {{"today", 2}, {"opened", {1, 2}}}}}, "Level 2 · 🪙 0 · 🔥 0"},
  };
  for (const auto& r : rows) {
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = rawJson(r.state);
      cfg.gameOff = false;
    }
    std::vector<mItem> items = hubMenuItems();
    ASSERT_EQ(items.size(), 1u) << r.why;
    EXPECT_EQ(items[0].text, "🌟 Pemmi-Hub") << r.why;
    EXPECT_EQ(items[0].sub, r.sub) << r.why;
    EXPECT_EQ(items[0].color, 0x50D2FAu) << r.why;
    EXPECT_TRUE(items[0].selectable()) << r.why;
  }
}

}  // namespace
