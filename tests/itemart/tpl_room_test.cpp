// Room templates: every piece has its size, place and anchor, only letters with a colour, and the
// cells that the room's animations draw over or recolour.
#include "itemart/tpl_room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "art_check.h"
#include "itemart/color.h"
#include "sheet.h"

using namespace itemart;

namespace {

struct want {
  const char* name;
  const char* place;
  int rows, cols, accX, accY;
};

const want roomTable_[] = {
    {"room_chair", "floor", 9, 8, -1, 0},         {"room_table", "floor", 6, 12, -1, 0},
    {"room_sofa", "floor", 8, 16, -1, 0},         {"room_bed", "floor", 8, 18, 11, 4},
    {"room_bookshelf", "floor", 11, 10, -1, 0},   {"room_floorlamp", "floor", 12, 6, -1, 0},
    {"room_desk", "floor", 10, 14, -1, 0},        {"room_armchair", "floor", 7, 10, -1, 0},
    {"room_wardrobe", "floor", 14, 10, -1, 0},    {"room_tv", "floor", 9, 12, 5, 5},
    {"room_aquarium", "floor", 8, 12, -1, 0},     {"room_fireplace", "floor", 9, 14, -1, 0},
    {"room_beanbag", "floor", 6, 10, 5, 3},       {"room_trophy", "floor", 7, 7, 3, 2},
    {"room_arcade", "floor", 13, 8, -1, 0},       {"room_globe", "floor", 8, 7, -1, 0},
    {"room_telescope", "floor", 10, 10, -1, 0},   {"room_lavalamp", "floor", 9, 4, -1, 0},
    {"room_piano", "floor", 8, 14, -1, 0},        {"room_fridge", "floor", 10, 8, 2, 6},
    {"room_stool", "floor", 5, 6, -1, 0},         {"room_cushion", "floor", 4, 8, 4, 2},
    {"room_radio", "floor", 7, 8, -1, 0},         {"room_petbed", "floor", 4, 12, 6, 2},
    {"room_candles", "floor", 5, 11, -1, 0},      {"room_gamepc", "floor", 8, 12, -1, 0},
    {"room_jukebox", "floor", 11, 10, -1, 0},     {"room_fishbowl", "floor", 7, 8, -1, 0},
    {"room_grandclock", "floor", 13, 7, -1, 0},   {"room_tvretro", "floor", 9, 9, -1, 0},
    {"room_computer", "floor", 11, 12, -1, 0},    {"room_watercooler", "floor", 10, 6, -1, 0},
    {"room_coffeemachine", "floor", 8, 7, -1, 0}, {"room_officechair", "floor", 9, 8, -1, 0},
    {"room_filecabinet", "floor", 8, 7, -1, 0},   {"room_printer", "floor", 7, 10, -1, 0},
    {"room_stove", "floor", 10, 9, -1, 0},        {"room_snowglobe", "floor", 8, 8, -1, 0},
    {"room_xmastree", "floor", 14, 13, -1, 0},    {"room_jackolantern", "floor", 9, 10, -1, 0},
    {"room_easterbasket", "floor", 7, 12, -1, 0}, {"room_rocketmodel", "floor", 10, 7, -1, 0},
    {"room_robottoy", "floor", 10, 7, -1, 0},     {"room_dinoskeleton", "floor", 9, 14, -1, 0},
    {"room_crystals", "floor", 7, 10, -1, 0},     {"room_volcano", "floor", 9, 10, -1, 0},
    {"room_totem", "floor", 13, 6, -1, 0},        {"room_column", "floor", 11, 7, -1, 0},
    {"room_sarcophagus", "floor", 10, 10, -1, 0}, {"room_torii", "floor", 10, 14, -1, 0},
    {"room_runestone", "floor", 9, 8, -1, 0},     {"room_chest", "floor", 7, 11, -1, 0},
    {"room_tent", "floor", 8, 14, -1, 0},         {"room_campfire", "floor", 8, 10, -1, 0},
    {"room_snowman", "floor", 11, 9, -1, 0},      {"room_drumkit", "floor", 8, 12, -1, 0},
    {"room_speaker", "floor", 10, 6, -1, 0},      {"room_turntable", "floor", 7, 11, -1, 0},
    {"room_mic", "floor", 11, 5, -1, 0},          {"room_punchbag", "floor", 11, 5, -1, 0},
    {"room_easel", "floor", 10, 9, -1, 0},        {"room_rocker", "floor", 10, 9, -1, 0},
    {"room_cauldron", "floor", 8, 10, -1, 0},     {"room_crystalball", "floor", 7, 8, -1, 0},
    {"room_hourglass", "floor", 9, 7, -1, 0},     {"room_fountain", "floor", 8, 11, -1, 0},
    {"room_servers", "floor", 13, 8, -1, 0},      {"room_teleporter", "floor", 7, 13, -1, 0},
    {"room_popcorn", "floor", 9, 8, -1, 0},       {"room_bathtub", "floor", 8, 14, -1, 0},
    {"room_vase", "floor", 8, 7, -1, 0},          {"room_shroomlamp", "floor", 8, 8, -1, 0},
    {"room_igloo", "floor", 7, 14, -1, 0},        {"room_bookstack", "floor", 7, 9, -1, 0},
    {"room_hologram", "floor", 9, 11, -1, 0},     {"room_poster", "wall", 9, 8, 4, 4},
    {"room_window", "wall", 10, 12, -1, 0},       {"room_clock", "wall", 7, 7, -1, 0},
    {"room_wallshelf", "wall", 5, 12, -1, 0},     {"room_neon", "wall", 6, 10, 5, 3},
    {"room_pennant", "wall", 6, 12, 3, 2},        {"room_mirror", "wall", 8, 8, -1, 0},
    {"room_discoball", "wall", 9, 9, -1, 0},      {"room_window_sky", "wall", 10, 14, -1, 0},
    {"room_whiteboard", "wall", 8, 14, -1, 0},    {"room_paperlantern", "wall", 8, 5, -1, 0},
    {"room_shipwheel", "wall", 9, 9, -1, 0},      {"room_hoop", "wall", 9, 10, -1, 0},
    {"room_dartboard", "wall", 9, 9, -1, 0},      {"room_spacewindow", "wall", 9, 13, -1, 0},
    {"room_surfboard", "wall", 11, 6, -1, 0},     {"room_rug", "rug", 5, 16, 8, 2},
    {"room_roundrug", "rug", 5, 16, -1, 0},       {"room_wallpaper", "wallpaper", 0, 0, -1, 0},
    {"room_flooring", "flooring", 0, 0, -1, 0},
};

const std::string roomLetters = ".ABCDEabcdFGKLMNPQRSTUWXYZ";

char cellAt(const roomTpl& t, int x, int y) {
  if (y < 0 || y >= int(t.rows.size()) || x < 0 || x >= int(t.rows[y].size())) return '\0';
  return t.rows[y][x];
}

// Cells x0..x1, y0..y1 (inclusive) must all hold one of the letters; "" means any drawn letter.
struct cells {
  const char* name;
  int x0, y0, x1, y1;
  const char* letters;
  const char* what;
};

// What the animated details draw on or recolour, and what must lie under it.
const cells animated[] = {
    {"room_tv", 1, 3, 9, 6, "Q", "screen under the noise"},
    {"room_arcade", 2, 4, 5, 5, "Q", "screen under the noise"},
    {"room_gamepc", 1, 1, 8, 3, "Q", "screen under the noise"},
    {"room_neon", 2, 1, 7, 1, "", "board behind the upper tube"},
    {"room_neon", 2, 4, 7, 4, "", "board behind the lower tube"},
    {"room_aquarium", 1, 2, 10, 2, "S", "water the first fish swims in"},
    {"room_aquarium", 3, 4, 10, 4, "S", "water the second fish swims in"},
    {"room_aquarium", 3, 1, 10, 1, "S", "water the bubble rises in"},
    {"room_lavalamp", 1, 2, 2, 6, "B", "glass the blobs sink through"},
    {"room_fireplace", 4, 3, 9, 6, "K", "firebox behind the flames"},
    {"room_candles", 1, 1, 1, 1, "", "candle under the first flame"},
    {"room_candles", 5, 1, 5, 1, "", "candle under the second flame"},
    {"room_candles", 9, 1, 9, 1, "", "candle under the third flame"},
    {"room_bathtub", 2, 3, 10, 3, "SW", "water the bubbles leave"},
    {"room_campfire", 2, 6, 7, 6, "MN", "logs under the flames"},
    {"room_cauldron", 0, 1, 9, 1, ".C", "the brew row holds only brew"},
    {"room_cauldron", 1, 1, 8, 1, "C", "brew"},
    {"room_coffeemachine", 3, 3, 3, 3, "G", "spout above the drop"},
    {"room_coffeemachine", 3, 4, 3, 4, "K", "dark recess the drop falls through"},
    {"room_computer", 3, 1, 8, 3, "K", "screen under the text and cursor"},
    {"room_discoball", 2, 3, 6, 7, "GWS", "mirror facets"},
    {"room_fishbowl", 0, 2, 6, 2, "", "bowl the fish swims in"},
    {"room_fishbowl", 3, 1, 7, 1, "", "bowl the bubble rises in"},
    {"room_fountain", 2, 5, 8, 5, "S", "basin water that ripples"},
    {"room_fountain", 5, 3, 5, 4, "A", "spout the drops leave"},
    {"room_grandclock", 2, 6, 4, 9, "K", "case behind the pendulum"},
    {"room_grandclock", 2, 1, 4, 3, "W", "dial under the hand"},
    {"room_hologram", 4, 6, 6, 6, "T", "projector under the face"},
    {"room_hourglass", 2, 1, 4, 1, ".", "upper bulb holds the sand"},
    {"room_hourglass", 3, 2, 3, 2, ".", "upper bulb holds the sand"},
    {"room_hourglass", 3, 5, 3, 5, ".", "neck the grain falls through"},
    {"room_hourglass", 2, 6, 4, 7, ".", "lower bulb holds the sand"},
    {"room_jackolantern", 3, 3, 3, 3, "K", "a cut-out that glows"},
    {"room_jukebox", 1, 1, 8, 1, "C", "top of the light arch"},
    {"room_jukebox", 1, 2, 2, 4, "C", "left of the light arch"},
    {"room_jukebox", 7, 2, 8, 4, "C", "right of the light arch"},
    {"room_popcorn", 2, 4, 6, 4, "", "bucket the kernels hop from"},
    {"room_servers", 1, 1, 6, 2, "Q", "panel under the lights"},
    {"room_servers", 1, 4, 6, 5, "Q", "panel under the lights"},
    {"room_servers", 1, 7, 6, 8, "Q", "panel under the lights"},
    {"room_servers", 1, 10, 6, 10, "Q", "panel under the lights"},
    {"room_shroomlamp", 2, 0, 5, 2, "", "the cap that glows"},
    {"room_snowglobe", 1, 0, 6, 4, "", "globe the flakes fall in"},
    {"room_spacewindow", 2, 2, 10, 6, "QC", "space the stars drift through"},
    {"room_speaker", 1, 5, 4, 7, "", "cone that pulses"},
    {"room_stove", 2, 4, 6, 6, "K", "firebox behind the flames"},
    {"room_stove", 3, 1, 4, 1, "G", "pot under the steam"},
    {"room_teleporter", 3, 4, 9, 4, "C", "pad under the beam"},
    {"room_tvretro", 1, 3, 5, 6, "Q", "screen under the static"},
    {"room_volcano", 4, 0, 5, 0, "C", "lava in the crater"},
    {"room_watercooler", 2, 0, 2, 3, "S", "water the bubbles rise in"},
    {"room_watercooler", 4, 0, 4, 3, "S", "water the bubbles rise in"},
    {"room_window_sky", 0, 0, 13, 0, "", "frame above the pane"},
    {"room_window_sky", 0, 8, 13, 8, "", "frame below the pane"},
    {"room_window_sky", 0, 1, 0, 7, "", "frame left of the pane"},
    {"room_window_sky", 13, 1, 13, 7, "", "frame right of the pane"},
    {"room_window_sky", 7, 1, 7, 7, "A", "the upright bar"},
    {"room_window_sky", 1, 4, 12, 4, "A", "the cross bar"},
    {"room_xmastree", 6, 1, 6, 1, "A", "tree top under the star"},
};

}  // namespace

