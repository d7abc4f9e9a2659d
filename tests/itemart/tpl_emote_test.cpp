// The emote pictures: their sizes and letters, the rows that must stay as they are, their contact
// sheet, and how the catalogue's emotes read on their bubbles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string_view>

#include "itemart/catalog_data.h"
#include "itemart/color.h"
#include "itemart/db.h"
#include "itemart/fx.h"
#include "itemart/tpl_emote.h"
#include "sheet.h"

using namespace itemart;

namespace {

using rows = std::vector<std::string>;

}  // namespace

// The pictures themselves are on the contact sheet below.
TEST(EmoteTable, EveryPictureFitsItsBubbleWithLettersThatHaveAColour) {
  ASSERT_FALSE(emoteTpls().empty());
  for (const auto& [name, r] : emoteTpls()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(name.starts_with("emote_"));
    ASSERT_FALSE(r.empty());
    // Equal rows: the bubble centres on the row length and reads every row that far.
    for (const auto& row : r) {
      ASSERT_EQ(row.size(), r[0].size()) << row;
      for (char ch : row) EXPECT_NE(std::string_view(".ABCDcKW").find(ch), std::string_view::npos) << row;
    }
    // The bubble's 7 x 7 inside.
    EXPECT_TRUE(r.size() >= 4 && r.size() <= 7 && r[0].size() >= 5 && r[0].size() <= 7)
        << r.size() << "x" << r[0].size();
  }
}

TEST(EmoteTable, GivenPicturesKeepTheirRows) {
  EXPECT_EQ(emoteTpls().at("emote_heart"), (rows{".AA.AA.", "AcAAAAA", "AAAAAAA", ".AAAAA.", "..AAA..", "...A..."}));
  EXPECT_EQ(emoteTpls().at("emote_zzz"),
            (rows{"AAAA...", "..A....", ".A.....", "AAAA...", "....BBB", ".....B.", "....BBB"}));
}

TEST(EmoteTable, UnknownNamesAreNotFound) {
  for (const char* name : {"", "emote_", "emote_Heart", "emote_heart ", "body_cat", "nope"})
    EXPECT_EQ(emoteTpls().find(name), emoteTpls().end()) << name;
}

TEST(EmoteSheet, MatchesReference) {
  Item defaults;  // no palette: the default slots
  std::vector<sheet::Tile> tiles;
  for (const auto& [name, r] : emoteTpls()) tiles.push_back(sheet::fromRows(name, r, defaults));
  EXPECT_TRUE(sheet::matchesGolden("emotes", tiles));
}

// A picture reads on its bubble when its outline stands out: at least half of the picture's edge
// cells (those beside the bubble) differ from the bubble's fill by 40 in luminance.
TEST(EmoteItems, EveryPictureStandsOutFromItsBubble) {
  auto parsed = Parse(CatalogDoc());
  ASSERT_TRUE(parsed.db) << parsed.err;
  std::vector<std::string> faint;
  for (const Item* e : parsed.db->BySlot("emote")) {
    Item still = *e;
    still.Anim.names.clear();  // no bob, no effects: the bubble first, then the picture
    auto px = RenderEmote(still, 0, 0, 0.5);
    const size_t bubbleCells = 80;
    ASSERT_GT(px.size(), bubbleCells) << e->ID << " draws no picture";
    uint32_t fill = 0;
    for (size_t i = 0; i < bubbleCells; ++i)
      if (px[i].X == 4 && px[i].Y == 4) fill = px[i].C;
    std::set<std::pair<int64_t, int64_t>> cells;
    for (size_t i = bubbleCells; i < px.size(); ++i) cells.insert({px[i].X, px[i].Y});
    int edge = 0, clear = 0;
    for (size_t i = bubbleCells; i < px.size(); ++i) {
      const P& p = px[i];
      bool beside = !cells.count({p.X + 1, p.Y}) || !cells.count({p.X - 1, p.Y}) || !cells.count({p.X, p.Y + 1}) ||
                    !cells.count({p.X, p.Y - 1});
      if (!beside) continue;
      ++edge;
      if (std::fabs(lum(p.C) - lum(fill)) >= 40) ++clear;
    }
    if (2 * clear < edge) faint.push_back(e->ID + " (" + std::to_string(clear) + " of " + std::to_string(edge) + ")");
  }
  EXPECT_EQ(faint, std::vector<std::string>{});
}
