// The built-in body and emote tables: their shape rules, the rows that must stay as they are, and
// their contact sheets.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>

#include "itemart/bodies.h"
#include "itemart/tpl_more.h"
#include "sheet.h"

using namespace itemart;

namespace {

using rows = std::vector<std::string>;

// Together with moreKeys, this must name exactly the keys bodyTpls holds. Its order is the order
// of the first 26 tiles on the bodies sheet, so reordering it changes the reference picture.
const char* const baseKeys[] = {"classic", "pemmi",   "cat",     "bunny",     "bear",  "frog",     "ghost",
                                "robot",   "slime",   "owl",     "penguin",   "fox",   "dino",     "alien",
                                "octopus", "chick",   "pig",     "mushroom",  "phoenix", "griffin", "polarbear",
                                "mech",    "emperor", "arcticfox", "snowowl", "yeti"};
// The other 38 body keys, placed on the sheet after the base list; a new body needs its key here
// or HoldsBothListsAndNothingElse fails.
const char* const moreKeys[] = {"dog",     "hamster", "mouse",    "raccoon",   "koala",       "axolotl", "hedgehog",
                                "turtle",  "snail",   "bee",      "ladybug",   "crab",        "whale",   "shark",
                                "jellyfish", "narwhal", "cloud",  "star",      "moon",        "sun",     "cactus",
                                "pumpkin", "snowman", "cupcake",  "golem",     "crystal",     "unicorn", "kitsune",
                                "wyvern",  "trex",    "triceratops", "mammoth", "bat",        "wisp",    "lion",
                                "reindeer", "sheep",  "panda"};

// Body letters in the default body colours.
std::optional<uint32_t> bodyColor(unsigned char ch) {
  // Every letter EveryBodyFitsTheSpriteAndTheFace accepts, apart from '.', has a case here. '.'
  // and any other byte give nothing, so those cells stay undrawn and show the checker. A new body
  // letter needs a case here or it vanishes from the sheet.
  switch (ch) {
    case '#': return 0x3FC1BF;
    case 'D': return 0x248280;
    case 'w': return 0xBEF0EE;
    case 'p': return 0xF696A0;
    case 'k': return 0x123234;
    case 'o': return 0xFAFAFA;
    case 'r': return 0xE6505A;
    case 'y': return 0xFACD46;
    default: return std::nullopt;
  }
}

// The eyes and mouth painted over every body.
const int faceCells[][2] = {{4, 4}, {5, 4}, {4, 5}, {5, 5}, {9, 4}, {10, 4}, {9, 5}, {10, 5}, {6, 7}, {7, 8}, {8, 7}};

// Body pixels come first and the face cells after, so render paints the face over the body. Every
// face cell lies inside the 15 x 12 body grid, so the face doesn't change the tile's box.
sheet::Tile bodyTile(const std::string& key, const rows& r) {
  auto t = sheet::fromRows(key, r, [](unsigned char ch, int, int, int) { return bodyColor(ch); });
  for (const auto& f : faceCells) t.px.push_back({f[0], f[1], 0x123234});
  return t;
}

// True if any row holds ch; an empty table gives false.
bool uses(const rows& r, char ch) {
  for (const auto& s : r)
    if (s.find(ch) != std::string::npos) return true;
  return false;
}

}  // namespace

// Compared as sets, so order doesn't matter here, and a key listed twice in the arrays would not
// be caught.
TEST(BodyTable, HoldsBothListsAndNothingElse) {
  std::set<std::string> want(std::begin(baseKeys), std::end(baseKeys));
  want.insert(std::begin(moreKeys), std::end(moreKeys));
  std::set<std::string> got;
  for (const auto& [key, r] : bodyTpls()) got.insert(key);
  EXPECT_EQ(got, want);
}

TEST(BodyTable, EveryBodyFitsTheSpriteAndTheFace) {
  for (const auto& [key, r] : bodyTpls()) {
    SCOPED_TRACE(key);
    // ASSERT rather than EXPECT, because the later checks index rows 6 to 8 and columns up to 14,
    // which need these sizes. A failure ends the whole test, not just this body.
    ASSERT_EQ(r.size(), 12u);
    for (const auto& row : r) {
      ASSERT_EQ(row.size(), 15u) << row;
      // Any other byte, including a space, fails, because bodyColor would leave it undrawn.
      for (char ch : row) EXPECT_NE(std::string_view(".#Dwpkory").find(ch), std::string_view::npos) << row;
    }
    // Cheeks on both sides of row 6.
    EXPECT_NE(r[6].substr(0, 7).find('p'), std::string::npos) << r[6];
    // Column 7, the middle of 15, belongs to neither half, so a single cheek there can't satisfy
    // both checks.
    EXPECT_NE(r[6].substr(8).find('p'), std::string::npos) << r[6];
    // Eyes and mouth land on the body, not on the background.
    for (const auto& f : faceCells) EXPECT_NE(r[size_t(f[1])][size_t(f[0])], '.') << f[0] << "," << f[1];
  }
}