TEST(RoomTemplates, TableHoldsExactlyTheListedNames) {
  std::set<std::string> listed, held;
  for (const auto& w : roomTable_) listed.insert(w.name);
  for (const auto& [name, t] : roomTpls()) held.insert(name);
  EXPECT_EQ(held, listed);
}

TEST(RoomTemplates, SizePlaceAndAnchorAsListed) {
  for (const auto& w : roomTable_) {
    SCOPED_TRACE(w.name);
    auto f = roomTpls().find(w.name);
    ASSERT_NE(f, roomTpls().end());
    const roomTpl& t = f->second;
    EXPECT_EQ(t.place, w.place);
    ASSERT_EQ(int(t.rows.size()), w.rows);
    for (const auto& r : t.rows) EXPECT_EQ(int(r.size()), w.cols) << r;
    EXPECT_EQ(t.accX, w.accX);
    EXPECT_EQ(t.accY, w.accY);
    if (w.accX >= 0) {
      EXPECT_LT(w.accX, w.cols);
      EXPECT_LT(w.accY, w.rows);
    }
    // Every piece fits the room's grid: two cells high, three across at most.
    EXPECT_LE(w.rows, 14);
    EXPECT_LE(w.cols, 18);
  }
}

TEST(RoomTemplates, OnlyLettersWithAColourAndNoStrayPixels) {
  for (const auto& [name, t] : roomTpls()) {
    SCOPED_TRACE(name);
    bool any = false;
    for (const auto& r : t.rows) {
      EXPECT_EQ(r.find_first_not_of(roomLetters), std::string::npos) << r;
      any = any || r.find_first_not_of('.') != std::string::npos;
    }
    // Tile patterns have no rows; every piece draws something.
    EXPECT_EQ(any, t.place != "wallpaper" && t.place != "flooring");
    EXPECT_EQ(artcheck::strayCells(t.rows), std::vector<std::string>{});
  }
}

