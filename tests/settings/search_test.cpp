// Search over fixture pages: the index, ranking, the cap, the jump, a page that fails meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>

#include "base/config.h"
#include "base/i18n.h"
#include "support/widgetkit.h"
#include "settings/settings.h"
#include "support/cfgscope.h"

namespace {

// "Farbe" as a label, inside a label, only in a description, and twice in one section.
void colourPage(pagePainter& p, placedKeys&, const Config&) {
  p.card("🎨", "Karte", "");
  p.row("Nebenbei", "Ändert die Farbe des Rands", 60);
  p.row("Akzentfarbe", "", 60);
  p.row("Farbe", "", 60);
  p.row("Farbe", "Ein zweites Mal", 60);
  p.hit(RECT{0, 0, 10, 10}, nullptr);
}

void manyRows(pagePainter& p, placedKeys&, const Config&) {
  p.card("", "Viele", "");
  for (int i = 0; i < 100; i++) p.row("Zeile " + std::to_string(i), "", 60);
}

void failing(pagePainter& p, placedKeys&, const Config&) {
  p.hit(RECT{0, 0, 10, 10}, nullptr);
  p.row("Vorher", "", 60);
  throw std::runtime_error("kaputt");
}

class Search : public ::testing::Test {
 protected:
  std::map<std::string, pageFn> saved;
  testsupport::Canvas bm{940, 660};

  void SetUp() override {
    dpiScale = 1.0;
    makeSettingsFonts();
    saved = sectionPages();
    settingsCtx().section = "general";
    settingsCtx().query.clear();
    settingsCtx().searchIndex.reset();
    settingsCtx().scroll = 0;
  }
  void TearDown() override {
    sectionPages() = saved;
    settingsCtx().query.clear();
    settingsCtx().searchIndex.reset();
    uiEnglish = false;
  }
  void query(const std::string& q) {
    settingsCtx().query = q;
    settingsCtx().searchIndex.reset();
    paintSettingsTo(bm.dc, 940, 660);
  }
};

TEST_F(Search, RanksLabelStartThenLabelThenDescription) {
  sectionPages()["look"] = colourPage;
  query("farbe");
  std::vector<std::string> look;
  for (const auto& e : searchMatches())
    if (e.sec == "look") look.push_back(e.label);
  // "Farbe" once (one per section and label), then the label that holds it, then the
  // section row and the row that only mention it in their descriptions, in page order.
  EXPECT_EQ(look, (std::vector<std::string>{"Farbe", "Akzentfarbe", "Aussehen", "Nebenbei"}));
  auto counts = searchCounts();
  EXPECT_EQ(counts["look"], 4);
  EXPECT_EQ(counts["projects"], 1);  // "Spitznamen, Farben, Ausblenden"
  EXPECT_EQ(counts.count("team"), 0u);
}

TEST_F(Search, EveryWordMustOccurSomewhere) {
  sectionPages()["look"] = colourPage;
  query("nebenbei  rands");
  auto m = searchMatches();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].label, "Nebenbei");
  EXPECT_EQ(m[0].card, "Karte");
  query("gibtesnicht");
  EXPECT_TRUE(searchMatches().empty());
}

TEST_F(Search, AtMostEightyMatches) {
  sectionPages()["look"] = manyRows;
  query("zeile");
  EXPECT_EQ(searchMatches().size(), 80u);
  int sum = 0;
  for (const auto& [k, n] : searchCounts()) sum += n;
  EXPECT_EQ(sum, 80);
}

TEST_F(Search, EnglishTextsAreFoundInEnglish) {
  uiEnglish = true;
  testsupport::cfgScope english([](Config& c) { c.language = "en"; });
  query("keyboard");
  auto m = searchMatches();
  ASSERT_FALSE(m.empty());
  // The Keys page's card title starts with the word, so it leads the section's own entry.
  EXPECT_EQ(m[0].sec, "keys");
  EXPECT_EQ(m[0].label, "Keyboard shortcuts");
  EXPECT_NE(std::find_if(m.begin(), m.end(), [](const searchEntry& e) { return e.label == "Keys"; }), m.end());
}

TEST_F(Search, AJumpOpensTheSectionWithItsRow96BelowTheTop) {
  sectionPages()["look"] = manyRows;
  query("zeile 50");
  auto m = searchMatches();
  ASSERT_EQ(m.size(), 1u);
  jumpTo(m[0].sec, m[0].label);
  EXPECT_EQ(settingsCtx().query, "");
  EXPECT_EQ(settingsCtx().section, "look");
  paintSettingsTo(bm.dc, 940, 660);
  // header 64, a card head of 16 + 22 + 8, 50 rows of 56
  EXPECT_EQ(settingsCtx().scroll, 22 + 64 + 46 + 50 * 56 - 96);
  EXPECT_FALSE(settingsCtx().jumpPending);
}

TEST_F(Search, APageThatFailsWhileIndexingLeavesNoMarks) {
  sectionPages()["look"] = failing;
  auto& c = settingsCtx();
  c.hitRegions.assign(3, hitRegion{});
  settingsCtx().query = "vorher";
  EXPECT_THROW(buildSearchIndex(bm.dc, 256, 654), std::runtime_error);
  EXPECT_FALSE(c.indexMode);
  EXPECT_EQ(c.index, nullptr);
  EXPECT_EQ(c.hitRegions.size(), 3u);
  ASSERT_TRUE(settingsCtx().searchIndex.has_value());  // what was collected so far stays
  auto m = searchMatches();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].sec, "look");
}

}  // namespace
