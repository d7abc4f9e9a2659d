// Growing plants drawn into a grid of the drawing symbols and compared with the reference drawings,
// pose by pose and stage by stage, plus their small animations.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "itemart/color.h"
#include "itemart/room.h"

using namespace itemart;

namespace {

// Rows 0 to 10 of one plant pose: "row stage1 stage2 stage3 stage4". Rows not listed are empty.
struct drawing {
  // Matched by find against the test's plant names, and prefixed with "room_plant_" to form the
  // template.
  const char* plant;  // name after "room_plant_"
  // Only a label that find looks up. Which pose renderPlant actually draws is chosen by the time
  // given in each test case.
  const char* pose;   // calm, sway, still, open, closed
  // Each string has a two-character row number, a space, then four 10-wide stage columns separated
  // by single spaces. Stage s therefore starts at offset 3 + (s - 1) * 11; for example, stage 4
  // starts at 36.
  std::vector<const char*> rows;
};

// Reference pictures cover only rows 0 to 10 above the pot. Letters are the symbols of symbols()
// and '.' is an empty cell; expected adds the pot rows beneath.
const drawing drawings[] = {
    {"leafy", "calm",
     {
         " 2 .......... .......... .......... ..GgGG....",
         " 3 .......... .......... .......... ...GggG...",
         " 4 .......... .......... ..GgGG.... ..GggG....",
         " 5 .......... .......... ...GggG... ...GggG...",
         " 6 .......... .......... ..GggG.... ..GggG....",
         " 7 .......... ...gGGG... ...GggG... ...GggG...",
         " 8 .......... ..GggG.... ..GggG.... ..GggG....",
         " 9 ...gGG.... ...Gg..... ...Gg..... ...Gg.....",
         "10 ...GgG.... ....g..... ....g..... ....g.....",
     }},
    {"leafy", "sway",
     {
         " 2 .......... .......... .......... ..GggGG...",
         " 3 .......... .......... .......... ...G.ggG..",
         " 4 .......... .......... ..GggGG... ..Gg.gG...",
         " 5 .......... .......... ...G.ggG.. ...G.ggG..",
         " 6 .......... .......... ..Gg.gG... ..Gg.gG...",
         " 7 .......... ....gGGG.. ...G.ggG.. ...G.ggG..",
         " 8 .......... ..Ggg.G... ..Ggg.G... ..Ggg.G...",
         " 9 ....gGG... ...Gg..... ...Gg..... ...Gg.....",
         "10 ...GgG.... ....g..... ....g..... ....g.....",
     }},
    {"cactus", "still",
     {
         " 1 .......... .......... .......... ....S.....",
         " 2 .......... .......... .......... ....BB....",
         " 3 .......... .......... .......... ....Gg....",
         " 4 .......... .......... .......... ....Gg....",
         " 5 .......... .......... ....Gg.... ....Gg....",
         " 6 .......... .......... ..G.Gg.g.. ..G.Gg.g..",
         " 7 .......... ....Gg.... ..G.Gggg.. ..G.Gggg..",
         " 8 .......... ....Gg.... ..GGGg.... ..GGGg....",
         " 9 ....Gg.... ....Gg.... ....Gg.... ....Gg....",
         "10 ....Gg.... ....Gg.... ....Gg.... ....Gg....",
     }},
    {"flower", "calm",
     {
         " 1 .......... .......... .......... ....B.....",
         " 2 .......... .......... .......... ...ByB....",
         " 3 .......... .......... ....B..... ....B.....",
         " 4 .......... .......... ....b..... ....g.....",
         " 5 .......... .......... ....g..... ....g.....",
         " 6 .......... .......... ....g..... ....g.....",
         " 7 .......... ....g..... ....g..... ....g.....",
         " 8 .......... ....gGG... ....gGG... ....gGG...",
         " 9 .......... ..GGg..... ..GGg..... ..GGg.....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"flower", "sway",
     {
         " 1 .......... .......... .......... .....B....",
         " 2 .......... .......... .......... ....ByB...",
         " 3 .......... .......... .....B.... .....B....",
         " 4 .......... .......... .....b.... .....g....",
         " 5 .......... .......... .....g.... .....g....",
         " 6 .......... .......... .....g.... .....g....",
         " 7 .......... .....g.... .....g.... .....g....",
         " 8 .......... ....gGG... ....gGG... ....gGG...",
         " 9 .......... ..GGg..... ..GGg..... ..GGg.....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"bonsai", "still",
     {
         " 0 .......... .......... .......... .GGGGBGGGG",
         " 1 .......... .......... .......... .GGBG.GG..",
         " 2 .......... .......... .......... .GGGGGGBGG",
         " 3 .......... .......... ..GGG.GG.. .gggg.gggg",
         " 4 .......... .......... ..GGGGGGG. .....t....",
         " 5 .......... .......... ..ggg.ggg. .....t....",
         " 6 .......... ...GGGGG.. .....t.... .....t....",
         " 7 .......... ...gg.gg.. .....t.... .....t....",
         " 8 .......... .....t.... .....t.... .....t....",
         " 9 ....g.g... ....t..... ....t..... ....t.....",
         "10 ....t..... ....t..... ....t..... ....t.....",
     }},
    {"sunflower", "calm",
     {
         " 0 .......... .......... .......... ..BBssB...",
         " 1 .......... .......... ....B..... ..BBsBB...",
         " 2 .......... .......... ....b..... ...BBB....",
         " 3 .......... .......... ....g..... ....g.....",
         " 4 .......... .......... ....g..... ....g.....",
         " 5 .......... .......... ....g..... ....g.....",
         " 6 .......... ....g..... ....g..... ....g.....",
         " 7 .......... ....g..... ....g..... ....g.....",
         " 8 .......... ....gGG... ....gGG... ....gGG...",
         " 9 .......... ..GGg..... ..GGg..... ..GGg.....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"sunflower", "sway",
     {
         " 0 .......... .......... .......... ...BBssB..",
         " 1 .......... .......... .....B.... ...BBsBB..",
         " 2 .......... .......... .....b.... ....BBB...",
         " 3 .......... .......... .....g.... .....g....",
         " 4 .......... .......... .....g.... .....g....",
         " 5 .......... .......... .....g.... .....g....",
         " 6 .......... .....g.... .....g.... .....g....",
         " 7 .......... .....g.... .....g.... .....g....",
         " 8 .......... ....gGG... ....gGG... ....gGG...",
         " 9 .......... ..GGg..... ..GGg..... ..GGg.....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"monstera", "calm",
     {
         " 2 .......... .......... .......... .GGgGG....",
         " 3 .......... .......... .......... .GgGg.....",
         " 4 .......... .......... ...gGG.... ..G.g.....",
         " 5 .......... .......... ....gGGG.. ....gGGG..",
         " 6 .......... .......... ....gGgG.. ....gGgG..",
         " 7 .......... ...gGG.... ....g.G... ....g.G...",
         " 8 .......... .GGGg..... .GGGg..... .GGGg.....",
         " 9 ...gGG.... .GgGg..... .GgGg..... .GgGg.....",
         "10 ...GgG.... ..G.g..... ..G.g..... ..G.g.....",
     }},
    {"monstera", "sway",
     {
         " 2 .......... .......... .......... .GGGgGG...",
         " 3 .......... .......... .......... .GgG.g....",
         " 4 .......... .......... ....gGG... ..G..g....",
         " 5 .......... .......... .....gGGG. .....gGGG.",
         " 6 .......... .......... .....gGgG. .....gGgG.",
         " 7 .......... ....gGG... .....g.G.. .....g.G..",
         " 8 .......... .GGGg..... .GGGg..... .GGGg.....",
         " 9 ....gGG... .GgGg..... .GgGg..... .GgGg.....",
         "10 ...GgG.... ..G.g..... ..G.g..... ..G.g.....",
     }},
    {"tulip", "calm",
     {
         " 1 .......... .......... .......... ...BQB....",
         " 2 .......... .......... .......... ...BBb....",
         " 3 .......... .......... ....B..... ....g.....",
         " 4 .......... .......... ....b..... ....g.....",
         " 5 .......... .......... ....g..... ....g.....",
         " 6 .......... .......... ....g..... ....g.....",
         " 7 .......... ....g..... ....g..... ....g.....",
         " 8 .......... ....gGG... ....gGG... ....gGG...",
         " 9 .......... ..GGg..... ..GGg..... ..GGg.....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"tulip", "sway",
     {
         " 1 .......... .......... .......... ....BQB...",
         " 2 .......... .......... .......... ....BBb...",
         " 3 .......... .......... .....B.... .....g....",
         " 4 .......... .......... .....b.... .....g....",
         " 5 .......... .......... .....g.... .....g....",
         " 6 .......... .......... .....g.... .....g....",
         " 7 .......... .....g.... .....g.... .....g....",
         " 8 .......... ....gGG... ....gGG... ....gGG...",
         " 9 .......... ..GGg..... ..GGg..... ..GGg.....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"palm", "still",
     {
         " 2 .......... .......... .......... ...g.g....",
         " 3 .......... .......... .......... ....G.....",
         " 4 .......... .......... .......... ...GtG....",
         " 5 .......... .......... ....G..... ..GtttG...",
         " 6 .......... .......... ...GtG.... .G..t..G..",
         " 7 .......... ....G..... ..G.t.G... g...t...g.",
         " 8 .......... ...GtG.... .G..t..G.. ....t.....",
         " 9 .......... ..G.t.G... ....t..... ....t.....",
         "10 ....t..... .G..t..G.. ....t..... ....t.....",
     }},
    {"rose", "calm",
     {
         " 0 .......... .......... .......... ...BBR....",
         " 1 .......... .......... .......... ...BkB....",
         " 2 .......... .......... ....B..... ...BBB....",
         " 3 .......... .......... ....c..... ....gh....",
         " 4 .......... .......... ...GgG.... ....g.....",
         " 5 .......... ......G... ....g.G... ....g.G...",
         " 6 .......... .....G.... ....gG.... ....gG....",
         " 7 .......... ..G.g..... ..G.g..... ..G.g.....",
         " 8 .......... ...Gg..... ...Gg..... ...Gg.....",
         " 9 .......... ....gh.... ....gh.... ....gh....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"rose", "sway",
     {
         " 0 .......... .......... .......... ....BBR...",
         " 1 .......... .......... .......... ....BkB...",
         " 2 .......... .......... .....B.... ....BBB...",
         " 3 .......... .......... .....c.... .....gh...",
         " 4 .......... .......... ....GgG... .....g....",
         " 5 .......... ......G... .....gG... .....gG...",
         " 6 .......... .....G.... ....gG.... ....gG....",
         " 7 .......... ..G.g..... ..G.g..... ..G.g.....",
         " 8 .......... ...Gg..... ...Gg..... ...Gg.....",
         " 9 .......... ....gh.... ....gh.... ....gh....",
         "10 ....g..... ....g..... ....g..... ....g.....",
     }},
    {"bamboo", "calm",
     {
         " 0 .......... .......... .......... .....u....",
         " 1 .......... .......... .......... ...Gu.....",
         " 2 .......... .......... .....u.... ..gw....u.",
         " 3 .......... .......... ...Gu..... ...G..gu..",
         " 4 .......... .......... ..gG....u. ...G.ggu..",
         " 5 .......... .....u.... ...w..wu.. ...w.wu...",
         " 6 .......... ...Gu..... ...G.ggu.. ...GgGg...",
         " 7 .......... ..gG....u. ...G.Gu... ...G.Gg...",
         " 8 .......... ...w..wu.. ...wgww... ...w.ww...",
         " 9 ...G...... ...G.gg... ...G.Gg... ...G.Gg...",
         "10 ...G...... ...G..g... ...G.Gg... ...G.Gg...",
     }},
    {"bamboo", "sway",
     {
         " 0 .......... .......... .......... .....u....",
         " 1 .......... .......... .......... ...Gu.....",
         " 2 .......... .......... .....u.... ...w....u.",
         " 3 .......... .......... ...Gu..... ..gG..gu..",
         " 4 .......... .......... ...G....u. ...G..gu..",
         " 5 .......... .....u.... ..gw..wu.. ...w.wu...",
         " 6 .......... ...Gu..... ...G..gu.. ...G.Gg...",
         " 7 .......... ...G....u. ...G.Gu... ...GgGg...",
         " 8 .......... ..gw..wu.. ...w.ww... ...w.ww...",
         " 9 ...G...... ...G..g... ...GgGg... ...G.Gg...",
         "10 ...G...... ...G.gg... ...G.Gg... ...G.Gg...",
     }},
    {"shroom", "still",
     {
         " 6 .......... .......... ..G....... .GGB......",
         " 7 .......... ....G..... .GGGGB.... GBGGGBGGB.",
         " 8 .......... ...GGG.... ..mBGGG... ..mBGGBGGG",
         " 9 ....G..... ....m..... ..m.m..... ..m.m..m..",
         "10 ...GGG.... ....m..... ..m.m..... ..m.m..m..",
     }},
    {"crystal", "still",
     {
         " 3 .......... .......... .......... ....W.....",
         " 4 .......... .......... .......... ....Ge....",
         " 5 .......... .......... ....W..... ....Ge....",
         " 6 .......... .......... ....Ge.... ..v.Ge.T..",
         " 7 .......... ....W..... ....Ge.... ..g.Ge.B..",
         " 8 .......... ....Ge.... ..v.Ge.T.. ..g.Ge.B..",
         " 9 ....W..... ....Ge.... ..g.Ge.B.. ..g.Ge.B..",
         "10 ....Ge.... ..v.Ge.... ..g.Ge.B.. ..g.Ge.B..",
     }},
    {"flytrap", "open",
     {
         " 2 .......... .......... .......... ..z...z...",
         " 3 .......... .......... ..z...z... ..GB.BG...",
         " 4 .......... .......... ..GB.BG... ...GGG....",
         " 5 .......... .......... ...GGG.... ....g.....",
         " 6 .......... .......... ....g..... ....g..G..",
         " 7 .......... .......... ....g..... ....g..GB.",
         " 8 .......... ....g..... ....g..... ....g.g...",
         " 9 .......... ....g..... ....g..... ....g.....",
         "10 ..GGgGG... ..GGgGG... ..GGgGG... ..GGgGG...",
     }},
    {"flytrap", "closed",
     {
         " 2 .......... .......... .......... ....z.....",
         " 3 .......... .......... ....z..... ...GBG....",
         " 4 .......... .......... ...GBG.... ...GGG....",
         " 5 .......... .......... ...GGG.... ....g.....",
         " 6 .......... .......... ....g..... ....g..G..",
         " 7 .......... .......... ....g..... ....g..GB.",
         " 8 .......... ....g..... ....g..... ....g.g...",
         " 9 .......... ....g..... ....g..... ....g.....",
         "10 ..GGgGG... ..GGgGG... ..GGgGG... ..GGgGG...",
     }},
    {"lavender", "still",
     {
         " 4 .......... .......... .......... ...B.B....",
         " 5 .......... .......... ...P.P.... ...P.P....",
         " 6 .......... .......... ...B.B.... ...BBBB...",
         " 7 .......... ...g.g.... ...PPPP... ...gPgP...",
         " 8 .......... ..g..g.... ..g.BgB... ..g.BgB...",
         " 9 .......... ..g.gg.... ..g.PgP... ..g.ggg...",
         "10 ..g.g..... ..g.gg.... ..g.ggg... ..g.ggg...",
     }},
};

// These three are the whole palette that plant() gives each item. Every lettered colour in
// symbols() is derived from them or is a fixed constant, so the drawings stay readable as long as
// no two derived colours coincide.
constexpr uint32_t potA = 0x8040C0, leafL = 0x20A040, bloomF = 0xE03070;

// Builds a room-slot item with ID "room:" plus the template, the three test colours as palette,
// and optional animation names.
Item plant(const std::string& tpl, std::vector<std::string> anim = {}) {
  Item it;
  it.ID = "room:" + tpl;
  it.Slot = "room";
  it.Draw.Tpl = tpl;
  it.pal = {potA, leafL, bloomF};
  it.Anim.names = std::move(anim);
  return it;
}

// Colour back to drawing symbol for the test palette.
const std::map<uint32_t, char>& symbols() {
  // Built once, on the first call, by an immediately invoked lambda. The check inside therefore
  // runs only during whichever test first asks for the symbols.
  static const std::map<uint32_t, char> m = [] {
    const uint32_t A = potA, L = leafL, F = bloomF;
    const std::pair<char, uint32_t> s[] = {
        {'=', Light(A, 0.25)}, {'o', A},           {'d', Dark(A, 0.25)},  {'s', 0x5A3A22},       {'t', 0x8A5A34},
        {'y', 0xFAC83C},       {'G', L},           {'g', Dark(L, 0.25)},  {'h', Dark(L, 0.45)},  {'e', Dark(L, 0.2)},
        {'W', Light(L, 0.5)},  {'w', Light(L, 0.35)}, {'v', Light(L, 0.3)}, {'u', Light(L, 0.2)}, {'B', F},
        {'b', Dark(F, 0.2)},   {'c', Dark(F, 0.25)},  {'k', Dark(F, 0.35)},  {'P', Light(F, 0.25)}, {'Q', Light(F, 0.3)},
        {'R', Light(F, 0.35)}, {'S', Light(F, 0.4)},  {'T', Light(F, 0.5)},  {'m', 0xF0E6D8},       {'x', 0xFFFFFF},
        {'z', 0xFAFAFF}};
    std::map<uint32_t, char> out;
    for (auto [ch, c] : s) {
      // emplace keeps the first symbol for a colour. A second symbol with the same colour would
      // make grid print the wrong letter, so the collision is reported.
      bool fresh = out.emplace(c, ch).second;
      EXPECT_TRUE(fresh) << "two symbols share a colour: " << ch;
    }
    return out;
  }();
  return m;
}

// Rows 11 to 15 of every picture, the same for every plant, stage and pose: 's' soil, '=' rim, and
// 'o'/'d' the pot body. Counting the lettered cells gives 4 + 6 + 6 + 4 + 4 = 24 pixels.
const std::vector<std::string> pot = {"...ssss...", "..======..", "..oooood..", "...oood...", "...oood..."};

// The reference picture of a pose and stage on the whole canvas, pot included.
std::vector<std::string> expected(const drawing& d, int stage) {
  // Same 16-row by 10-column canvas that grid fills, so the two compare line by line.
  std::vector<std::string> g(16, std::string(10, '.'));
  for (const char* r : d.rows) {
    std::string row(r);
    // The first two characters hold the row number, padded with a space, so " 2" parses as 2.
    int y = std::stoi(row.substr(0, 2));
    // Stage 1 reads from offset 3, stage 2 from 14, stage 3 from 25, and stage 4 from 36. Callers
    // pass only stages 1 to 4.
    g[size_t(y)] = row.substr(3 + size_t(stage - 1) * 11, 10);
  }
  // The pot is written after the drawing rows. Drawings stop at row 10, so nothing is overwritten.
  for (size_t i = 0; i < pot.size(); ++i) g[11 + i] = pot[i];
  return g;
}

// Later pixels paint over earlier ones, as on screen; '?' marks a colour no symbol has.
std::vector<std::string> grid(const std::vector<P>& px) {
  // Pixels are written in list order, so a later pixel at the same cell replaces the earlier
  // symbol.
  std::vector<std::string> g(16, std::string(10, '.'));
  for (const auto& p : px) {
    // An off-canvas pixel is reported and skipped, so a bad coordinate never indexes the grid.
    if (p.X < 0 || p.X >= 10 || p.Y < 0 || p.Y >= 16) {
      ADD_FAILURE() << "pixel off the canvas at " << p.X << "," << p.Y;
      continue;
    }
    // An unmapped colour becomes '?', which then shows up as a visible difference from the
    // expected picture.
    auto f = symbols().find(p.C);
    g[size_t(p.Y)][size_t(p.X)] = f == symbols().end() ? '?' : f->second;
  }
  return g;
}

// Puts a newline before every row, so a failing comparison prints both grids as aligned blocks.
std::string show(const std::vector<std::string>& g) {
  std::string s;
  for (const auto& r : g) s += "\n" + r;
  return s;
}

// Linear search over the drawings. A missing plant and pose throws, so the test errors out instead
// of comparing against nothing.
const drawing& find(const std::string& plantName, const std::string& pose) {
  for (const auto& d : drawings)
    if (plantName == d.plant && pose == d.pose) return d;
  throw std::runtime_error("no drawing " + plantName + " " + pose);
}

// At t = 0, sin(0) = 0, so the swaying plants draw their calm pose. The still plants are checked
// at both times to show that time does not move them.
constexpr double swayT = std::numbers::pi / 3;  // sin(1.5 t) = 1: every swaying plant leans

}  // namespace

// Each plant at every stage in the pose that the time selects, against its reference drawing.
TEST(Plants, EveryStageAndPoseMatchesItsDrawing) {
  // One plant at one time: the drawing to compare with, and the animated pixels expected on top of
  // it.
  struct pick {
    const char* plant;
    const char* pose;
    double t;
    // Animated pixels on top of the drawing at that time, stage 4 only: x, y, symbol.
    std::vector<std::tuple<int, int, char>> extra;
  };
  // The still plants appear twice, at 0 and at swayT, against the same drawing. The flytrap at 3.3
  // is expected to be closed and at 0 open.
  const pick cases[] = {
      {"leafy", "calm", 0, {}},        {"leafy", "sway", swayT, {}},     {"cactus", "still", 0, {}},
      {"cactus", "still", swayT, {}},  {"flower", "calm", 0, {}},        {"flower", "sway", swayT, {}},
      {"bonsai", "still", 0, {}},      {"bonsai", "still", swayT, {}},   {"sunflower", "calm", 0, {}},
      {"sunflower", "sway", swayT, {}}, {"monstera", "calm", 0, {}},     {"monstera", "sway", swayT, {}},
      {"tulip", "calm", 0, {}},        {"tulip", "sway", swayT, {}},     {"palm", "still", 0, {}},
      {"palm", "still", swayT, {}},    {"rose", "calm", 0, {}},          {"rose", "sway", swayT, {}},
      {"bamboo", "calm", 0, {}},       {"bamboo", "sway", swayT, {}},    {"lavender", "still", 0, {}},
      {"lavender", "still", swayT, {}}, {"flytrap", "open", 0, {}},      {"flytrap", "closed", 3.3, {}},
      // Spores of the second and third mushroom at t = 0, of the first at pi/3.
      {"shroom", "still", 0, {{2, 3, 'T'}, {7, 3, 'T'}}},
      {"shroom", "still", swayT, {{4, 3, 'T'}}},
      // The sparkle shows while int(3t) is a multiple of 4.
      {"crystal", "still", 0, {{4, 2, 'x'}}},
      {"crystal", "still", swayT, {}},
  };
  // For every case, all four stages are checked against the matching column of the drawing.
  for (const auto& c : cases) {
    const drawing& d = find(c.plant, c.pose);
    Item it = plant(std::string("room_plant_") + c.plant);
    for (int stage = 1; stage <= 4; ++stage) {
      auto want = expected(d, stage);
      if (stage == 4)
        for (auto [x, y, ch] : c.extra) want[size_t(y)][size_t(x)] = ch;
      // renderPlant returns a piece whose width and height must match the 10 by 16 canvas that the
      // grids assume.
      roomPiece r = renderPlant(it, stage, c.t);
      EXPECT_EQ(r.w, 10);
      EXPECT_EQ(r.h, 16);
      // The comparison is made on the shown strings so that a failure prints both pictures.
      EXPECT_EQ(show(grid(r.px)), show(want)) << c.plant << " " << c.pose << " stage " << stage << " t=" << c.t;
    }
  }
}

// Each case pairs an asked stage with the stage it must look like. Anything below 1 draws as stage
// 1 and anything above 4 draws as stage 4; for example, -3 maps to 1 and 99 maps to 4.
TEST(Plants, StageOutsideOneToFourIsClamped) {
  struct {
    int asked, drawn;
  } const cases[] = {{0, 1}, {-3, 1}, {5, 4}, {9, 4}, {99, 4}};
  for (const char* name : {"room_plant_leafy", "room_plant_rose", "room_plant_shroom"}) {
    Item it = plant(name);
    for (auto c : cases) {
      EXPECT_EQ(renderPlant(it, c.asked, 0.25).px, renderPlant(it, c.drawn, 0.25).px) << name << " " << c.asked;
      // The same clamping is checked on plant2 with an empty starting list and the sway flag set.
      EXPECT_EQ(plant2(it, {}, c.asked, true, 0.25), plant2(it, {}, c.drawn, true, 0.25)) << name << " " << c.asked;
    }
  }
}

// Spores are picked out by colour: Light(bloomF, 0.5) is the 'T' of the symbol table.
TEST(Plants, SporesRiseFromTheMushroomsInTurn) {
  struct {
    double t;
    std::vector<std::pair<int64_t, int64_t>> spores;
  } const cases[] = {
      {0, {{2, 3}, {7, 3}}},
      {0.25, {{4, 5}, {2, 3}, {7, 3}}},
  };
  Item it = plant("room_plant_shroom");
  // Any other pixel drawn in this exact colour would be counted as a spore.
  const uint32_t spore = Light(bloomF, 0.5);
  for (const auto& c : cases) {
    std::vector<std::pair<int64_t, int64_t>> got;
    // The expected lists are compared in order, so the spore rising from the first mushroom at t =
    // 0.25 must come out before the two at row 3.
    for (const auto& p : plant2(it, {}, 4, false, c.t))
      if (p.C == spore) got.push_back({p.X, p.Y});
    EXPECT_EQ(got, c.spores) << "t=" << c.t;
    // Stages 1 to 3 must never contain a spore, at either time.
    for (int stage = 1; stage <= 3; ++stage)
      for (const auto& p : plant2(it, {}, stage, false, c.t)) EXPECT_NE(p.C, spore) << "stage " << stage;
  }
}

// The open pose is drawn at t = 0 and the closed pose at t = 3.3, the same times the drawing test
// uses.
TEST(Plants, FlytrapOpensAndClosesOnlyWithAHead) {
  Item it = plant("room_plant_flytrap");
  // Stages 1 and 2 have no trap head, so they look the same open or closed.
  for (int stage : {1, 2}) EXPECT_EQ(plant2(it, {}, stage, false, 0), plant2(it, {}, stage, false, 3.3));
  // From stage 3 on the trap head differs between the poses, so the outputs must differ.
  for (int stage : {3, 4}) EXPECT_NE(plant2(it, {}, stage, false, 0), plant2(it, {}, stage, false, 3.3));
}

// Stage 4 of the rose with the sway flag set must draw the same picture at every time, and must
// differ from the unswayed picture at that same time.
TEST(Plants, SwayFlagNotTimeChoosesThePose) {
  Item rose = plant("room_plant_rose");
  for (double t : {0.0, 1.0, 7.5}) {
    EXPECT_EQ(show(grid(plant2(rose, {}, 4, true, t))), show(grid(plant2(rose, {}, 4, true, 0))));
    EXPECT_NE(plant2(rose, {}, 4, true, t), plant2(rose, {}, 4, false, t));
  }
  Item leafy = plant("room_plant_leafy");
  // A single pixel in colour 7 handed in as the starting list.
  const std::vector<P> given{{1, 1, 7}};
  // The leafy plant is not among the plants that plant2 draws, so plant2 must return the given
  // list untouched.
  EXPECT_EQ(plant2(leafy, given, 4, true, 0), given) << "only the six added plants draw here";
}

// For each still plant and stage, the pixel lists at four later times must equal the list at t = 0
// exactly, order included.
TEST(Plants, StillPlantsDoNotChangeWithTime) {
  for (const char* name : {"room_plant_cactus", "room_plant_bonsai", "room_plant_palm", "room_plant_lavender"}) {
    Item it = plant(name);
    for (int stage = 1; stage <= 4; ++stage)
      for (double t : {0.5, 1.1, 2.7, 40.0})
        EXPECT_EQ(renderPlant(it, stage, t).px, renderPlant(it, stage, 0).px) << name << " " << stage << " t=" << t;
  }
}

// The template is unknown to isPlantTpl, yet renderPlant still draws the pot and soil and nothing
// else: exactly the 24 pot pixels.
TEST(Plants, UnknownTemplateGetsPotAndSoilAndRoomAnimationsRun) {
  Item odd = plant("room_plant_cabbage");
  EXPECT_FALSE(isPlantTpl("room_plant_cabbage"));
  auto r = renderPlant(odd, 3, 0);
  std::vector<std::string> want(16, std::string(10, '.'));
  for (size_t i = 0; i < pot.size(); ++i) want[11 + i] = pot[i];
  EXPECT_EQ(show(grid(r.px)), show(want));
  EXPECT_EQ(r.px.size(), 24u);

  // A bobbing plant lifts pot and all while sin(3.2 t) > 0.
  Item bob = plant("room_plant_tulip", {"bob"});
  Item calm = plant("room_plant_tulip");
  const double up = 0.3, down = 1.2;  // sin(0.96) > 0, sin(3.84) < 0
  // Pixels are paired by index, so the bobbing render must keep the same count and order as the
  // calm one and only shift each Y up by one.
  auto lifted = renderPlant(bob, 4, up).px, base = renderPlant(calm, 4, up).px;
  ASSERT_EQ(lifted.size(), base.size());
  for (size_t i = 0; i < base.size(); ++i) EXPECT_EQ(lifted[i].Y, base[i].Y - 1);
  // While the sine is negative, the bobbing plant must be identical to the calm one, not lowered.
  EXPECT_EQ(renderPlant(bob, 4, down).px, renderPlant(calm, 4, down).px);
}

// With the palette cleared, the sunflower must still draw, using whatever palC returns for each
// slot.
TEST(Plants, EmptyPaletteDrawsInFallbackColours) {
  Item it = plant("room_plant_sunflower");
  it.pal.clear();
  auto px = renderPlant(it, 4, 0).px;
  ASSERT_FALSE(px.empty());
  // The first pixel emitted is expected to be the pot rim, the '=' colour derived from slot 0.
  // This makes emission order part of what is tested.
  EXPECT_EQ(px[0].C, Light(it.palC(0), 0.25)) << "pot rim";
  bool head = false;
  // The stage 4 sunflower head has a 'B' at column 2 of row 0, drawn in slot 2. The whole list is
  // scanned for that cell because its position in the list is not fixed here.
  for (const auto& p : px) head = head || (p.X == 2 && p.Y == 0 && p.C == it.palC(2));
  EXPECT_TRUE(head);
}
