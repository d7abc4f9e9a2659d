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

TEST(EmoteTable, EveryPictureHasItsSizeAndLetters) {
  const struct {
    const char* name;
    size_t h, w;
  } sizes[] = {
      {"emote_heart", 6, 7},      {"emote_star", 6, 7},       {"emote_laugh", 6, 7},      {"emote_note", 5, 7},
      {"emote_bang", 6, 7},       {"emote_question", 6, 7},   {"emote_zzz", 7, 7},        {"emote_coffee", 6, 7},
      {"emote_coin", 6, 7},       {"emote_thumb", 6, 7},      {"emote_flower", 6, 5},     {"emote_sun", 7, 7},
      {"emote_rain", 5, 7},       {"emote_bolt", 6, 5},       {"emote_crown", 4, 5},      {"emote_pizza", 5, 7},
      {"emote_cookie", 5, 6},     {"emote_ghost", 6, 6},      {"emote_drop", 5, 5},       {"emote_sparkle", 7, 7},
      {"emote_fire", 6, 7},       {"emote_rocket", 6, 7},     {"emote_gg", 4, 7},         {"emote_paw", 5, 5},
      {"emote_snowflake", 5, 5},  {"emote_pumpkin", 6, 5},    {"emote_egg", 6, 5},        {"emote_tree", 7, 7},
      {"emote_gift", 6, 7},       {"emote_candy", 5, 7},      {"emote_icecream", 6, 5},   {"emote_donut", 5, 6},
      {"emote_cake", 6, 7},       {"emote_ball", 5, 6},       {"emote_trophy", 6, 7},     {"emote_moon", 6, 5},
      {"emote_cloud", 4, 7},      {"emote_umbrella", 7, 7},   {"emote_skull", 6, 7},      {"emote_bat", 6, 7},
      {"emote_catface", 6, 7},    {"emote_fish", 5, 7},       {"emote_leaf", 6, 6},       {"emote_diamond", 5, 7},
      {"emote_planet", 5, 7},     {"emote_alien", 7, 7},      {"emote_robot", 6, 7},      {"emote_dino", 6, 7},
      {"emote_sushi", 5, 7},      {"emote_burger", 5, 7},     {"emote_controller", 5, 7}, {"emote_firework", 7, 7},
      {"emote_clover", 7, 7},     {"emote_rainbow", 5, 7},    {"emote_anchor", 7, 5},     {"emote_crystal", 6, 5},
      {"emote_eye", 5, 7},        {"emote_letter", 5, 7},     {"emote_dumbbell", 5, 7},   {"emote_mic", 6, 5},
      {"emote_cool", 7, 7},       {"emote_popper", 6, 7},
  };
  std::set<std::string> want, got;
  for (const auto& s : sizes) want.insert(s.name);
  for (const auto& [name, r] : emoteTpls()) got.insert(name);
  EXPECT_EQ(got, want);

  for (const auto& s : sizes) {
    SCOPED_TRACE(s.name);
    auto it = emoteTpls().find(s.name);
    ASSERT_NE(it, emoteTpls().end());
    const rows& r = it->second;
    ASSERT_EQ(r.size(), s.h);
    // Equal rows: the bubble centres on the row length and reads every row that far.
    for (const auto& row : r) {
      ASSERT_EQ(row.size(), s.w) << row;
      for (char ch : row) EXPECT_NE(std::string_view(".ABCDcKW").find(ch), std::string_view::npos) << row;
    }
    // The bubble's 7 x 7 inside.
    EXPECT_TRUE(s.h >= 4 && s.h <= 7 && s.w >= 5 && s.w <= 7);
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