// Each listed letter may appear only in the bodies named for it, and letters not listed here are
// unrestricted. A name in a set that no body has simply never matches.
TEST(BodyTable, FixedColoursOnlyWhereTheyBelong) {
  const struct {
    char letter;
    std::set<std::string> keys;
  } allowed[] = {
      {'o', {"griffin", "emperor", "arcticfox", "yeti", "narwhal", "unicorn", "trex", "triceratops", "mammoth", "bat"}},
      {'r', {"phoenix", "snowman", "cupcake", "unicorn", "reindeer"}},
      {'y', {"phoenix", "griffin", "mech", "emperor", "snowowl", "sun", "cactus", "snowman", "cupcake", "unicorn"}},
      {'k', {"griffin", "polarbear", "mech", "arcticfox", "snowowl", "koala", "snail", "bee", "ladybug", "snowman",
             "wyvern"}},
  };
  // Letters are the outer loop, so one body fails once for each letter it misuses.
  for (const auto& a : allowed)
    for (const auto& [key, r] : bodyTpls())
      if (uses(r, a.letter)) EXPECT_TRUE(a.keys.count(key)) << key << " uses '" << a.letter << "'";
}

// Whole rows are compared exactly, including the '.' background, so any edit to these three bodies
// fails here as well as changing the sheet.
TEST(BodyTable, FixedBodiesKeepTheirRows) {
  const struct {
    const char* key;
    rows want;
  } cases[] = {
      {"pemmi",
       {"#####....####..", "######...#####.", "#w#####..######", "###############", "###############",
        "###############", "#pp#########pp#", "###############", "###############", ".#############.",
        ".###.......###.", ".DDD.......DDD."}},
      {"classic",
       {"....#######....", "..##w########..", ".#ww##########.", "###############", "###############",
        "###############", "#pp#########pp#", "###############", ".#############.", "..###########..",
        "..##.......##..", "..DD.......DD.."}},
      // The ghost's fringe in place of feet.
      {"ghost",
       {"....#######....", "..###########..", ".#############.", "###############", "###############",
        "###############", "#pp#########pp#", "###############", "###############", "###############",
        "###############", "#.##.##.##.##.#"}},
  };
  for (const auto& c : cases) EXPECT_EQ(bodyTpls().at(c.key), c.want) << c.key;
}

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
  // The table must hold exactly these names; an extra or missing emote fails before the
  // per-picture checks.
  std::set<std::string> want, got;
  for (const auto& s : sizes) want.insert(s.name);
  for (const auto& [name, r] : emoteTpls()) got.insert(name);
  EXPECT_EQ(got, want);

  // Each entry gives h rows by w columns. An ASSERT failure inside this loop ends the whole test,
  // so later emotes go unchecked until it is fixed.
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.name);
    // find, then ASSERT against end, so a missing name stops the test before it->second is read.
    auto it = emoteTpls().find(s.name);
    ASSERT_NE(it, emoteTpls().end());
    const rows& r = it->second;
    ASSERT_EQ(r.size(), s.h);
    // Equal rows: the bubble centres on the row length and reads every row that far.
    for (const auto& row : r) {
      ASSERT_EQ(row.size(), s.w) << row;
      // Any byte outside this set, including a space, fails the picture.
      for (char ch : row) EXPECT_NE(std::string_view(".ABCDcKW").find(ch), std::string_view::npos) << row;
    }
    // The bubble's 7 x 7 inside.
    EXPECT_TRUE(s.h >= 4 && s.h <= 7 && s.w >= 5 && s.w <= 7);
  }
}

// Pinned exactly, so editing either picture fails here and also changes the emote sheet.
TEST(EmoteTable, GivenPicturesKeepTheirRows) {
  EXPECT_EQ(emoteTpls().at("emote_heart"), (rows{".AA.AA.", "AcAAAAA", "AAAAAAA", ".AAAAA.", "..AAA..", "...A..."}));
  EXPECT_EQ(emoteTpls().at("emote_zzz"),
            (rows{"AAAA...", "..A....", ".A.....", "AAAA...", "....BBB", ".....B.", "....BBB"}));
}

// Lookups are exact: an empty name, a bare prefix, the wrong case, a trailing space or a foreign
// prefix all miss.
TEST(Tables, UnknownNamesAreNotFound) {
  for (const char* name : {"", "emote_", "emote_Heart", "emote_heart ", "body_cat", "nope"})
    EXPECT_EQ(emoteTpls().find(name), emoteTpls().end()) << name;
  for (const char* key : {"", "Cat", "cat ", "body_cat", "dragon"})
    EXPECT_EQ(bodyTpls().find(key), bodyTpls().end()) << key;
}

TEST(BodySheet, MatchesReference) {
  std::vector<sheet::Tile> tiles;
  // Base list first, in its order, then the later species: the order a reviewer knows them by.
  for (const char* k : baseKeys) tiles.push_back(bodyTile(k, bodyTpls().at(k)));
  for (const char* k : moreKeys) tiles.push_back(bodyTile(k, bodyTpls().at(k)));
  // 64 tiles; if no label is wider than 120 pixels, each cell is 144 x 148 at the default scale 8,
  // giving 9 columns and 8 lines.
  EXPECT_TRUE(sheet::matchesGolden("bodies", tiles));
}

TEST(EmoteSheet, MatchesReference) {
  Item defaults;  // no palette: the default slots
  std::vector<sheet::Tile> tiles;
  // Tiles follow the iteration order of emoteTpls, and each label is the emote's full name, so
  // adding an emote adds a tile and requires the reference to be rewritten.
  for (const auto& [name, r] : emoteTpls()) tiles.push_back(sheet::fromRows(name, r, defaults));
  EXPECT_TRUE(sheet::matchesGolden("emotes", tiles));
}
