// Room tiles, animated details, room pieces and their cell sizes, and a sample room as a picture.
#include "itemart/room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "itemart/catalog_data.h"
#include "itemart/color.h"
#include "itemart/effects.h"
#include "itemart/render.h"
#include "itemart/tpl_room.h"
#include "sheet.h"

using namespace itemart;

namespace {

// Palette entries 0, 1 and 2 of every test piece, so expected colours can name them directly.
constexpr uint32_t A = 0x6A4A8C, B = 0xD0A060, C = 0x40C0E0;

// Builds a room item from a template name, with optional pattern and animation names; the ID is
// derived from the template name.
Item piece(const std::string& tpl, std::string pat = "", std::vector<std::string> anim = {}) {
  Item it;
  it.ID = "room:test_" + tpl;
  it.Slot = "room";
  it.Draw.Tpl = tpl;
  it.Draw.Pat = std::move(pat);
  it.pal = {A, B, C};
  it.Anim.names = std::move(anim);
  return it;
}

using cellSet = std::set<std::pair<int64_t, int64_t>>;
// Collects the coordinates of every pixel of exactly one colour. The set drops order and repeats,
// so tests compare cells regardless of draw order.
cellSet cellsOf(const std::vector<P>& px, uint32_t colour) {
  cellSet s;
  for (const auto& p : px)
    if (p.C == colour) s.insert({p.X, p.Y});
  return s;
}

// Swaps the clock hook for one test.
struct fixedHour {
  // Saves the current hour hook on construction and restores it in the destructor, so a failing
  // ASSERT that leaves the test early still puts the real clock back.
  hourFn before = HourFunc;
  explicit fixedHour(hourFn f) { HourFunc = f; }
  ~fixedHour() { HourFunc = before; }
};

// Parses the catalogue once, on first use, and hands the same database to every later caller.
const DB& catalogue() {
  static const auto r = Parse(CatalogDoc());
  return *r.db;
}

}  // namespace

// Plank flooring turns rows where y mod 4 is 3 into seams. In the rows between, joints repeat
// every 12 columns and shift 7 per board: board 0 at 0 and 12, board 1 at 7, 19 and 31, and board
// 2 at 14 - 12 = 2.
TEST(RoomTile, PatternsAndPlanks) {
  const Item floor = piece("room_flooring");
  const uint32_t seam = Mix(A, 0x000000, 0.2);
  struct {
    const char* tpl;
    const char* pat;
    int64_t x, y;
    uint32_t want;
  } const cases[] = {
      // Planks: a seam row every fourth row, joints that move 7 to the right per board, knots.
      {"room_flooring", "", 0, 0, seam},     {"room_flooring", "", 1, 0, A},
      {"room_flooring", "", 12, 0, seam},    {"room_flooring", "", 4, 1, B},
      {"room_flooring", "", 0, 4, A},        {"room_flooring", "", 7, 4, seam},
      {"room_flooring", "", 19, 6, seam},    {"room_flooring", "", 31, 5, seam},
      {"room_flooring", "", 2, 8, seam},     {"room_flooring", "", 5, 3, seam},
      // Patterned flooring has no planks.
      {"room_flooring", "dots", 0, 0, A},    {"room_flooring", "dots", 2, 2, B},
      {"room_flooring", "dots", 5, 5, B},    {"room_flooring", "dots", 2, 5, A},
      {"room_flooring", "dots", 8, 3, A},    {"room_flooring", "zigzag", 0, 0, A},
      {"room_wallpaper", "stars", 0, 0, C},  {"room_wallpaper", "stars", 16, 0, B},
      {"room_wallpaper", "stars", 1, 0, A},  {"room_wallpaper", "checker", 0, 0, B},
      {"room_wallpaper", "checker", 4, 0, A}, {"room_wallpaper", "checker", 4, 4, B},
      {"room_wallpaper", "stripes", 1, 9, B}, {"room_wallpaper", "stripes", 2, 9, A},
      {"room_wallpaper", "stripes", 7, 0, B}, {"room_wallpaper", "hstripes", 9, 1, B},
      {"room_wallpaper", "hstripes", 0, 2, A}, {"room_wallpaper", "gradient", 5, 0, A},
      {"room_wallpaper", "gradient", 5, 31, B}, {"room_wallpaper", "gradient", 5, 32, A},
      {"room_wallpaper", "", 0, 0, A},       {"room_wallpaper", "", 4, 1, A},
  };
  // In the patterned cases, checker squares are four cells wide, the gradient starts again at row
  // 32, stripes change by column and hstripes by row.
  for (const auto& c : cases)
    EXPECT_EQ(RoomTile(piece(c.tpl, c.pat), c.x, c.y), c.want) << c.tpl << " " << c.pat << " " << c.x << "," << c.y;
  // Every column of row 3 is seam, whether or not a joint falls there.
  for (int64_t x = 0; x < 40; ++x) EXPECT_EQ(RoomTile(floor, x, 3), seam) << x;
  // Negative coordinates are accepted and give the same colour as the origin.
  EXPECT_EQ(RoomTile(floor, -5, -9), RoomTile(floor, 0, 0));
}

