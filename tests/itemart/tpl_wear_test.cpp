// Wearable templates and accessory icons: every entry can be placed (its anchor on
// the drawing, fronts and wings only at the back), uses only letters that have a
// colour, has no row a renderer could overrun, and shows worn on a contact sheet.
#include "art_check.h"
#include "itemart/tpl_wear.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sheet.h"

using namespace itemart;

namespace {

// The four tables by the prefix their keys carry.
const struct {
  const char* prefix;
  const tplTable& (*table)();
} wearTables[] = {{"hat_", hatTpls}, {"neck_", neckTpls}, {"face_", faceTpls}, {"back_", backTpls}};

// Letters a wearable may use: palette A to D, the darker and lighter A, and
// four fixed colours.
const std::string wearLetters = ".ABCDacGKNW";

}  // namespace

// Where each template sits on the body shows on the contact sheets below; here, what every entry
// must hold for the renderer to place it.
TEST(WearTemplates, EveryEntryIsPlaceable) {
  for (const auto& w : wearTables) {
    for (const auto& [key, t] : w.table()) {
      SCOPED_TRACE(key);
      EXPECT_TRUE(key.starts_with(w.prefix)) << "a template of another slot";
      ASSERT_FALSE(t.rows.empty());
      for (const auto& r : t.rows) EXPECT_EQ(r.size(), t.rows[0].size()) << r;
      for (const auto& r : t.front) EXPECT_EQ(r.size(), t.front[0].size()) << r;
      // An icon centred on the anchor (three cells square) must sit on the drawing.
      if (t.accX >= 0) {
        EXPECT_LT(t.accX, int(t.rows[0].size()));
        EXPECT_LT(t.accY, int(t.rows.size()));
        EXPECT_TRUE(artcheck::touchesDrawing(t.rows, t.accX, t.accY)) << "anchor " << t.accX << "," << t.accY;
      }
      // Fronts and wings are drawn by the back layer only; a wing is placed beside the body by rule.
      if (std::string(w.prefix) != "back_") {
        EXPECT_TRUE(t.front.empty());
      }
      EXPECT_EQ(t.mirror, key.starts_with("back_wings_"));
      if (t.mirror) {
        EXPECT_EQ(t.ox, 0);
        EXPECT_EQ(t.oy, 0);
      }
    }
  }
}

TEST(WearTemplates, OnlyLettersWithAColourAndNoStrayPixels) {
  // Freckles are single dots by nature.
  const std::set<std::string> dotted = {"face_freckles"};
  for (const auto& w : wearTables)
    for (const auto& [key, t] : w.table()) {
      SCOPED_TRACE(key);
      bool any = false;
      for (const auto& r : t.rows) {
        EXPECT_EQ(r.find_first_not_of(wearLetters), std::string::npos) << r;
        any = any || r.find_first_not_of('.') != std::string::npos;
      }
      EXPECT_TRUE(any) << "draws nothing";
      for (const auto& r : t.front) EXPECT_EQ(r.find_first_not_of(".b"), std::string::npos) << r;
      if (!dotted.count(key)) {
        EXPECT_EQ(artcheck::strayCells(t.rows), std::vector<std::string>{});
      }
    }
}

TEST(WearTemplates, NecksSitBelowTheMouth) {
  std::vector<std::string> covering;
  for (const auto& [key, t] : neckTpls())
    for (const auto& cell : artcheck::mouthCovered(t.rows, t.ox, t.oy)) covering.push_back(key + " at " + cell);
  EXPECT_EQ(covering, std::vector<std::string>{});
}

TEST(WearTemplates, GivenDrawingsAreKeptAsTheyAre) {
  EXPECT_EQ(hatTpls().at("hat_tophat").rows,
            (std::vector<std::string>{".....AAAAA.....", ".....AcAAA.....", ".....AcAAA.....",
                                      ".....BBBBB.....", "...AAAAAAAAA..."}));
  EXPECT_EQ(backTpls().at("back_wings_feather").rows,
            (std::vector<std::string>{"...AA", "..AcA", ".AAAA", "AAAAB", ".AAAB", "..AAB", "...AB"}));
  const auto& pack = backTpls().at("back_backpack");
  EXPECT_EQ(pack.rows, (std::vector<std::string>{"AA.................AA", "AA.................AA",
                                                 "BB.................BB", "AA.................AA",
                                                 "AA.................AA", "aa.................aa"}));
  EXPECT_EQ(pack.front, (std::vector<std::string>{"......................", "......................",
                                                  "......b.......b.......", "......b.......b.......",
                                                  "......b.......b......."}));
}

TEST(WearTemplates, CodeDrawnBacksAndUnknownKeysAreNotEntries) {
  for (const char* key : {"back_cape", "back_cape_long", "back_cape_split", "back_shell", "back_jetpack"})
    EXPECT_FALSE(backTpls().contains(key)) << key;
  for (const char* key : {"", "hat_", "hat_tophat ", "HAT_TOPHAT", "hat_nothing", "neck_scarf\n"}) {
    EXPECT_FALSE(hatTpls().contains(key)) << key;
    EXPECT_FALSE(neckTpls().contains(key)) << key;
  }
  // A template of one slot is not found under another.
  EXPECT_FALSE(faceTpls().contains("hat_tophat"));
}

