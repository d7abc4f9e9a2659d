// The built-in body table: its shape rules, the rows that must stay as they are, and its contact
// sheet.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>

#include "itemart/bodies.h"
#include "sheet.h"

using namespace itemart;

namespace {

using rows = std::vector<std::string>;

// These 26 keys and the 38 in moreKeys make the 64 bodies of the table. The two lists also fix the
// order of the contact sheet.
const char* const baseKeys[] = {"classic", "pemmi",   "cat",     "bunny",     "bear",  "frog",     "ghost",
                                "robot",   "slime",   "owl",     "penguin",   "fox",   "dino",     "alien",
                                "octopus", "chick",   "pig",     "mushroom",  "phoenix", "griffin", "polarbear",
                                "mech",    "emperor", "arcticfox", "snowowl", "yeti"};
const char* const moreKeys[] = {"dog",     "hamster", "mouse",    "raccoon",   "koala",       "axolotl", "hedgehog",
                                "turtle",  "snail",   "bee",      "ladybug",   "crab",        "whale",   "shark",
                                "jellyfish", "narwhal", "cloud",  "star",      "moon",        "sun",     "cactus",
                                "pumpkin", "snowman", "cupcake",  "golem",     "crystal",     "unicorn", "kitsune",
                                "wyvern",  "trex",    "triceratops", "mammoth", "bat",        "wisp",    "lion",
                                "reindeer", "sheep",  "panda"};

// Body letters in the default body colours.
std::optional<uint32_t> bodyColor(unsigned char ch) {
  // Each of the eight body letters maps to its default colour. Any other letter, '.' included,
  // gets no colour.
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

// The tile is built from the body rows first. The face cells are then appended after the body
// pixels, all in one colour, so they sit on top of the body on the sheet.
sheet::Tile bodyTile(const std::string& key, const rows& r) {
  auto t = sheet::fromRows(key, r, [](unsigned char ch, int, int, int) { return bodyColor(ch); });
  for (const auto& f : faceCells) t.px.push_back({f[0], f[1], 0x123234});
  return t;
}

// True as soon as any row contains ch. An empty row list gives false.
bool uses(const rows& r, char ch) {
  for (const auto& s : r)
    if (s.find(ch) != std::string::npos) return true;
  return false;
}

}  // namespace

// Comparing sets checks that each listed key is present and that the table has no key outside the
// two lists.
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
    // An ASSERT ends this body's checks at a wrong size, so the row and face indexing below never
    // reads past the rows.
    ASSERT_EQ(r.size(), 12u);
    for (const auto& row : r) {
      ASSERT_EQ(row.size(), 15u) << row;
      // Only '.' and the eight letters that bodyColor knows may appear.
      for (char ch : row) EXPECT_NE(std::string_view(".#Dwpkory").find(ch), std::string_view::npos) << row;
    }
    // Cheeks on both sides of row 6.
    EXPECT_NE(r[6].substr(0, 7).find('p'), std::string::npos) << r[6];
    // Column 7 is left out of both halves (columns 0 to 6 and 8 to 14), so one cheek in the middle
    // cannot count for both sides.
    EXPECT_NE(r[6].substr(8).find('p'), std::string::npos) << r[6];
    // Eyes and mouth land on the body, not on the background.
    for (const auto& f : faceCells) EXPECT_NE(r[size_t(f[1])][size_t(f[0])], '.') << f[0] << "," << f[1];
  }
}

// Only o, r, y and k are limited; '#', 'D', 'w' and 'p' may appear in any body. The check runs one
// way only: a listed body need not use its letter.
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
  for (const auto& a : allowed)
    for (const auto& [key, r] : bodyTpls())
      if (uses(r, a.letter)) EXPECT_TRUE(a.keys.count(key)) << key << " uses '" << a.letter << "'";
}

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
  // at throws if a key is gone, which fails the test. EXPECT_EQ compares every row exactly.
  for (const auto& c : cases) EXPECT_EQ(bodyTpls().at(c.key), c.want) << c.key;
}

// Lookup is exact. A change of case, a trailing space or the "body_" prefix used in catalogue
// template names all miss, as does a species that has no body rows.
TEST(BodyTable, UnknownKeysAreNotFound) {
  for (const char* key : {"", "Cat", "cat ", "body_cat", "dragon"})
    EXPECT_EQ(bodyTpls().find(key), bodyTpls().end()) << key;
}

// The tiles are compared with the stored reference named "bodies". Any change to rows, colours,
// face cells or the order of the key lists changes the sheet.
TEST(BodySheet, MatchesReference) {
  std::vector<sheet::Tile> tiles;
  // Base list first, in its order, then the later species: the order a reviewer knows them by.
  for (const char* k : baseKeys) tiles.push_back(bodyTile(k, bodyTpls().at(k)));
  for (const char* k : moreKeys) tiles.push_back(bodyTile(k, bodyTpls().at(k)));
  EXPECT_TRUE(sheet::matchesGolden("bodies", tiles));
}
