// The Mascot, Changelog and Achievements pages and their helpers.
#include <gtest/gtest.h>

#include "base/config.h"
#include "play/achieve.h"
#include "hub/frame.h"
#include "hub/wire.h"
#include "support/widgetkit.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "win/mailbox.h"
#include "web/changelog.h"

using namespace setkit;

namespace {

TEST(Changelog, VersionsAndTheirItemsInTextOrder) {
  // The "# Changelog" heading and the item before any "## " heading are dropped. Items nested
  // under an item join the same version and are trimmed. CRLF endings and the plain "Text" line
  // are ignored.
  auto got = parseChangelog("# Changelog\n- vor allem\n\n## v0.2.0\r\n- A\n  - B  \n\n## v0.1.0\n- C\nText\n");
  std::vector<clEntry> want = {{"v0.2.0", {"A", "B"}}, {"v0.1.0", {"C"}}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(parseChangelog("").empty());
}

// Each row gives the option index shown for the setting and the index reached by stepping › and ‹.
// Off shows as 0, and both directions wrap around.
TEST(MascotPage, WalkStepping) {
  struct {
    bool walks;
    int64_t minutes;
    int shown, next, prev;
  } cases[] = {
      {false, 30, 0, 1, 4},  // off: "Aus"; › 15 minutes, ‹ 2 hours
      {true, 45, 0, 1, 4},   // no option matches: "Aus"
      {true, 120, 4, 0, 3},  // › on the last turns the walks off
      {true, 30, 2, 3, 1},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(walkOptionShown(k.walks, k.minutes), k.shown) << k.minutes;
    EXPECT_EQ(walkOptionStep(k.walks, k.minutes, 1), k.next) << k.minutes;
    EXPECT_EQ(walkOptionStep(k.walks, k.minutes, -1), k.prev) << k.minutes;
  }
}

// The pages run in index mode: the titles they show, without a window.
std::vector<std::string> titles(pageFn page, const Config& c) {
  // Index mode makes the page add its titles to index instead of depending on a window, and
  // prepare gets no window handle.
  panelCtx ctx;
  prepare(ctx, nullptr);
  std::vector<searchEntry> index;
  ctx.indexMode = true;
  ctx.index = &index;
  testsupport::Canvas bm{200, 200};
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = bm.dc;
  p.w = 600;
  p.y = -200000;
  placedKeys placed;
  page(p, placed, c);
  p.endCard();
  std::vector<std::string> out;
  for (const auto& e : index) out.push_back(e.label);
  return out;
}

// With no achievement the page shows the summary and "Noch offen". With all of them it shows the
// summary and "Geschafft", never an empty group.
TEST(AchievementsPage, GroupsShowOnlyWhenTheyHaveMembers) {
  Config none = defaultConfig();
  none.achievements = "";
  auto t = titles(secAchievements, none);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], "0 von " + std::to_string(achTable.size()) + " Erfolgen geschafft");
  EXPECT_EQ(t[1], "Noch offen");
  Config all = none;
  // The ids are joined with commas, with no comma before the first one.
  for (const auto& a : achTable) all.achievements += (all.achievements.empty() ? "" : ",") + a.id;
  t = titles(secAchievements, all);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1], "Geschafft");
}

TEST(MascotPage, RowsAndResetLook) {
  auto t = titles(secMascot, defaultConfig());
  EXPECT_EQ(t, (std::vector<std::string>{"Aussehen", "Kleiderschrank", "Name & Spaziergang", "Name",
                                        "Spaziergang, wenn Claude fertig ist"}));
  updateCfg([](Config* c) {
    c->pixelBodyOn = true;
    c->pixelBody = std::vector<std::string>{"abc"};
    c->headItem = "crown";
  });
  // resetLook turns the drawn body off, takes off the head item and sets the fur to brelvo, but
  // keeps the drawn rows.
  resetLook();
  Config c = getCfg();
  EXPECT_FALSE(c.pixelBodyOn);
  EXPECT_EQ(c.pixelBody->size(), 1u);  // the drawing stays stored
  EXPECT_EQ(c.headItem, "none");
  EXPECT_EQ(c.fur, "brelvo");
}

// The first card's button leads into the hub's wardrobe.
TEST(MascotPage, WardrobeButtonOpensTheHubsWardrobe) {
  PageRig rig("mascot");
  ASSERT_EQ(rig.regions("Kleiderschrank").size(), 1u);
  rig.png("settings_mascot.png");
  static HWND stand = CreateWindowExW(0, L"STATIC", L"settings", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
  ASSERT_NE(stand, nullptr);
  settingsHwnd = stand;  // the settings window, without building one
  wireWindowHooks();  // the row opens the hub as in the program
  int syncs = 0;
  setHubSync([&] { syncs++; });
  // Starting on "today" makes the later move to "wardrobe" observable.
  hubGo("today");
  rig.click("Kleiderschrank");
  EXPECT_EQ(settingsCtx().section, "world");
  EXPECT_EQ(hubPage(), "wardrobe");
  EXPECT_EQ(syncs, 1);
  // The hub page, the sync hook and the window handle are restored so later tests start clean.
  hubGo("today");
  setHubSync({});
  settingsHwnd = nullptr;
}

}  // namespace