TEST(AccessoryIcons, GivenIconsAndTheLogo) {
  const std::pair<const char*, std::vector<std::string>> given[] = {
      {"star", {".Y.", "YWY", ".Y."}},
      {"heart", {"R.R", "RRR", ".R."}},
      {"gem", {".I.", "IVI", ".V."}},
      {"skull", {"WWW", "KWK", ".W."}},
      {"feather", {"..D", ".DD", "D.."}},
      {"flower", {".P.", "PYP", ".P."}},
      {"bolt", {".Y", "YY", "Y."}},
      {"moon", {".YY", "Y..", ".YY"}},
      {"leaf", {".L", "LF"}},
      {"clover", {".L.", "LFL", ".L."}},
      {"flame", {".X.", "XYX", "XRX"}},
      {"snow", {"I.I", ".W.", "I.I"}},
      {"note", {".KK", ".K.", "KK."}},
      {"anchor", {".O.", "OOO", "O.O"}},
      {"coin", {"YOY"}},
      {"bow", {"P.P", "PRP", "P.P"}},
      {"badge", {"YYY", "YRY", "YYY"}},
      {"eye", {"WWW", "WKW", "WWW"}},
      {"cog", {"GHG", "H.H", "GHG"}},
      {"bone", {"W.W", ".W.", "W.W"}},
      {"cherry", {".L.", "R.R"}},
      {"pixel", {"T"}},
      {"cross", {".W.", "WWW", ".W."}},
      {"pumpkin", {".L.", "XXX", "XXX"}},
      {"shell", {"PJP", ".P."}},
      {"sun", {"Y.Y", ".Y.", "Y.Y"}},
      {"drop", {".U.", "UUU", ".U."}},
  };
  std::set<std::string> keys = {"logo"};
  for (const auto& [key, rows] : given) {
    EXPECT_EQ(accTpls().at(key), rows) << key;
    keys.insert(key);
  }
  std::set<std::string> held;
  for (const auto& [key, rows] : accTpls()) held.insert(key);
  EXPECT_EQ(held, keys);

  const auto& logo = accTpls().at("logo");
  ASSERT_EQ(logo.size(), 3u);
  for (const auto& r : logo) {
    EXPECT_EQ(r.size(), 3u);
    EXPECT_EQ(r.find_first_not_of(".W"), std::string::npos) << r;
  }
}

namespace {

// A template as worn: a plain grey body with its face, the template placed the
// way the renderer places it (wings on both sides), in the default palette.
sheet::Tile wornTile(const std::string& key, const spriteTpl& t) {
  static const std::vector<std::string> body = {
      "#####....####..", "######...#####.", "#w#####..######", "###############",
      "###############", "###############", "#pp#########pp#", "###############",
      "###############", ".#############.", ".###.......###.", ".DDD.......DDD.",
  };
  sheet::Tile tile;
  tile.label = key;
  auto behind = [&](std::vector<P>& out) {
    Item none;
    if (t.mirror) {
      auto wing = sheet::fromRows(key, t.rows, none).px;
      for (const auto& p : wing) {
        out.push_back({p.X - 5, p.Y + 2, p.C});
        out.push_back({19 - p.X, p.Y + 2, p.C});
      }
    } else {
      for (auto p : sheet::fromRows(key, t.rows, none).px) out.push_back({p.X + t.ox, p.Y + t.oy, p.C});
    }
  };
  bool back = key.starts_with("back_");
  if (back) behind(tile.px);
  for (int y = 0; y < int(body.size()); y++)
    for (int x = 0; x < int(body[y].size()); x++) {
      char ch = body[y][x];
      if (ch == '.') continue;
      tile.px.push_back({x, y,
                         ch == 'w'   ? 0xF4F0EAu
                         : ch == 'p' ? 0xF0A8B0u
                         : ch == 'D' ? 0x9A928Au
                                     : 0xD6D0C8u});
    }
  const int face[][2] = {{4, 4}, {5, 4},  {4, 5}, {5, 5}, {9, 4}, {10, 4},
                         {9, 5}, {10, 5}, {6, 7}, {7, 8}, {8, 7}};
  for (const auto& f : face) tile.px.push_back({f[0], f[1], 0x2A2230});
  if (!back) behind(tile.px);
  Item none;
  for (auto p : sheet::fromRows(key, t.front, none).px) tile.px.push_back({p.X + t.ox, p.Y + t.oy, p.C});
  return tile;
}

std::vector<sheet::Tile> wornTiles(const tplTable& table) {
  std::vector<sheet::Tile> tiles;
  for (const auto& [key, t] : table) tiles.push_back(wornTile(key, t));
  return tiles;
}

}  // namespace

TEST(WearSheets, MatchReferences) {
  EXPECT_TRUE(sheet::matchesGolden("hats", wornTiles(hatTpls())));
  EXPECT_TRUE(sheet::matchesGolden("necks", wornTiles(neckTpls())));
  EXPECT_TRUE(sheet::matchesGolden("faces", wornTiles(faceTpls())));
  EXPECT_TRUE(sheet::matchesGolden("backs", wornTiles(backTpls())));
  std::vector<sheet::Tile> icons;
  Item none;
  for (const auto& [key, rows] : accTpls()) icons.push_back(sheet::fromRows(key, rows, none));
  EXPECT_TRUE(sheet::matchesGolden("accessories", icons));
}
