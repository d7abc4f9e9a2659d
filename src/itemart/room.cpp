// Room pieces: tiles, template furniture with its animated details, and growing plants.
#include "itemart/room.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <optional>

#include "itemart/color.h"
#include "itemart/effects.h"
#include "itemart/fx.h"
#include "itemart/render.h"
#include "itemart/tpl_room.h"

namespace itemart {

namespace {

constexpr double pi = std::numbers::pi;
constexpr uint32_t white = 0xFFFFFF, black = 0x000000;
// Flame colours from the bottom up.
constexpr uint32_t flame[4] = {0xE04650, 0xFF8A3C, 0xFAC83C, 0xFFF2B0};

// lowbias32 of a sum of signed integers taken modulo 2^32.
uint32_t h32(int64_t v) { return hash32(uint32_t(uint64_t(v))); }
int64_t tr(double v) { return toInt(v); }
// floor(v + 0.5): the nearest cell, halves up.
int64_t rnd(double v) { return iround(v); }

// ---- Growing plants ---------------------------------------------------------------------------

// One pixel row of a plant drawing: canvas row and the row at stages 1 to 4, split by '|'.
struct plantRow {
  // Canvas row that this drawing row lands on. Rows left out of a pose stay empty at every stage.
  int y;
  // Four segments joined by '|'. `drawPlant` picks one segment by stage, and `plantColor` reads
  // each character of it as one pixel.
  const char* stages;
};
using plantPose = std::vector<plantRow>;
struct plantArt {
  // Matched exactly against the item's `Draw.Tpl` by `findPlant`.
  const char* name;
  // One pose for plants that stand still; calm and swaying (the flytrap: open and closed) otherwise.
  std::vector<plantPose> poses;
};

// Built once on first call and kept for the program's run, so `findPlant` can hand out pointers
// into it. Every stage string holds four ten-character segments, one per growth stage, and each
// pose lists its rows from top to bottom within the 10×16 plant canvas.
const std::vector<plantArt>& plantArts() {
  static const std::vector<plantArt> arts = {
    {"room_plant_leafy",
     {      {
          {2, "..........|..........|..........|..GgGG...."},
          {3, "..........|..........|..........|...GggG..."},
          {4, "..........|..........|..GgGG....|..GggG...."},
          {5, "..........|..........|...GggG...|...GggG..."},
          {6, "..........|..........|..GggG....|..GggG...."},
          {7, "..........|...gGGG...|...GggG...|...GggG..."},
          {8, "..........|..GggG....|..GggG....|..GggG...."},
          {9, "...gGG....|...Gg.....|...Gg.....|...Gg....."},
          {10, "...GgG....|....g.....|....g.....|....g....."},
      },
      {
          {2, "..........|..........|..........|..GggGG..."},
          {3, "..........|..........|..........|...G.ggG.."},
          {4, "..........|..........|..GggGG...|..Gg.gG..."},
          {5, "..........|..........|...G.ggG..|...G.ggG.."},
          {6, "..........|..........|..Gg.gG...|..Gg.gG..."},
          {7, "..........|....gGGG..|...G.ggG..|...G.ggG.."},
          {8, "..........|..Ggg.G...|..Ggg.G...|..Ggg.G..."},
          {9, "....gGG...|...Gg.....|...Gg.....|...Gg....."},
          {10, "...GgG....|....g.....|....g.....|....g....."},
      },
     }},
    {"room_plant_cactus",
     {      {
          {1, "..........|..........|..........|....S....."},
          {2, "..........|..........|..........|....BB...."},
          {3, "..........|..........|..........|....Gg...."},
          {4, "..........|..........|..........|....Gg...."},
          {5, "..........|..........|....Gg....|....Gg...."},
          {6, "..........|..........|..G.Gg.g..|..G.Gg.g.."},
          {7, "..........|....Gg....|..G.Gggg..|..G.Gggg.."},
          {8, "..........|....Gg....|..GGGg....|..GGGg...."},
          {9, "....Gg....|....Gg....|....Gg....|....Gg...."},
          {10, "....Gg....|....Gg....|....Gg....|....Gg...."},
      },
     }},
    {"room_plant_flower",
     {      {
          {1, "..........|..........|..........|....B....."},
          {2, "..........|..........|..........|...ByB...."},
          {3, "..........|..........|....B.....|....B....."},
          {4, "..........|..........|....b.....|....g....."},
          {5, "..........|..........|....g.....|....g....."},
          {6, "..........|..........|....g.....|....g....."},
          {7, "..........|....g.....|....g.....|....g....."},
          {8, "..........|....gGG...|....gGG...|....gGG..."},
          {9, "..........|..GGg.....|..GGg.....|..GGg....."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
      {
          {1, "..........|..........|..........|.....B...."},
          {2, "..........|..........|..........|....ByB..."},
          {3, "..........|..........|.....B....|.....B...."},
          {4, "..........|..........|.....b....|.....g...."},
          {5, "..........|..........|.....g....|.....g...."},
          {6, "..........|..........|.....g....|.....g...."},
          {7, "..........|.....g....|.....g....|.....g...."},
          {8, "..........|....gGG...|....gGG...|....gGG..."},
          {9, "..........|..GGg.....|..GGg.....|..GGg....."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
     }},
    {"room_plant_bonsai",
     {      {
          {0, "..........|..........|..........|.GGGGBGGGG"},
          {1, "..........|..........|..........|.GGBG.GG.."},
          {2, "..........|..........|..........|.GGGGGGBGG"},
          {3, "..........|..........|..GGG.GG..|.gggg.gggg"},
          {4, "..........|..........|..GGGGGGG.|.....t...."},
          {5, "..........|..........|..ggg.ggg.|.....t...."},
          {6, "..........|...GGGGG..|.....t....|.....t...."},
          {7, "..........|...gg.gg..|.....t....|.....t...."},
          {8, "..........|.....t....|.....t....|.....t...."},
          {9, "....g.g...|....t.....|....t.....|....t....."},
          {10, "....t.....|....t.....|....t.....|....t....."},
      },
     }},
    {"room_plant_sunflower",
     {      {
          {0, "..........|..........|..........|..BBssB..."},
          {1, "..........|..........|....B.....|..BBsBB..."},
          {2, "..........|..........|....b.....|...BBB...."},
          {3, "..........|..........|....g.....|....g....."},
          {4, "..........|..........|....g.....|....g....."},
          {5, "..........|..........|....g.....|....g....."},
          {6, "..........|....g.....|....g.....|....g....."},
          {7, "..........|....g.....|....g.....|....g....."},
          {8, "..........|....gGG...|....gGG...|....gGG..."},
          {9, "..........|..GGg.....|..GGg.....|..GGg....."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
      {
          {0, "..........|..........|..........|...BBssB.."},
          {1, "..........|..........|.....B....|...BBsBB.."},
          {2, "..........|..........|.....b....|....BBB..."},
          {3, "..........|..........|.....g....|.....g...."},
          {4, "..........|..........|.....g....|.....g...."},
          {5, "..........|..........|.....g....|.....g...."},
          {6, "..........|.....g....|.....g....|.....g...."},
          {7, "..........|.....g....|.....g....|.....g...."},
          {8, "..........|....gGG...|....gGG...|....gGG..."},
          {9, "..........|..GGg.....|..GGg.....|..GGg....."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
     }},
    {"room_plant_monstera",
     {      {
          {2, "..........|..........|..........|.GGgGG...."},
          {3, "..........|..........|..........|.GgGg....."},
          {4, "..........|..........|...gGG....|..G.g....."},
          {5, "..........|..........|....gGGG..|....gGGG.."},
          {6, "..........|..........|....gGgG..|....gGgG.."},
          {7, "..........|...gGG....|....g.G...|....g.G..."},
          {8, "..........|.GGGg.....|.GGGg.....|.GGGg....."},
          {9, "...gGG....|.GgGg.....|.GgGg.....|.GgGg....."},
          {10, "...GgG....|..G.g.....|..G.g.....|..G.g....."},
      },
      {
          {2, "..........|..........|..........|.GGGgGG..."},
          {3, "..........|..........|..........|.GgG.g...."},
          {4, "..........|..........|....gGG...|..G..g...."},
          {5, "..........|..........|.....gGGG.|.....gGGG."},
          {6, "..........|..........|.....gGgG.|.....gGgG."},
          {7, "..........|....gGG...|.....g.G..|.....g.G.."},
          {8, "..........|.GGGg.....|.GGGg.....|.GGGg....."},
          {9, "....gGG...|.GgGg.....|.GgGg.....|.GgGg....."},
          {10, "...GgG....|..G.g.....|..G.g.....|..G.g....."},
      },
     }},
    {"room_plant_tulip",
     {      {
          {1, "..........|..........|..........|...BQB...."},
          {2, "..........|..........|..........|...BBb...."},
          {3, "..........|..........|....B.....|....g....."},
          {4, "..........|..........|....b.....|....g....."},
          {5, "..........|..........|....g.....|....g....."},
          {6, "..........|..........|....g.....|....g....."},
          {7, "..........|....g.....|....g.....|....g....."},
          {8, "..........|....gGG...|....gGG...|....gGG..."},
          {9, "..........|..GGg.....|..GGg.....|..GGg....."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
      {
          {1, "..........|..........|..........|....BQB..."},
          {2, "..........|..........|..........|....BBb..."},
          {3, "..........|..........|.....B....|.....g...."},
          {4, "..........|..........|.....b....|.....g...."},
          {5, "..........|..........|.....g....|.....g...."},
          {6, "..........|..........|.....g....|.....g...."},
          {7, "..........|.....g....|.....g....|.....g...."},
          {8, "..........|....gGG...|....gGG...|....gGG..."},
          {9, "..........|..GGg.....|..GGg.....|..GGg....."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
     }},
    {"room_plant_palm",
     {      {
          {2, "..........|..........|..........|...g.g...."},
          {3, "..........|..........|..........|....G....."},
          {4, "..........|..........|..........|...GtG...."},
          {5, "..........|..........|....G.....|..GtttG..."},
          {6, "..........|..........|...GtG....|.G..t..G.."},
          {7, "..........|....G.....|..G.t.G...|g...t...g."},
          {8, "..........|...GtG....|.G..t..G..|....t....."},
          {9, "..........|..G.t.G...|....t.....|....t....."},
          {10, "....t.....|.G..t..G..|....t.....|....t....."},
      },
     }},
    {"room_plant_rose",
     {      {
          {0, "..........|..........|..........|...BBR...."},
          {1, "..........|..........|..........|...BkB...."},
          {2, "..........|..........|....B.....|...BBB...."},
          {3, "..........|..........|....c.....|....gh...."},
          {4, "..........|..........|...GgG....|....g....."},
          {5, "..........|......G...|....g.G...|....g.G..."},
          {6, "..........|.....G....|....gG....|....gG...."},
          {7, "..........|..G.g.....|..G.g.....|..G.g....."},
          {8, "..........|...Gg.....|...Gg.....|...Gg....."},
          {9, "..........|....gh....|....gh....|....gh...."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
      {
          {0, "..........|..........|..........|....BBR..."},
          {1, "..........|..........|..........|....BkB..."},
          {2, "..........|..........|.....B....|....BBB..."},
          {3, "..........|..........|.....c....|.....gh..."},
          {4, "..........|..........|....GgG...|.....g...."},
          {5, "..........|......G...|.....gG...|.....gG..."},
          {6, "..........|.....G....|....gG....|....gG...."},
          {7, "..........|..G.g.....|..G.g.....|..G.g....."},
          {8, "..........|...Gg.....|...Gg.....|...Gg....."},
          {9, "..........|....gh....|....gh....|....gh...."},
          {10, "....g.....|....g.....|....g.....|....g....."},
      },
     }},
    {"room_plant_bamboo",
     {      {
          {0, "..........|..........|..........|.....u...."},
          {1, "..........|..........|..........|...Gu....."},
          {2, "..........|..........|.....u....|..gw....u."},
          {3, "..........|..........|...Gu.....|...G..gu.."},
          {4, "..........|..........|..gG....u.|...G.ggu.."},
          {5, "..........|.....u....|...w..wu..|...w.wu..."},
          {6, "..........|...Gu.....|...G.ggu..|...GgGg..."},
          {7, "..........|..gG....u.|...G.Gu...|...G.Gg..."},
          {8, "..........|...w..wu..|...wgww...|...w.ww..."},
          {9, "...G......|...G.gg...|...G.Gg...|...G.Gg..."},
          {10, "...G......|...G..g...|...G.Gg...|...G.Gg..."},
      },
      {
          {0, "..........|..........|..........|.....u...."},
          {1, "..........|..........|..........|...Gu....."},
          {2, "..........|..........|.....u....|...w....u."},
          {3, "..........|..........|...Gu.....|..gG..gu.."},
          {4, "..........|..........|...G....u.|...G..gu.."},
          {5, "..........|.....u....|..gw..wu..|...w.wu..."},
          {6, "..........|...Gu.....|...G..gu..|...G.Gg..."},
          {7, "..........|...G....u.|...G.Gu...|...GgGg..."},
          {8, "..........|..gw..wu..|...w.ww...|...w.ww..."},
          {9, "...G......|...G..g...|...GgGg...|...G.Gg..."},
          {10, "...G......|...G.gg...|...G.Gg...|...G.Gg..."},
      },
     }},
    {"room_plant_shroom",
     {      {
          {6, "..........|..........|..G.......|.GGB......"},
          {7, "..........|....G.....|.GGGGB....|GBGGGBGGB."},
          {8, "..........|...GGG....|..mBGGG...|..mBGGBGGG"},
          {9, "....G.....|....m.....|..m.m.....|..m.m..m.."},
          {10, "...GGG....|....m.....|..m.m.....|..m.m..m.."},
      },
     }},
    {"room_plant_crystal",
     {      {
          {3, "..........|..........|..........|....W....."},
          {4, "..........|..........|..........|....Ge...."},
          {5, "..........|..........|....W.....|....Ge...."},
          {6, "..........|..........|....Ge....|..v.Ge.T.."},
          {7, "..........|....W.....|....Ge....|..g.Ge.B.."},
          {8, "..........|....Ge....|..v.Ge.T..|..g.Ge.B.."},
          {9, "....W.....|....Ge....|..g.Ge.B..|..g.Ge.B.."},
          {10, "....Ge....|..v.Ge....|..g.Ge.B..|..g.Ge.B.."},
      },
     }},
    {"room_plant_flytrap",
     {      {
          {2, "..........|..........|..........|..z...z..."},
          {3, "..........|..........|..z...z...|..GB.BG..."},
          {4, "..........|..........|..GB.BG...|...GGG...."},
          {5, "..........|..........|...GGG....|....g....."},
          {6, "..........|..........|....g.....|....g..G.."},
          {7, "..........|..........|....g.....|....g..GB."},
          {8, "..........|....g.....|....g.....|....g.g..."},
          {9, "..........|....g.....|....g.....|....g....."},
          {10, "..GGgGG...|..GGgGG...|..GGgGG...|..GGgGG..."},
      },
      {
          {2, "..........|..........|..........|....z....."},
          {3, "..........|..........|....z.....|...GBG...."},
          {4, "..........|..........|...GBG....|...GGG...."},
          {5, "..........|..........|...GGG....|....g....."},
          {6, "..........|..........|....g.....|....g..G.."},
          {7, "..........|..........|....g.....|....g..GB."},
          {8, "..........|....g.....|....g.....|....g.g..."},
          {9, "..........|....g.....|....g.....|....g....."},
          {10, "..GGgGG...|..GGgGG...|..GGgGG...|..GGgGG..."},
      },
     }},
    {"room_plant_lavender",
     {      {
          {4, "..........|..........|..........|...B.B...."},
          {5, "..........|..........|...P.P....|...P.P...."},
          {6, "..........|..........|...B.B....|...BBBB..."},
          {7, "..........|...g.g....|...PPPP...|...gPgP..."},
          {8, "..........|..g..g....|..g.BgB...|..g.BgB..."},
          {9, "..........|..g.gg....|..g.PgP...|..g.ggg..."},
          {10, "..g.g.....|..g.gg....|..g.ggg...|..g.ggg..."},
      },
     }},

  };
  return arts;
}

// Turns one drawing character into a colour taken from the pot colour A, the leaf colour L and the
// flower colour F. A few characters give fixed colours instead. '.' and any character not listed
// give nullopt, and `drawPlant` then adds no pixel there, so the cell stays transparent.
std::optional<uint32_t> plantColor(char s, uint32_t A, uint32_t L, uint32_t F) {
  switch (s) {
    case '=': return Light(A, 0.25);
    case 'o': return A;
    case 'd': return Dark(A, 0.25);
    case 's': return 0x5A3A22;
    case 't': return 0x8A5A34;
    case 'y': return 0xFAC83C;
    case 'G': return L;
    case 'g': return Dark(L, 0.25);
    case 'h': return Dark(L, 0.45);
    case 'e': return Dark(L, 0.2);
    case 'W': return Light(L, 0.5);
    case 'w': return Light(L, 0.35);
    case 'v': return Light(L, 0.3);
    case 'u': return Light(L, 0.2);
    case 'B': return F;
    case 'b': return Dark(F, 0.2);
    case 'c': return Dark(F, 0.25);
    case 'k': return Dark(F, 0.35);
    case 'P': return Light(F, 0.25);
    case 'Q': return Light(F, 0.3);
    case 'R': return Light(F, 0.35);
    case 'S': return Light(F, 0.4);
    case 'T': return Light(F, 0.5);
    case 'm': return 0xF0E6D8;
    case 'x': return 0xFFFFFF;
    case 'z': return 0xFAFAFF;
    default: return std::nullopt;
  }
}

// Linear search by exact name. It returns nullptr for a template with no drawing, and both callers
// then leave the pot undrawn on top.
const plantArt* findPlant(std::string_view name) {
  for (const auto& a : plantArts())
    if (name == a.name) return &a;
  return nullptr;
}

// Keeps the stage within the four drawn segments. For example, 0 or a negative value draws stage
// 1, and 7 draws stage 4.
int clampStage(int stage) { return std::clamp(stage, 1, 4); }

// Appends the plant of one pose and stage in the item's colours.
void drawPlant(const Item& it, std::vector<P>& out, const plantPose& pose, int stage) {
  // The item's first three palette slots feed `plantColor` as pot, leaf and flower colours.
  const uint32_t A = it.palC(0), L = it.palC(1), F = it.palC(2);
  for (const auto& r : pose) {
    std::string_view row(r.stages);
    // Drops one segment and its '|' for each stage below the requested one. For stage 3, two
    // prefixes go, leaving the third and fourth segments.
    for (int s = 1; s < stage; ++s) row.remove_prefix(row.find('|') + 1);
    // Cuts at the next '|'. On the last segment `find` returns npos, and `substr` keeps the rest
    // of the string.
    row = row.substr(0, row.find('|'));
    // The character's index in the segment becomes the pixel's x, so every segment's columns line
    // up with the 0–9 canvas columns.
    for (size_t x = 0; x < row.size(); ++x)
      if (auto c = plantColor(row[x], A, L, F)) out.push_back({int64_t(x), r.y, *c});
  }
}

// Templates whose drawing `renderPlant` draws directly, with only the shared sway choice.
constexpr std::string_view firstEight[] = {"room_plant_leafy",  "room_plant_cactus",    "room_plant_flower",
                                           "room_plant_bonsai", "room_plant_sunflower", "room_plant_monstera",
                                           "room_plant_tulip",  "room_plant_palm"};
// Templates routed through `plant2`, which adds per-template pose rules and extra animated pixels.
constexpr std::string_view addedSix[] = {"room_plant_rose",    "room_plant_bamboo",  "room_plant_shroom",
                                         "room_plant_crystal", "room_plant_flytrap", "room_plant_lavender"};

}  // namespace

// True only for the six names in `addedSix`. The comparison is exact and case-sensitive.
bool isPlant2Tpl(std::string_view tpl) {
  return std::find(std::begin(addedSix), std::end(addedSix), tpl) != std::end(addedSix);
}
// True for any of the fourteen names in either list, which is what sends `RenderRoom` to
// `renderPlant`.
bool isPlantTpl(std::string_view tpl) {
  return isPlant2Tpl(tpl) || std::find(std::begin(firstEight), std::end(firstEight), tpl) != std::end(firstEight);
}

// Appends the plant to the pot pixels it is given and returns them. Any template outside
// `addedSix`, or one without a drawing, comes back unchanged.
std::vector<P> plant2(const Item& it, std::vector<P> px, int stage, bool sway, double t) {
  const std::string& tpl = it.Draw.Tpl;
  if (!isPlant2Tpl(tpl)) return px;
  const plantArt* art = findPlant(tpl);
  if (!art) return px;
  stage = clampStage(stage);
  size_t pose = 0;
  // The flytrap ignores `sway` and follows its own timer. It stays in pose 0 while sin(1.3t) is
  // above -0.2, and uses pose 1 for the rest of each cycle.
  if (tpl == "room_plant_flytrap") pose = std::sin(1.3 * t) > -0.2 ? 0 : 1;
  else if (art->poses.size() > 1 && sway) pose = 1;
  drawPlant(it, px, art->poses[pose], stage);
  if (tpl == "room_plant_shroom" && stage == 4) {
    // Each of the three spore streams has a column and a starting height below row 7. For i = 0
    // the stream starts at column 4, row 5, and moves upward as its phase term grows.
    static constexpr int64_t col[3] = {4, 2, 7}, stem[3] = {2, 3, 2};
    const uint32_t spore = Light(it.palC(2), 0.5);
    // A stream shows only while sin(2t + i) exceeds 0.3. The offset i staggers the three, so they
    // appear at different times.
    for (int i = 0; i < 3; ++i)
      if (std::sin(2 * t + i) > 0.3)
        px.push_back({col[i], 7 - stem[i] - toInt(3 * frac(0.7 * t + i / 3.0)), spore});
  }
  // A single white pixel at (4, 2), shown on the steps where `toInt(3t)` is a multiple of 4.
  if (tpl == "room_plant_crystal" && stage == 4 && toInt(3 * t) % 4 == 0) px.push_back({4, 2, white});
  return px;
}

// Builds a 10×16 plant piece. It draws the pot rows 12–15 and a soil row 11, then the plant for
// the clamped stage, crops to the canvas and runs the item's animations.
roomPiece renderPlant(const Item& it, int stage, double t) {
  stage = clampStage(stage);
  const uint32_t A = it.palC(0);
  std::vector<P> px;
  px.reserve(96);
  struct span {
    int64_t y, x0, x1;
  };
  // The top pot row is drawn lighter and the right end of each row darker. Rows 12–13 span columns
  // 2–7, and rows 14–15 narrow to columns 3–6.
  for (span s : {span{12, 2, 7}, span{13, 2, 7}, span{14, 3, 6}, span{15, 3, 6}})
    for (int64_t x = s.x0; x <= s.x1; ++x)
      px.push_back({x, s.y, s.y == 12 ? Light(A, 0.25) : x == s.x1 ? Dark(A, 0.25) : A});
  // Soil row in a fixed colour, covering columns 3–6 directly above the pot.
  for (int64_t x = 3; x <= 6; ++x) px.push_back({x, 11, 0x5A3A22});
  // Sway holds only while sin(1.5t) is above 0.6, which is a short part of each cycle. The same
  // flag goes to `plant2`, where the flytrap ignores it.
  const bool sway = std::sin(1.5 * t) > 0.6;
  const std::string& tpl = it.Draw.Tpl;
  if (std::find(std::begin(firstEight), std::end(firstEight), tpl) != std::end(firstEight)) {
    if (const plantArt* art = findPlant(tpl))
      drawPlant(it, px, art->poses[sway && art->poses.size() > 1 ? 1 : 0], stage);
  } else if (isPlant2Tpl(tpl)) {
    px = plant2(it, std::move(px), stage, sway, t);
  }
  // Crops to the 10×16 piece so stray pixels, such as a spore pushed off the top, are not drawn.
  // `roomAnim` runs after this, so animation effects can still place pixels outside the canvas.
  std::erase_if(px, [](const P& p) { return p.X < 0 || p.X >= 10 || p.Y < 0 || p.Y >= 16; });
  return {roomAnim(it, std::move(px), t), 10, 16};
}

// ---- Tiles, details and animation ----------------------------------------------------------------

namespace {

// Remainder in [0, m) for positive m, even when v is negative. For example, pmod(-1, 4) is 3,
// where -1 % 4 is -1.
int64_t pmod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

}  // namespace

// Returns the colour at one pixel of a repeating wallpaper or floor pattern, chosen by `Draw.Pat`.
// An unknown pattern falls back to the plain first colour.
uint32_t RoomTile(const Item& it, int64_t x, int64_t y) {
  // Negative coordinates are clamped to 0, so every `%` below sees non-negative values and each
  // pattern's phase stays in range.
  x = std::max<int64_t>(x, 0);
  y = std::max<int64_t>(y, 0);
  const uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  const std::string& p = it.Draw.Pat;
  // Two accent pixels per 6×6 block, at (2, 2) and (5, 5) within the block.
  if (p == "dots") return (x % 6 == 2 && y % 6 == 2) || (x % 6 == 5 && y % 6 == 5) ? B : A;
  if (p == "stars") {
    // A sparse scatter. (0, 0) gives C, and the cells whose sum equals 1 modulo 37 give B.
    int64_t c = (7 * x + 13 * y) % 37;
    return c == 0 ? C : c == 1 ? B : A;
  }
  // Alternating 4×4 squares, with B in the square that holds (0, 0).
  if (p == "checker") return (x / 4 + y / 4) % 2 == 0 ? B : A;
  if (p == "stripes") return x % 6 < 2 ? B : A;
  // A vertical blend that repeats every 32 rows. Row 0 is pure A, row 31 is pure B, and row 32
  // starts again at A.
  if (p == "gradient") return Mix(A, B, double(y % 32) / 31);
  if (p == "hstripes") return y % 6 < 2 ? B : A;
  if (p.empty() && it.Draw.Tpl == "room_flooring") {
    // Board seams. Every fourth row (y % 4 == 3) is a darker line. Joints sit every 12 columns and
    // shift 5 columns per board row: x = 0 and 12 for rows 0–3, then x = 7 for rows 4–7.
    if (y % 4 == 3 || (x + 5 * (y / 4)) % 12 == 0) return Mix(A, black, 0.2);
    // A few single-pixel specks in B where (3x + 7y) is a multiple of 19, such as (0, 0) and (4,
    // 1).
    if ((3 * x + 7 * y) % 19 == 0) return B;
  }
  return A;
}

// Adds time-driven detail pixels for one group of furniture templates, picked by exact template
// name. Any other template gets the pixels back as they were.
std::vector<P> roomExtras(const Item& it, std::vector<P> px, double t) {
  const std::string& tpl = it.Draw.Tpl;
  const uint32_t A = it.palC(0), C = it.palC(2);
  struct rect {
    std::string_view name;
    int64_t x0, y0, x1, y1;
  };
  // Screen rectangles in sprite coordinates, inclusive at both ends. Only the first entry with a
  // matching name is used.
  static constexpr rect screens[] = {{"room_tv", 1, 3, 9, 6}, {"room_arcade", 2, 4, 5, 5}, {"room_gamepc", 1, 1, 8, 3}};
  for (const auto& s : screens)
    if (tpl == s.name) {
      // Steps three times per unit of t, which reseeds the static pattern.
      const int64_t k = tr(3 * t);
      const uint32_t c = Mix(C, white, 0.3);
      for (int64_t y = s.y0; y <= s.y1; ++y)
        for (int64_t x = s.x0; x <= s.x1; ++x)
          if ((h32(7 * x + 13 * y + 11 * k) & 3) == 0) px.push_back({x, y, c});
      // Returns early, so screen templates get none of the effects below.
      return px;
    }
  if (tpl == "room_neon") {
    // The ten lit pixels on rows 1 and 4 dim whenever sin(4t) drops to -0.7 or below.
    const uint32_t c = std::sin(4 * t) <= -0.7 ? Mix(A, black, 0.5) : A;
    for (int64_t y : {1, 4})
      for (int64_t x : {2, 3, 5, 6, 7}) px.push_back({x, y, c});
  } else if (tpl == "room_clock") {
    // One full turn every 60 units of t.
    const double phi = 2 * pi * t / 60;
    px.push_back({3, 3, 0x2A2230});
    px.push_back({3, 2, 0x2A2230});
    // The hand tip sits two cells from the centre (3, 3). At t = 0 it is at (3, 1), and at t = 15,
    // where phi = π/2, it is at (5, 3).
    px.push_back({3 + rnd(2 * std::sin(phi)), 3 - rnd(2 * std::cos(phi)), 0xE04650});
  } else if (tpl == "room_aquarium") {
    // Cycles across eight columns. The three-pixel shape on row 2 moves right, and its darker
    // trailing pixel sits at h + 1.
    const int64_t h = tr(8 * frac(0.25 * t));
    px.push_back({h + 2, 2, C});
    px.push_back({h + 3, 2, C});
    px.push_back({h + 1, 2, Mix(C, black, 0.2)});
    // A second two-pixel shape on row 4 moves the other way. It is half a cycle out of phase and
    // runs at a different speed.
    const int64_t o = tr(7 * frac(0.18 * t + 0.5));
    px.push_back({9 - o, 4, 0xFF8A3C});
    px.push_back({10 - o, 4, 0xFF8A3C});
    // A white pixel above the first shape, shown on every other step of `tr(2t)`.
    if (tr(2 * t) % 2 == 0) px.push_back({h + 3, 1, white});
  } else if (tpl == "room_lavalamp") {
    for (int64_t i = 0; i < 2; ++i) {
      // Two blobs in columns 1 and 2, each two pixels tall. They are half a cycle apart, so one
      // rises while the other is at a different height.
      const int64_t l = tr(4 * frac(0.2 * t + 0.5 * double(i)));
      px.push_back({i + 1, l + 2, C});
      px.push_back({i + 1, l + 3, C});
    }
  } else if (tpl == "room_fireplace") {
    for (int64_t x = 4; x <= 9; ++x) {
      // Flame height per column is 1–4, re-rolled eight times per unit of t. Masking with 3 keeps
      // k below 4, within the `flame` table.
      const int64_t n = 1 + (h32(17 * x + 5 * tr(8 * t)) & 3);
      for (int64_t k = 0; k < n; ++k) px.push_back({x, 6 - k, flame[k]});
    }
  } else if (tpl == "room_candles") {
    // All three wick pixels on row 0 show or hide together, each half of the sin(6t) cycle.
    if (std::sin(6 * t) > 0)
      for (int64_t x : {1, 5, 9}) px.push_back({x, 0, 0xFFF2B0});
  }
  return px;
}

namespace {

// The pane of the sky window, its sun or moon and stars, and rain or snow by the item's pattern.
void skyWindow(const Item& it, std::vector<P>& px, double t, uint32_t seed) {
  // An installed `HourFunc` overrides `demoHour` for turning t into an hour of day. The night and
  // dusk factors derived from that hour blend the sky colours.
  const double h = (HourFunc ? HourFunc : demoHour)(t);
  const double n = nightFactor(h), d = duskFactor(h);
  const uint32_t A = it.palC(0);
  // Fills the 12×7 pane at columns 1–12 and rows 1–7. The pane is shaded per row from lighter at
  // the top to the lower-row colour, f = j/7.
  for (int64_t j = 1; j <= 7; ++j) {
    const double f = double(j) / 7;
    // The day and night gradients are blended by the night factor, then pulled toward a warm
    // gradient at up to 70% by the dusk factor.
    const uint32_t sky = Mix(Mix(Mix(0x7FC8FF, 0xD8F0FF, f), Mix(0x101A40, 0x2A3060, f), n),
                             Mix(0xFF8A50, 0xFFD080, f), 0.7 * d);
    // Column 7 and row 4 take the frame colour A, which splits the pane into four panes.
    for (int64_t k = 1; k <= 12; ++k) px.push_back({k, j, k == 7 || j == 4 ? A : sky});
  }
  if (n > 0.5) {
    // More than half night draws the three-pixel shape at the upper left. Otherwise the sun shape
    // goes at the upper right.
    for (auto [x, y] : {std::pair<int64_t, int64_t>{3, 2}, {4, 2}, {3, 3}}) px.push_back({x, y, 0xFFF6C0});
    static constexpr int64_t star[4][2] = {{9, 2}, {11, 1}, {5, 6}, {10, 6}};
    for (int64_t j = 0; j < 4; ++j)
      if (h32(tr(2 * t) + j) % 3 != 0) px.push_back({star[j][0], star[j][1], white});
  } else {
    for (auto [x, y] : {std::pair<int64_t, int64_t>{10, 2}, {11, 2}, {10, 3}}) px.push_back({x, y, 0xFFF27A});
    px.push_back({11, 3, 0xFFD040});
  }
  const std::string& pat = it.Draw.Pat;
  if (pat != "rain" && pat != "snow") return;
  const bool rain = pat == "rain";
  for (int64_t j = 0; j < 6; ++j) {
    // Each drop's column comes from the item seed, so drops stay in fixed columns per item. The
    // columns range over 1–12.
    const int64_t g = h32(int64_t(seed) + 31 * j) % 12;
    // Rain cycles 1.4 times per unit of t and snow 0.5 times. The six drops are offset by a sixth
    // of a cycle each.
    const int64_t r = tr(7 * frac((rain ? 1.4 : 0.5) * t + double(j) / 6));
    // Skips drops that would land on the frame cross: g = 6 maps to column 7, and r = 3 maps to
    // row 4.
    if (g == 6 || r == 3) continue;
    px.push_back({g + 1, r + 1, rain ? 0xA8D8FF : white});
  }
}

}  // namespace

// Adds time-driven detail for a second group of furniture templates. Some branches append new
// pixels, and others recolour the sprite pixels already in `px`. Positions can fall outside the
// sprite, such as negative rows for rising smoke or sparks.
std::vector<P> roomExtras2(const Item& it, std::vector<P> px, double t) {
  const std::string& tpl = it.Draw.Tpl;
  // Returns at once for any template not starting with "room_" and at least eight characters long,
  // before the name chain below runs.
  if (tpl.size() < 8 || tpl.compare(0, 5, "room_") != 0) return px;
  const uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  // Seeded from the item ID, so two items of the same template scatter their particles differently
  // but stay stable from frame to frame.
  const uint32_t seed = strSeed(it.ID);
  const int64_t S = seed;
  auto add = [&](int64_t x, int64_t y, uint32_t c) { px.push_back({x, y, c}); };

  if (tpl == "room_bathtub") {
    for (int64_t j = 0; j < 3; ++j) {
      // Three particles, a third of a cycle apart, that rise up to four rows from row 3. They
      // drift sideways by up to one cell and fade toward white as they rise.
      const double f = frac(0.5 * t + double(j) / 3);
      add(3 * j + 3 + rnd(std::sin(2 * t + double(j))), 3 - tr(4 * f), Mix(0xE8F6FF, white, f));
    }
  } else if (tpl == "room_campfire") {
    for (int64_t x = 2; x <= 7; ++x) {
      // Flame height per column is 1–5, with the seed in the hash. The two end columns are capped
      // at 2.
      int64_t n = 1 + h32(17 * x + 5 * tr(9 * t) + S) % 5;
      if (x == 2 || x == 7) n = std::min<int64_t>(n, 2);
      // Heights can reach 5, so the flame index is held at 3, the table's last entry.
      for (int64_t k = 0; k < n; ++k) add(x, 5 - k, Mix(flame[std::min<int64_t>(k, 3)], C, 0.15));
    }
    const double f = frac(0.9 * t);
    // A single spark that rises from row 0 into negative rows above the sprite and swings about
    // two cells sideways.
    add(4 + rnd(2 * std::sin(3 * t)), -tr(3 * f), 0xFFF2B0);
  } else if (tpl == "room_cauldron") {
    for (auto& p : px)
      if (p.Y == 1) p.C = Mix(C, Mix(C, white, 0.4), 0.5 * std::sin(double(p.X) + 5 * t) + 0.5);
    for (int64_t j = 0; j < 3; ++j) {
      const double f = frac(0.7 * t + double(j) / 3);
      // Bubble column offset 0–5 from the seed, fixed per item. Each bubble climbs up to four rows
      // above row 0.
      const int64_t c = h32(S + j) % 6, y = -tr(4 * f);
      // For the last 15% of each cycle a bubble is drawn as two pixels, one cell either side of
      // where it rose.
      if (f <= 0.85) {
        add(c + 2, y, Mix(C, white, 0.3));
      } else {
        add(c + 1, y, Mix(C, white, 0.4));
        add(c + 3, y, Mix(C, white, 0.4));
      }
    }
  } else if (tpl == "room_coffeemachine") {
    for (int64_t j = 0; j < 2; ++j) {
      const double f = frac(0.6 * t + 0.5 * double(j));
      // Two puffs half a cycle apart rise from row -1 and wobble by up to one column around x = 3.
      add(3 + rnd(std::sin(3 * t + double(j))), -1 - tr(3 * f), Mix(0xE8E8F0, white, f));
    }
    if (tr(3 * t) % 2 == 0) add(3, 4, 0x5A3A22);
  } else if (tpl == "room_computer") {
    for (int64_t j = 1; j <= 3; ++j) {
      // Rows 1–3 each get a line of 1–5 cells starting at x = 3. The lengths are re-rolled twice
      // per unit of t.
      const int64_t n = h32(7 * tr(2 * t) + j) % 5;
      for (int64_t k = 3; k <= 3 + n; ++k) add(k, j, Mix(C, 0x7FFFA0, 0.4));
    }
    if (tr(2 * t) % 2 == 0) add(8, 3, white);
  } else if (tpl == "room_crystalball") {
    for (int64_t j = 0; j < 2; ++j) {
      // The two points are π apart, so they sit on opposite sides of an ellipse 2 wide and 1.2
      // tall around (4, 2).
      const double w = 2.5 * t + pi * double(j);
      add(4 + rnd(2 * std::cos(w)), 2 + rnd(1.2 * std::sin(w)), Mix(C, white, 0.3 + 0.3 * double(j)));
    }
  } else if (tpl == "room_discoball") {
    const int64_t k = tr(5 * t);
    for (auto& p : px)
      if (p.Y >= 2 && pmod(p.X + p.Y + k, 4) == 0) p.C = Mix(p.C, white, 0.6);
    for (int64_t j = 0; j < 4; ++j) {
      const double w = 1.5 * t + pi * double(j) / 2;
      // Four points at quarter turns on a 7×4 ellipse around (4, 5). Their hues are 90° apart and
      // rotate by 60° per unit of t.
      add(4 + rnd(7 * std::cos(w)), 5 + rnd(4 * std::sin(w)), HSV(90 * double(j) + 60 * t, 0.6, 1.0));
    }
  } else if (tpl == "room_fishbowl") {
    // Moves across five columns. The darker pixel trails at w, and a white pixel above the front
    // shows on one step in three.
    const int64_t w = tr(5 * frac(0.3 * t));
    add(w + 1, 2, C);
    add(w + 2, 2, C);
    add(w, 2, Mix(C, black, 0.25));
    if (tr(2 * t) % 3 == 0) add(w + 3, 1, white);
  } else if (tpl == "room_fountain") {
    static constexpr int64_t dir[4] = {-1, 1, -1, 1};
    for (int64_t j = 0; j < 4; ++j) {
      const double f = frac(0.9 * t + 0.25 * double(j));
      // Four droplets alternate left and right from column 5, travelling up to four columns. Their
      // arc peaks at row 0 halfway through, where 2 − rnd(2·sin(π/2)) = 0.
      add(5 + dir[j] * tr(4 * f), 2 - rnd(2 * std::sin(pi * f)), Mix(0xBFE8FF, white, f));
    }
    const int64_t k = tr(4 * t);
    for (auto& p : px)
      if (p.Y == 5 && p.X > 1 && p.X < 9 && (p.X + k) % 3 == 0) p.C = white;
  } else if (tpl == "room_grandclock") {
    // The pendulum offset is -1, 0 or 1. Rows 6–7 stay fixed, and rows 8–9 swing by that offset.
    const int64_t p = std::clamp<int64_t>(rnd(std::sin(3 * t)), -1, 1);
    add(3, 6, C);
    add(3, 7, C);
    add(3 + p, 8, C);
    add(3 + p, 9, Mix(C, white, 0.3));
    const double phi = 2 * pi * t / 60;
    add(3, 2, 0x2A2230);
    // A hand one cell long on the 60-unit cycle around (3, 2). At t = 0 it points straight up, to
    // (3, 1).
    add(3 + rnd(std::sin(phi)), 2 - rnd(std::cos(phi)), 0xE04650);
  } else if (tpl == "room_hologram") {
    // The whole face vanishes on about one step in seven, as the seeded hash re-rolls three times
    // per unit of t.
    if (h32(S + tr(3 * t)) % 7 != 0) {
      static constexpr std::string_view face[6] = {".###.", "#####", "#.#.#", "#####", ".###.", ".#.#."};
      const uint32_t base = Mix(C, 0x7FE8FF, 0.4);
      const int64_t scan = tr(10 * t);
      for (int64_t j = 0; j < 6; ++j) {
        // Every third row of the face is brightened, and the bright rows move with `scan` to give
        // a rolling scan line.
        const uint32_t c = (j + scan) % 3 == 0 ? Mix(base, white, 0.5) : base;
        for (int64_t k = 0; k < 5; ++k)
          if (face[j][size_t(k)] == '#') add(k + 3, j, c);
      }
    }
  } else if (tpl == "room_hourglass") {
    // One fill cycle lasts 6 units of t. n rises with the cycle and removes the top n rows of
    // upper sand.
    const double w = frac(t / 6);
    const int64_t n = tr(3 * w);
    for (int64_t j = n + 1; j <= 3; ++j)
      for (int64_t x = j + 1; x <= 5 - j; ++x) add(x, j, C);
    static constexpr int64_t lower[2] = {7, 6};
    // The lower chamber fills row 7 first, then row 6, and holds at two rows.
    for (int64_t i = 0; i < std::min<int64_t>(n, 2); ++i)
      for (int64_t x = 2; x <= 4; ++x) add(x, lower[i], C);
    // A blinking falling grain at (3, 5) that stops for the last 5% of each cycle.
    if (w < 0.95 && tr(6 * t) % 2 == 0) add(3, 5, C);
  } else if (tpl == "room_jackolantern") {
    const int64_t k = tr(9 * t);
    for (auto& p : px)
      if (p.C == 0x2A2230) p.C = flame[1 + h32(7 * p.X + p.Y + k) % 3];
  } else if (tpl == "room_jukebox") {
    for (auto& p : px)
      if (p.C == C && p.Y <= 4 &&
          (p.X == 1 || p.X == 8 || p.Y == 1 || ((p.X == 2 || p.X == 7) && p.Y >= 2)))
        p.C = HSV(30 * double(p.Y) + 20 * double(p.X) + 150 * t, 0.6, 0.98);
  } else if (tpl == "room_popcorn") {
    for (int64_t j = 0; j < 3; ++j) {
      const double f = frac(1.2 * t + double(j) / 3);
      // Three pieces at x = 2, 4 and 6, each a third of a cycle apart. Each hops up to two rows
      // above row 3 and back.
      add(2 * j + 2, 3 - rnd(2 * std::sin(pi * f)), 0xFFF6E0);
    }
  } else if (tpl == "room_servers") {
    // The first two entries are equal, so that colour comes up twice as often as the other two.
    const uint32_t led[4] = {0x5AD06A, 0x5AD06A, 0xFAC83C, C};
    const int64_t k = tr(5 * t);
    for (int64_t y : {1, 2, 4, 5, 7, 8, 10})
      for (int64_t x = 1; x <= 6; ++x) {
        const uint32_t h = h32(7 * x + 31 * y + 13 * k + S);
        // About a quarter of the cells light at a time. Bits above the lowest four of the same
        // hash choose the colour, so the choice does not depend on the lit test.
        if (h % 4 == 0) add(x, y, led[(h >> 4) % 4]);
      }
  } else if (tpl == "room_shroomlamp") {
    const double f = 0.5 * std::sin(2 * t) + 0.5;
    for (auto& p : px)
      if (p.Y <= 2) p.C = Mix(p.C, Mix(p.C, white, 0.4), f);
  } else if (tpl == "room_snowglobe") {
    for (int64_t j = 0; j < 5; ++j)
      add(1 + h32(17 * j + S) % 6, tr(5 * frac(0.35 * t + double(j) / 5)), white);
  } else if (tpl == "room_spacewindow") {
    for (int64_t j = 0; j < 7; ++j) {
      // Stars move at one of three speeds by j % 3. Their start phase and row (2–6) come from the
      // seed.
      const double s = double(j % 3 + 1);
      const int64_t x = 2 + tr(9 * frac(0.15 * s * t + double(h32(S + j) % 100) / 100));
      const int64_t y = 2 + h32(S + 7 * j) % 5;
      // Stars with j % 3 == 0 use C. Those are the slowest ones.
      add(x, y, j % 3 == 0 ? C : white);
    }
  } else if (tpl == "room_speaker") {
    // On alternate steps the cone area (columns 1–4, rows 5–7) brightens and one pixel appears on
    // each side at row 6, one of them at column -1 outside the sprite.
    if (tr(4 * t) % 2 == 0) {
      for (auto& p : px)
        if (p.Y >= 5 && p.Y <= 7 && p.X >= 1 && p.X <= 4) p.C = Mix(p.C, white, 0.3);
      add(-1, 6, C);
      add(6, 6, C);
    }
  } else if (tpl == "room_stove") {
    const int64_t k8 = tr(8 * t);
    for (int64_t x = 2; x <= 6; ++x) {
      // Burner flames in columns 2–6, each 1–3 pixels tall, so k stays within the `flame` table.
      const int64_t n = 1 + h32(17 * x + 5 * k8) % 3;
      for (int64_t k = 0; k < n; ++k) add(x, 6 - k, flame[k]);
    }
    const double f = frac(0.5 * t);
    // A single steam pixel rising from row -1, wobbling by up to one column around x = 3.
    add(3 + rnd(std::sin(2 * t)), -1 - tr(3 * f), Mix(0xB0B0B8, 0xE8E8F0, f));
  } else if (tpl == "room_teleporter") {
    const int64_t k = tr(8 * t);
    for (int64_t y = 0; y <= 3; ++y)
      for (int64_t x = 3; x <= 9; ++x)
        if ((x + 2 * y + k) % 4 == 0) add(x, y, Mix(C, white, 0.4));
  } else if (tpl == "room_turntable") {
    // One pixel circling an ellipse 2 wide and 1.4 tall around (3, 2), completing a turn every π/2
    // units of t.
    add(3 + rnd(2 * std::cos(4 * t)), 2 + rnd(1.4 * std::sin(4 * t)), Mix(B, white, 0.5));
  } else if (tpl == "room_tvretro") {
    const int64_t k = tr(12 * t);
    for (int64_t y = 3; y <= 6; ++y)
      for (int64_t x = 1; x <= 5; ++x)
        if (h32(7 * x + 13 * y + 11 * k) % 3 == 0) add(x, y, Mix(C, white, 0.5));
  } else if (tpl == "room_volcano") {
    for (auto& p : px)
      if (p.C == C) p.C = Mix(C, 0xFFF2B0, 0.5 * std::sin(4 * t + double(p.X)) + 0.5);
    for (int64_t j = 0; j < 3; ++j) {
      const double f = frac(0.8 * t + double(j) / 3);
      // Three particles rise from row -1 and wobble sideways. They shift from an orange tone to a
      // grey one as they climb.
      add(j + 3 + rnd(1.5 * std::sin(2 * t + double(j))), -1 - tr(4 * f), Mix(0xFF8A3C, 0x5C6070, f));
    }
  } else if (tpl == "room_watercooler") {
    // Two white bubbles half a cycle apart rise four rows from row 3 at columns 2 and 4.
    for (int64_t j = 0; j < 2; ++j) add(2 * j + 2, 3 - tr(4 * frac(0.6 * t + 0.5 * double(j))), white);
  } else if (tpl == "room_window_sky") {
    skyWindow(it, px, t, seed);
  } else if (tpl == "room_xmastree") {
    static constexpr uint32_t bulb[4] = {0xE04650, 0xFAC83C, 0x4F8FE0, 0xFF8AB0};
    const int64_t k = tr(2 * t);
    for (auto& p : px) {
      // Only A-coloured pixels whose position hashes to a multiple of 5 become bulbs. The hash
      // does not use time, so the bulb spots stay fixed.
      if (p.C != A || h32(13 * p.X + 7 * p.Y) % 5 != 0) continue;
      const int64_t i = h32(p.X + 3 * p.Y) % 4;
      // Each bulb is dark on one step in three of `tr(2t)`, and the steps differ by bulb colour i.
      if ((k + i) % 3 != 0) p.C = bulb[i];
    }
    // A white pixel at (6, 0) that blinks on alternate steps of `tr(3t)`.
    if (tr(3 * t) % 2 == 0) add(6, 0, white);
  }
  return px;
}

// Applies the item's animation names to a finished pixel list, in the fixed order bob, rainbow,
// glow, sparkle, then the shared pixel and surround effects. Each later step sees the result of
// the earlier ones.
std::vector<P> roomAnim(const Item& it, std::vector<P> px, double t) {
  const AnimList& an = it.Anim;
  if (an.empty()) return px;
  // While sin(3.2t) is positive, every pixel moves up one row, including any pixel already on row
  // 0.
  if (an.Has("bob") && std::sin(3.2 * t) > 0)
    for (auto& p : px) --p.Y;
  if (an.Has("rainbow")) {
    const uint32_t A = it.palC(0);
    for (auto& p : px)
      if (p.C == A) p.C = HSV(double(p.X + p.Y) * 20 + 120 * t, 0.6, 0.95);
  }
  if (an.Has("glow")) {
    auto out = glowOutline(px, it, t);
    // Outline pixels go first in the list, so the original pixels come later in the list and draw
    // over them.
    out.insert(out.end(), px.begin(), px.end());
    px = std::move(out);
  }
  // Skipped on an empty list, so `sparkle` always receives at least one pixel.
  if (an.Has("sparkle") && !px.empty()) px = sparkle(px, strSeed(it.ID), t);
  bool fx = false;
  // Only pays for the effects setup below when at least one name belongs to either effect set.
  for (const auto& n : an.names) fx = fx || pixelFXNames.contains(n) || surroundFXNames.contains(n);
  if (!fx) return px;
  static const std::vector<std::string> noRows;
  Env env;
  // These pieces have no body rows, so `Env` gets a static empty list rather than a null pointer.
  env.Body = &noRows;
  env.T = t;
  pixelFX(it, px, env, false);
  box4 b = boxOf(px);
  // The box is inset two pixels from the bounds. For a piece spanning x 0–9, the effects centre on
  // 2–7.
  fxBox box{b.minX + 2, b.minY + 2, b.maxX - 2, b.maxY - 2};
  // A piece under five pixels across would get an inverted box: the effects circle its middle instead.
  if (box.x1 < box.x0) box.x0 = box.x1 = (b.minX + b.maxX) / 2;
  if (box.y1 < box.y0) box.y0 = box.y1 = (b.minY + b.maxY) / 2;
  std::vector<P> back, front;
  surroundFX(it, back, front, box, nullptr, px, env);
  // Back effects come first, then the piece, then front effects, so the final list draws in that
  // order.
  back.reserve(back.size() + px.size() + front.size());
  back.insert(back.end(), px.begin(), px.end());
  back.insert(back.end(), front.begin(), front.end());
  return back;
}

// ---- Pieces -----------------------------------------------------------------------------------

roomPiece RenderRoom(const Item* it, int stage, double t) {
  // A null item yields an empty piece with zero size.
  if (!it) return {};
  const std::string& tpl = it->Draw.Tpl;
  // Plants skip the template table entirely and always come back as 10×16 pieces.
  if (isPlantTpl(tpl)) return renderPlant(*it, stage, t);
  roomPiece out;
  // Hand-drawn pixel rows take priority over the template. Their pixels get only `roomAnim`, none
  // of the template extras.
  if (!it->Draw.Px.empty()) {
    it->spriteRows(out.px, it->Draw.Px, 0, 0, t);
    // Width is the longest row, so ragged rows still fit inside the piece.
    for (const auto& r : it->Draw.Px) out.w = std::max<int64_t>(out.w, int64_t(r.size()));
    out.h = int64_t(it->Draw.Px.size());
    out.px = roomAnim(*it, std::move(out.px), t);
    return out;
  }
  const auto& tbl = roomTpls();
  auto f = tbl.find(tpl);
  // A template name missing from the table gives an empty piece rather than an error.
  if (f == tbl.end()) return {};
  const roomTpl& rt = f->second;
  // Wall and floor tiles are 16 wide, and 16 or 8 tall, filled pixel by pixel from `RoomTile`.
  // They get no animation.
  if (rt.place == "wallpaper" || rt.place == "flooring") {
    out.w = 16;
    out.h = rt.place == "wallpaper" ? 16 : 8;
    out.px.reserve(size_t(out.w * out.h));
    for (int64_t y = 0; y < out.h; ++y)
      for (int64_t x = 0; x < out.w; ++x) out.px.push_back({x, y, RoomTile(*it, x, y)});
    return out;
  }
  it->spriteRows(out.px, rt.rows, 0, 0, t);
  // A negative `accX` means the template has no accessory spot.
  if (rt.accX >= 0) it->accessory(out.px, rt.accX, rt.accY, t);
  // Extras run after the sprite and accessory because several branches recolour existing pixels by
  // colour or row. `roomAnim` runs last so rainbow and glow cover the added details too.
  out.px = roomExtras(*it, std::move(out.px), t);
  out.px = roomExtras2(*it, std::move(out.px), t);
  out.px = roomAnim(*it, std::move(out.px), t);
  // The size comes from the template rows, not from the pixels. Details drawn at negative or
  // outside positions do not enlarge it.
  for (const auto& r : rt.rows) out.w = std::max<int64_t>(out.w, int64_t(r.size()));
  out.h = int64_t(rt.rows.size());
  return out;
}

// Grid footprint in cells of 8 pixels, rounded up. For example, a 10×16 plant takes 2×2 cells, a
// 16×8 floor tile takes 2×1, and an empty or missing piece still takes 1×1.
cellsWH RoomCells(const Item* it) {
  // Rendered at full growth and t = 0, so a plant's footprint does not change as it grows.
  roomPiece p = RenderRoom(it, 4, 0);
  return {std::max<int64_t>(1, (p.w + 7) / 8), std::max<int64_t>(1, (p.h + 7) / 8)};
}

}  // namespace itemart