TEST(RoomTemplates, GivenPiecesAreKeptAsTheyAre) {
  EXPECT_EQ(roomTpls().at("room_tv").rows,
            (std::vector<std::string>{"...K....K...", "....K..K....", "AAAAAAAAAAAA", "AQQQQQQQQQBA",
                                      "AQQQQQQQQQAA", "AQQQQQQQQQBA", "AQQQQQQQQQAA", "AAAAAAAAAAAA",
                                      "..a......a.."}));
  EXPECT_EQ(roomTpls().at("room_rug").rows,
            (std::vector<std::string>{".AAAAAAAAAAAAAA.", "ABBBBBBBBBBBBBBA", "ABAAAAAAAAAAAABA",
                                      "ABBBBBBBBBBBBBBA", ".AAAAAAAAAAAAAA."}));
}

TEST(RoomTemplates, UnknownNamesAreNotFound) {
  for (const char* name : {"", "room_", "room_tv ", "ROOM_TV", "room_nothing", "hat_tophat", "tv"})
    EXPECT_FALSE(roomTpls().contains(name)) << name;
}

TEST(RoomTemplates, AnimatedDetailsHaveTheirCells) {
  for (const auto& c : animated) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.what);
    const roomTpl& t = roomTpls().at(c.name);
    std::string allowed = c.letters;
    for (int y = c.y0; y <= c.y1; y++)
      for (int x = c.x0; x <= c.x1; x++) {
        char ch = cellAt(t, x, y);
        ASSERT_NE(ch, '\0') << x << "," << y << " lies outside the piece";
        if (allowed.empty())
          EXPECT_NE(ch, '.') << x << "," << y;
        else
          EXPECT_NE(allowed.find(ch), std::string::npos) << x << "," << y << " is " << ch;
      }
  }
}

