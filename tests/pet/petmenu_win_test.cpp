// The pet's menu rows by name, walk and stay state, and the row that puts the news sign away.
#include <gtest/gtest.h>

#include "app/menuwire.h"
#include "base/config.h"
#include "win/tables.h"
#include "mascot/walker.h"
#include "overlay/menu.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "web/news.h"

namespace {

// Each test starts with the menu rows wired, and TearDown undoes what a test left behind (the
// walking activity, a news sign, the changed config), so one test's state never leaks into the
// next.
struct PetMenu : ::testing::Test {
  void SetUp() override { wireMenuRows(); }  // the hub's and the feedback rows as in the program
  // Every call starts over from the default config with pet mode on, so a case never inherits the
  // previous case's name or stay flag; the change may still turn pet mode off.
  void use(const std::function<void(Config&)>& change) {
    Config c = defaultConfig();
    c.petMode = true;
    change(c);
    std::lock_guard lk(cfgMu);
    cfg = c;
  }
  void TearDown() override {
    mascot.activity = mascotActivity::home;
    putSignAway();
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
  }
};

TEST_F(PetMenu, StatusAndStayRows) {
  const struct {
    std::string name;
    bool stay, walking;
    std::string status, stayRow;
    bool accent;
  } cases[] = {
      {"", false, false, "Pemmi 🐾 läuft frei herum", "📍 Hier bleiben", true},
      {"Bolt", true, false, "Bolt 📍 bleibt an seinem Platz", "🏃 Wieder herumlaufen", false},
      {"Bolt", true, true, "Bolt 🚶 ist gerade unterwegs", "🏃 Wieder herumlaufen", false},
  };
  for (const auto& k : cases) {
    use([&](Config& c) {
      c.mascotName = k.name;
      c.petStay = k.stay;
    });
    // The walking activity is what turns the status from staying in place to being on the way,
    // even with stay set.
    mascot.activity = k.walking ? mascotActivity::walking : mascotActivity::home;
    std::vector<mItem> rows = petMenuItems();
    // The bound keeps the fixed indexes below and the three rows counted from the end apart.
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0].text, k.status);
    EXPECT_EQ(rows[0].kind, rowText);
    EXPECT_EQ(rows[1].kind, rowHeader);
    EXPECT_EQ(rows[2].text, k.stayRow);
    // Only the first case, free to roam, expects the accent colour.
    EXPECT_EQ(rows[2].color, k.accent ? colAccent : colOk);
    // The game's row follows the play rows; the feedback row closes the menu.
    EXPECT_EQ(rows[rows.size() - 3].text, "👽 UFO rufen");
    EXPECT_EQ(rows[rows.size() - 2].text, "🌟 Pemmi-Hub");
    EXPECT_EQ(rows.back().text, "💬 Feedback senden");
  }
}

TEST_F(PetMenu, TheNewsSignRowWhileTheNewsIsUp) {
  use([](Config&) {});
  EXPECT_TRUE(newsSignMenuItems().empty());
  // One usable note is enough for the sign, although the other is skipped.
  petQueueNews("v1.2", {"Neu: Hüte für jeden Tag", "… und mehr"});
  ASSERT_TRUE(signActive());
  ASSERT_EQ(newsSignMenuItems().size(), 1u);
  EXPECT_EQ(newsSignMenuItems()[0].text, "📜 Schild weglegen");

  use([](Config& c) { c.petMode = false; });
  EXPECT_TRUE(newsSignMenuItems().empty()) << "pet mode off";
  use([](Config&) {});
  // A sign is still up here, but it is not the news, so the row goes.
  showSign("Etwas anderes", "", std::chrono::seconds(5));
  EXPECT_TRUE(newsSignMenuItems().empty()) << "another sign replaced the news";

  // The sign is put away first, so the next check sees only what the empty notes did.
  putSignAway();
  petQueueNews("v1.3", {"…", "   "});
  EXPECT_FALSE(signActive()) << "notes that come to nothing put up no sign";
}

}  // namespace