TEST(RoomDetails, FirstSetByTemplate) {
  // Screen noise stays on the screen in the lightened accent colour and changes three times a second.
  for (auto [tpl, x0, y0, x1, y1] : {std::tuple{"room_tv", 1, 3, 9, 6}, std::tuple{"room_arcade", 2, 4, 5, 5},
                                     std::tuple{"room_gamepc", 1, 1, 8, 3}}) {
    Item it = piece(tpl);
    // 0.34 s is past the first third of a second, so b comes from the next noise frame.
    auto a = roomExtras(it, {}, 0), b = roomExtras(it, {}, 0.34);
    EXPECT_NE(a, b) << tpl;
    for (const auto& px : {a, b})
      for (const auto& p : px) {
        EXPECT_TRUE(p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1) << tpl << " " << p.X << "," << p.Y;
        EXPECT_EQ(p.C, Mix(C, 0xFFFFFF, 0.3));
      }
  }
  struct {
    const char* tpl;
    double t;
    cellSet cells;
    uint32_t colour;
  } const cases[] = {
      {"room_clock", 0, {{3, 1}}, 0xE04650},
      {"room_clock", 15, {{5, 3}}, 0xE04650},
      {"room_clock", 30, {{3, 5}}, 0xE04650},
      {"room_neon", 0, {{2, 1}, {3, 1}, {5, 1}, {6, 1}, {7, 1}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {7, 4}}, A},
      {"room_neon", 1.2, {{2, 1}, {3, 1}, {5, 1}, {6, 1}, {7, 1}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {7, 4}},
       Mix(A, 0, 0.5)},
      {"room_candles", 0.2, {{1, 0}, {5, 0}, {9, 0}}, 0xFFF2B0},
      {"room_candles", 0.7, {}, 0xFFF2B0},
      {"room_aquarium", 0, {{2, 2}, {3, 2}}, C},
      {"room_aquarium", 2, {{6, 2}, {7, 2}}, C},
      {"room_lavalamp", 0, {{1, 2}, {1, 3}, {2, 4}, {2, 5}}, C},
  };
  // The clock hand's tip sits two cells from (3, 3) and turns a quarter every 15 seconds: up at 0,
  // right at 15 and down at 30. Neon dims halfway to black at 1.2 s, candle flames show at 0.2 s
  // but not at 0.7 s, and the fish moves from columns 2–3 to 6–7 in two seconds.
  for (const auto& c : cases)
    EXPECT_EQ(cellsOf(roomExtras(piece(c.tpl), {}, c.t), c.colour), c.cells) << c.tpl << " t=" << c.t;
  // Fireplace flames rise 1 to 4 pixels from row 6 in every column 4 to 9.
  auto fire = roomExtras(piece("room_fireplace"), {}, 0.3);
  for (int64_t x = 4; x <= 9; ++x) EXPECT_TRUE(cellsOf(fire, 0xE04650).count({x, 6})) << x;
  for (const auto& p : fire) EXPECT_TRUE(p.Y >= 3 && p.Y <= 6);
  const std::vector<P> given{{1, 2, 3}};
  // Templates without details return the given pixels unchanged.
  EXPECT_EQ(roomExtras(piece("room_chair"), given, 1), given);
}