TEST(RoomTemplates, CirclingDetailsStayOnTheirDial) {
  // Every cell a hand or glint passes over during one turn.
  const struct {
    const char* name;
    double cx, cy, rx, ry;
    const char* letters;
  } rings[] = {
      {"room_clock", 3, 3, 2, 2, "W"},          // the minute hand's tip
      {"room_grandclock", 3, 2, 1, 1, "W"},     // the hand's tip
      {"room_crystalball", 4, 2, 2, 1.2, "C"},  // the two glints
      {"room_turntable", 3, 2, 2, 1.4, "KR"},   // the point on the record
  };
  for (const auto& r : rings) {
    SCOPED_TRACE(r.name);
    const roomTpl& t = roomTpls().at(r.name);
    for (int i = 0; i < 720; i++) {
      double w = 2 * std::numbers::pi * i / 720;
      int x = int(std::floor(r.cx + r.rx * std::sin(w) + 0.5));
      int y = int(std::floor(r.cy - r.ry * std::cos(w) + 0.5));
      char ch = cellAt(t, x, y);
      EXPECT_NE(std::string(r.letters).find(ch == '\0' ? '?' : ch), std::string::npos)
          << x << "," << y << " is " << ch;
    }
  }
}

TEST(RoomTemplates, TreeHasBulbsThatLightUp) {
  // A cell of the tree's colour whose hash picks it becomes a bulb.
  const roomTpl& t = roomTpls().at("room_xmastree");
  int bulbs = 0;
  for (int y = 0; y < int(t.rows.size()); y++)
    for (int x = 0; x < int(t.rows[y].size()); x++)
      if (t.rows[y][x] == 'A' && hash32(uint32_t(13 * x + 7 * y)) % 5 == 0) bulbs++;
  EXPECT_GE(bulbs, 4);
}

TEST(RoomSheet, MatchesReference) {
  std::vector<sheet::Tile> tiles;
  Item none;
  for (const auto& [name, t] : roomTpls())
    if (!t.rows.empty()) tiles.push_back(sheet::fromRows(name, t.rows, none));
  EXPECT_TRUE(sheet::matchesGolden("room", tiles));
}
