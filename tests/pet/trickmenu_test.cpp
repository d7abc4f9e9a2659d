// The way to the learned tricks: the menu row that leads to the tricks page, the page's rows from
// the play state, and a row that starts its trick.
#include <gtest/gtest.h>

#include "base/config.h"
#include "play/play.h"
#include "hub/hub.h"
#include "hub/hubtricks.h"
#include "pet/tricks.h"
#include "support/cfgscope.h"
#include "support/support.h"

using nlohmann::json;

namespace {

struct TrickMenu : ::testing::Test {
  testsupport::TempAppData home{true};
  testsupport::cfgScope keep;
  static void playState(const json& st, bool gameOff = false) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
    cfg.gameOff = gameOff;
  }
};

const json learned3 = {{"level", 4},
                       {"tricks",
                        {{{"id", "salto"}, {"name", "Salto"}, {"days", 3}, {"need", 3}, {"learned", true}},
                         {{"id", "wave"}, {"name", "Winken"}, {"days", 1}, {"need", 2}, {"learned", false}},
                         {{"id", "cartwheel"}, {"name", "Rad"}, {"learned", true}},
                         {{"id", "moonwalk"}, {"name", "Moonwalk"}, {"learned", true}, {"trainedToday", true}}}}};

TEST_F(TrickMenu, LearnedTricksFromThePlayState) {
  struct row {
    const char* name;
    json state;
    std::vector<std::string> ids;
  } rows[] = {
      {"learned ones, in the order sent", learned3, {"salto", "cartwheel", "moonwalk"}},
      {"no play state", json(), {}},
      {"no tricks", {{"level", 2}}, {}},
      // Outside data of the wrong shape is skipped, never thrown on.
      {"tricks not a list", {{"tricks", "salto"}}, {}},
      {"entries of the wrong type",
       {{"tricks", {1, "x", {{"id", "roll"}, {"name", "Rolle"}, {"learned", "yes"}}, {{"id", "roll"}, {"learned", true}}}}},
       {"roll"}},
  };
  for (const auto& c : rows) {
    playState(c.state);
    std::vector<std::string> got;
    for (const hubTrick& t : learnedTricks()) got.push_back(t.id);
    EXPECT_EQ(got, c.ids) << c.name;
  }
}

TEST_F(TrickMenu, RowToThePageOnlyWithLearnedTricksAndTheGameOn) {
  struct row {
    const char* name;
    json state;
    bool gameOff;
    size_t rows;  // the hub's row, then the trick row
  } rows[] = {
      {"three learned", learned3, false, 2},
      {"game switched off", learned3, true, 0},
      {"none learned", {{"tricks", {{{"id", "wave"}, {"learned", false}}}}}, false, 1},
  };
  for (const auto& c : rows) {
    playState(c.state, c.gameOff);
    std::vector<mItem> items = hubMenuItems();
    ASSERT_EQ(items.size(), c.rows) << c.name;
    if (c.rows < 2) continue;
    EXPECT_EQ(items[0].text, "🌟 Pemmi-Hub");
    EXPECT_EQ(items[1].text, "🤸 Trick zeigen  ›");
    EXPECT_EQ(items[1].sub, "3 Tricks gelernt");
    EXPECT_TRUE(items[1].selectable());
    // Enter and Right both open the tricks page.
    for (auto act : {items[1].enter, items[1].right}) {
      menuState.page = "main";
      ASSERT_TRUE(act);
      act();
      EXPECT_EQ(menuState.page, "tricks");
    }
  }
  menuState.page = "main";
}

TEST_F(TrickMenu, PageRowsStartTheirTrick) {
  playState(learned3);
  std::vector<mItem> items = trickMenuItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(items[0].selectable());
  EXPECT_EQ(items[0].text, "🤸 Trick zeigen");
  EXPECT_EQ(items[0].sub, "← zurück");
  // The icon from the trick table; "✨" for a trick the table does not know.
  EXPECT_EQ(items[1].text, "🤾 Salto");
  EXPECT_EQ(items[2].text, "✨ Rad");
  EXPECT_EQ(items[3].text, "🕺 Moonwalk");
  ASSERT_TRUE(items[1].enter);
  items[1].enter();
  EXPECT_TRUE(trickActive());
}

}  // namespace