// Sand moves from the top bulb (rows 1–2) to the bottom one (rows 6–7). At t = 6 the cells match
// those at t = 0, so the cycle repeats every six seconds.
TEST(RoomDetails, HourglassRunsOutOverSixSeconds) {
  Item it = piece("room_hourglass");
  struct {
    double t;
    cellSet sand;
  } const cases[] = {
      {0, {{2, 1}, {3, 1}, {4, 1}, {3, 2}, {3, 5}}},
      {2.5, {{3, 2}, {2, 7}, {3, 7}, {4, 7}}},  // 6t = 15 is odd: no falling grain
      {5, {{2, 6}, {3, 6}, {4, 6}, {2, 7}, {3, 7}, {4, 7}, {3, 5}}},
      {6, {{2, 1}, {3, 1}, {4, 1}, {3, 2}, {3, 5}}},
  };
  // (3, 5) holds a falling grain at both t = 0 and t = 5.
  for (const auto& c : cases) EXPECT_EQ(cellsOf(roomExtras2(it, {}, c.t), C), c.sand) << "t=" << c.t;
}

// The hour, not the animation time, picks the sky. Noon shows the sun on the right and 22:00 the
// moon on the left, while 6.5 blends the day and night skies and then adds a dawn tint.
TEST(RoomDetails, SkyWindowFollowsTheClock) {
  Item it = piece("room_window_sky");
  const cellSet sun{{10, 2}, {11, 2}, {10, 3}}, moon{{3, 2}, {4, 2}, {3, 3}};
  struct {
    double hour;
    bool night;
    uint32_t topLeft;  // pane pixel (1, 1)
  } const cases[] = {
      {12, false, Mix(0x7FC8FF, 0xD8F0FF, 1.0 / 7)},
      {22, true, Mix(0x101A40, 0x2A3060, 1.0 / 7)},
      {6.5, false,
       Mix(Mix(Mix(0x7FC8FF, 0xD8F0FF, 1.0 / 7), Mix(0x101A40, 0x2A3060, 1.0 / 7), 0.25),
           Mix(0xFF8A50, 0xFFD080, 1.0 / 7), 0.7)},
  };
  // The lambda can read a static local without capturing it, so it stays captureless while the
  // loop changes the hour it returns.
  static double hour;
  fixedHour hook([](double) { return hour; });
  for (const auto& c : cases) {
    hour = c.hour;
    auto px = roomExtras2(it, {}, 0);
    ASSERT_GE(px.size(), 84u);
    // px[0] is compared as pane cell (1, 1), so the pane's pixels come first in the output.
    EXPECT_EQ(px[0].C, c.topLeft) << c.hour;
    EXPECT_EQ(cellsOf(px, 0xFFF27A), c.night ? cellSet{} : sun) << c.hour;
    EXPECT_EQ(cellsOf(px, 0xFFF6C0), c.night ? moon : cellSet{}) << c.hour;
    // The bars keep the frame colour.
    for (const auto& p : px) {
      // Column 7 and row 4 are the window bars, and the frame colour A must survive the sky fill
      // there.
      if (p.X == 7 || p.Y == 4) {
        EXPECT_EQ(p.C, A) << p.X << "," << p.Y;
      }
    }
    auto stars = cellsOf(px, 0xFFFFFF);
    // Night allows up to four white star cells; day allows none.
    EXPECT_LE(stars.size(), c.night ? 4u : 0u);
  }
  // Hours outside the day from a faulty hook still draw a whole pane.
  for (double h : {-1.0, 25.0, 1e300, std::nan("")}) {
    hour = h;
    auto px = roomExtras2(it, {}, 3);
    EXPECT_GE(px.size(), 84u) << h;
  }
  // Rain and snow never fall on the bars.
  for (const char* pat : {"rain", "snow"}) {
    Item w = piece("room_window_sky", pat);
    hour = 12;
    // Steps of 0.1 s cover six seconds of falling weather at noon.
    for (double t = 0; t < 6; t += 0.1) {
      auto px = roomExtras2(w, {}, t);
      for (size_t i = 88; i < px.size(); ++i) EXPECT_TRUE(px[i].X != 7 && px[i].Y != 4) << pat << " t=" << t;
    }
  }
}

