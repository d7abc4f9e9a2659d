// Room templates: every piece can be placed (a known place, a size that fits, its anchor on the
// drawing), uses only letters with a colour, and has the cells that the room's animations draw
// over or recolour.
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

// What each piece looks like shows on the contact sheet below; here, what every entry must hold
// for the room to place it.
TEST(RoomTemplates, EveryPieceIsPlaceable) {
  const std::set<std::string> places = {"floor", "wall", "rug", "wallpaper", "flooring"};
  for (const auto& [name, t] : roomTpls()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(name.starts_with("room_"));
    EXPECT_TRUE(places.count(t.place)) << t.place;
    // Tile patterns have no rows; every piece has.
    EXPECT_EQ(t.rows.empty(), t.place == "wallpaper" || t.place == "flooring");
    if (t.rows.empty()) {
      EXPECT_LT(t.accX, 0) << "an anchor on nothing";
      continue;
    }
    for (const auto& r : t.rows) EXPECT_EQ(r.size(), t.rows[0].size()) << r;
    // Every piece fits the room's grid: two cells high, three across at most.
    EXPECT_LE(t.rows.size(), 14u);
    EXPECT_LE(t.rows[0].size(), 18u);
    // An icon centred on the anchor (three cells square) must sit on the drawing.
    if (t.accX >= 0) {
      EXPECT_LT(t.accX, int(t.rows[0].size()));
      EXPECT_LT(t.accY, int(t.rows.size()));
      EXPECT_TRUE(artcheck::touchesDrawing(t.rows, t.accX, t.accY)) << "anchor " << t.accX << "," << t.accY;
    }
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