// Pixels in the lightened accent colour are the bob. Sampling 100 times over five seconds collects
// every column it reaches.
TEST(RoomDetails, SecondSetStaysInPlace) {
  // The grand clock's bob swings over three columns only.
  std::set<int64_t> bobX;
  Item clock = piece("room_grandclock");
  for (double t = 0; t < 5; t += 0.05)
    for (const auto& p : roomExtras2(clock, {}, t))
      if (p.C == Mix(C, 0xFFFFFF, 0.3)) bobX.insert(p.X);
  EXPECT_EQ(bobX, (std::set<int64_t>{2, 3, 4}));
  // Every animated piece adds or recolours something at some time, and unknown names change nothing.
  const std::vector<std::string> all = {
      "room_bathtub",  "room_campfire",   "room_cauldron",  "room_coffeemachine", "room_computer",
      "room_crystalball", "room_discoball", "room_fishbowl", "room_fountain",      "room_grandclock",
      "room_hologram", "room_hourglass",  "room_jackolantern", "room_jukebox",    "room_popcorn",
      "room_servers",  "room_shroomlamp", "room_snowglobe", "room_spacewindow",   "room_speaker",
      "room_stove",    "room_teleporter", "room_turntable", "room_tvretro",       "room_volcano",
      "room_watercooler", "room_window_sky", "room_xmastree"};
  // Each listed template is drawn plainly, then passed through roomExtras2 at four times; at least
  // one result must differ from the plain pixels.
  for (const auto& name : all) {
    Item it = piece(name);
    const auto& rows = roomTpls().at(name).rows;
    std::vector<P> base;
    it.spriteRows(base, rows, 0, 0, 0);
    bool changed = false;
    // The || stops calling roomExtras2 once a change has been found.
    for (double t : {0.0, 0.3, 1.1, 2.6}) changed = changed || roomExtras2(it, base, t) != base;
    EXPECT_TRUE(changed) << name;
  }
  const std::vector<P> given{{0, 1, 0x2A2230}, {1, 1, C}};
  // Names must match in full: a bare prefix, an empty name and a longer name that starts with a
  // known one all leave the input untouched.
  for (const char* name : {"room_chair", "room_unknownpiece", "room_", "", "room_hourglasses"})
    EXPECT_EQ(roomExtras2(piece(name), given, 1.5), given) << name;
  // Recolouring acts on any pixel of the colour, an accessory's included.
  auto lit = roomExtras2(piece("room_jackolantern"), {{40, 40, 0x2A2230}}, 0.5);
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_TRUE(lit[0].C == 0xFF8A3C || lit[0].C == 0xFAC83C || lit[0].C == 0xFFF2B0);
}

// At t = 0.3 the bob lifts the whole piece one row. Because the sizes match and every index moves
// up by one, the star accessory and the screen details move with it.
TEST(RoomAnim, OrderAndSmallPieces) {
  // A bobbing piece carries its accessory and details up with it.
  Item tv = piece("room_tv");
  tv.Draw.Acc = "star";
  Item bobTv = tv;
  bobTv.Anim.names = {"bob"};
  const double up = 0.3;
  auto still = RenderRoom(&tv, 4, up).px, lifted = RenderRoom(&bobTv, 4, up).px;
  ASSERT_EQ(still.size(), lifted.size());
  for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(lifted[i].Y, still[i].Y - 1);

  // Rainbow recolours every pixel that has colour A, details too.
  auto rb = roomAnim(piece("room_stool", "", {"rainbow"}), {{2, 3, A}, {0, -1, A}, {1, 1, B}}, 0);
  EXPECT_EQ(rb[0].C, HSV(100, 0.6, 0.95));
  EXPECT_EQ(rb[1].C, HSV(-20, 0.6, 0.95));
  EXPECT_EQ(rb[2].C, B);

  // Glow puts its outline first, behind the piece.
  auto gl = roomAnim(piece("room_stool", "", {"glow"}), {{0, 0, B}}, 0);
  ASSERT_EQ(gl.size(), 5u);
  EXPECT_EQ(gl.back(), (P{0, 0, B}));

  // Pieces too small for the box to shrink still get their surround effects and keep their pixels.
  for (size_t n : {1u, 3u, 4u, 5u, 9u}) {
    std::vector<P> px;
    for (size_t i = 0; i < n; ++i) px.push_back({int64_t(i), int64_t(i % 2), B});
    for (const char* fx : {"orbit", "snow", "portal", "hologram", "pulse_ring"}) {
      auto out = roomAnim(piece("room_stool", "", {fx}), px, 1.3);
      EXPECT_FALSE(out.empty()) << fx << " " << n;
    }
  }
  // Empty input with three effects combined must still stay under a thousand pixels.
  EXPECT_TRUE(roomAnim(piece("room_stool", "", {"orbit", "sparkle", "glow"}), {}, 2).size() < 1000);
}

// Every case fits cells = ceil(size / 8) with a minimum of one. The bed's 18 × 8 gives 3 × 1, the
// clock's 7 × 7 gives 1 × 1, and an unknown template's 0 × 0 still takes 1 × 1.
TEST(RoomPieces, SizesAndCells) {
  struct {
    const char* tpl;
    int64_t w, h, cw, ch;
  } const cases[] = {
      {"room_bed", 18, 8, 3, 1},        {"room_wardrobe", 10, 14, 2, 2},  {"room_clock", 7, 7, 1, 1},
      {"room_xmastree", 13, 14, 2, 2},  {"room_rug", 16, 5, 2, 1},        {"room_wallpaper", 16, 16, 2, 2},
      {"room_flooring", 16, 8, 2, 1},   {"room_plant_palm", 10, 16, 2, 2}, {"room_nothing", 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    Item it = piece(c.tpl);
    roomPiece r = RenderRoom(&it, 4, 0);
    EXPECT_EQ(r.w, c.w) << c.tpl;
    EXPECT_EQ(r.h, c.h) << c.tpl;
    EXPECT_EQ(RoomCells(&it), (cellsWH{c.cw, c.ch})) << c.tpl;
  }
  // A null item draws nothing, has no size and still takes one cell.
  roomPiece none = RenderRoom(nullptr, 4, 0);
  EXPECT_TRUE(none.px.empty() && none.w == 0 && none.h == 0);
  EXPECT_EQ(RoomCells(nullptr), (cellsWH{1, 1}));
  Item unknown = piece("room_nothing");
  EXPECT_TRUE(RenderRoom(&unknown, 4, 0).px.empty());
}

// Tile pieces are sampled as a plain block, 16 wide and either 16 or 8 tall, and they ignore bob,
// glow and sparkle.
TEST(RoomPieces, TilesSampleWithoutAnimation) {
  for (auto [tpl, h] : {std::pair{"room_wallpaper", 16}, std::pair{"room_flooring", 8}}) {
    Item plain = piece(tpl, "dots"), busy = piece(tpl, "dots", {"bob", "glow", "sparkle"});
    auto r = RenderRoom(&busy, 4, 0.3);
    ASSERT_EQ(r.px.size(), size_t(16 * h)) << tpl;
    EXPECT_EQ(r.px, RenderRoom(&plain, 4, 0.3).px);
    // Each sampled pixel equals the tile colour at its own coordinates, so the block starts at (0,
    // 0).
    for (const auto& p : r.px) EXPECT_EQ(p.C, RoomTile(plain, p.X, p.Y));
  }
}

TEST(RoomPieces, OwnRowsTemplatesAndAccessory) {
  // Own rows win over a known template and get neither accessory nor details.
  Item own = piece("room_tv");
  own.Draw.Px = {"AB", "BAAB", "A"};
  own.Draw.Acc = "star";
  // Own rows set the size from the longest row and the row count, 4 × 3 here.
  roomPiece r = RenderRoom(&own, 1, 0);
  EXPECT_EQ(r.w, 4);
  EXPECT_EQ(r.h, 3);
  // The rows hold 2 + 4 + 1 = 7 letters, so the star accessory and the TV details add no pixels.
  EXPECT_EQ(r.px.size(), 7u);
  EXPECT_EQ(RoomCells(&own), (cellsWH{1, 1}));

  // A template piece: rows, then the accessory at its anchor, then its details.
  Item tv = piece("room_tv");
  tv.Draw.Acc = "pixel";
  auto px = RenderRoom(&tv, 4, 0).px;
  std::vector<P> rows;
  tv.spriteRows(rows, roomTpls().at("room_tv").rows, 0, 0, 0);
  ASSERT_GT(px.size(), rows.size());
  // The template rows come first and unchanged; the accessory and the details follow them.
  EXPECT_TRUE(std::equal(rows.begin(), rows.end(), px.begin()));
  // The first pixel after the rows is the "pixel" accessory at the TV's anchor, (5, 5).
  EXPECT_EQ(px[rows.size()].X, 5);
  EXPECT_EQ(px[rows.size()].Y, 5);
  // A plant takes its stage; others ignore it.
  Item rose = piece("room_plant_rose");
  // Stages 1 and 4 draw the rose differently, while the TV looks the same at both.
  EXPECT_NE(RenderRoom(&rose, 1, 0).px, RenderRoom(&rose, 4, 0).px);
  EXPECT_EQ(RenderRoom(&tv, 1, 0).px, RenderRoom(&tv, 4, 0).px);
}

// Every catalogue room item draws something, has a positive width, and gives the same pixels twice
// for the same stage and time.
TEST(RoomPieces, EveryCatalogueRoomItemRendersAndRepeats) {
  for (const Item* it : catalogue().BySlot("room")) {
    roomPiece a = RenderRoom(it, 4, 1.7);
    EXPECT_FALSE(a.px.empty()) << it->ID;
    EXPECT_GT(a.w, 0) << it->ID;
    EXPECT_EQ(a.px, RenderRoom(it, 4, 1.7).px) << it->ID;
  }
}

// A furnished room: wallpaper, flooring, a dozen pieces and two plants, as the room page lays it out.
TEST(RoomPieces, SampleRoomMatchesReference) {
  const DB& db = catalogue();
  // Finds the first catalogue room item with the given template. A miss is recorded with
  // ADD_FAILURE, which lets the test go on, and the caller then skips that piece.
  auto byTpl = [&](const std::string& tpl) -> const Item* {
    for (const Item* it : db.BySlot("room"))
      if (it->Draw.Tpl == tpl) return it;
    ADD_FAILURE() << "no catalogue item with " << tpl;
    return nullptr;
  };
  const Item* wall = db.Item("room:royal_wallpaper");
  const Item* floor = db.Item("room:lime_floor");
  ASSERT_TRUE(wall && floor);
  std::vector<P> room;
  // The wall fills rows 0–23 and the floor rows 24–39, both 64 columns wide. The floor is sampled
  // from its own row 0, not from room row 24.
  for (int64_t y = 0; y < 24; ++y)
    for (int64_t x = 0; x < 64; ++x) room.push_back({x, y, RoomTile(*wall, x, y)});
  for (int64_t y = 0; y < 16; ++y)
    for (int64_t x = 0; x < 64; ++x) room.push_back({x, 24 + y, RoomTile(*floor, x, y)});
  struct placed {
    const char* tpl;
    int64_t x, y;  // wall pieces: top; others: bottom
    // Pieces draw at stage 4 unless one is given; the cactus is placed at stage 2.
    int stage = 4;
  };
  const placed wallPieces[] = {{"room_window_sky", 2, 2}, {"room_clock", 20, 3}, {"room_poster", 32, 2},
                               {"room_discoball", 46, 1}};
  const placed floorPieces[] = {{"room_rug", 22, 39},        {"room_bookshelf", 0, 36},  {"room_sofa", 22, 34},
                                {"room_tv", 40, 36},          {"room_lavalamp", 12, 36}, {"room_aquarium", 52, 36},
                                {"room_fireplace", 38, 26},   {"room_trophy", 56, 26},   {"room_plant_tulip", 16, 37, 4},
                                {"room_plant_cactus", 27, 26, 2}};
  for (const auto& p : wallPieces) {
    const Item* it = byTpl(p.tpl);
    if (!it) continue;
    // Wall pieces hang from their top-left corner at (x, y).
    for (auto px : RenderRoom(it, p.stage, 0).px) room.push_back({px.X + p.x, px.Y + p.y, px.C});
  }
  for (const auto& p : floorPieces) {
    const Item* it = byTpl(p.tpl);
    if (!it) continue;
    roomPiece r = RenderRoom(it, p.stage, 0);
    // Floor pieces stand on their bottom row: y - h + 1 is their top row, so their last row lands
    // on y. The rug is 5 tall and placed at y = 39, so it covers rows 35–39, the room's last rows.
    for (auto px : r.px) room.push_back({px.X + p.x, px.Y + p.y - r.h + 1, px.C});
  }
  // Compares the composed picture with the stored "room_sample" golden image.
  EXPECT_TRUE(sheet::matchesGolden("room_sample", {{"sample room", room}}));
}
