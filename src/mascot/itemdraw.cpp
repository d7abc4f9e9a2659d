/*
 * Builds the mascot's own look from the configuration and draws the code-drawn world items on it.
 * lookOf runs applyFurKey, which chooses the custom fur (gated by customFurAllowed, whose answer
 * is cached for 20 s), a catalogue fur, or a built-in fur row; the look's fur then feeds
 * worldPattern, which colours single body cells by pattern name. The worldHead, worldNeck,
 * worldFace, worldBack and worldBackFront calls look a key up in static grid tables or fixed
 * branches and fall back to the catalogue drawers, returning whether anything was drawn. Animated
 * items read animMs on every call, so each frame depends only on the current time. Rectangles are
 * gathered in a blockBatch and painted by its flush.
 */
#include "mascot/itemdraw.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "base/clock.h"
#include "base/config.h"
#include "base/text.h"
#include "itemart/db.h"
#include "kit/paint.h"
#include "mascot/breeds.h"
#include "mascot/itemdrawdb.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "play/wardrobe.h"
#include "win/tables.h"

// =====================================================================================
// putting the fur on
// =====================================================================================

void applyFurKey(mascotLook& look, const std::string& key) {
  // Cleared first, so a catalogue fur from an earlier call does not stay on the look when this key
  // names a custom or built-in fur.
  look.dbFur = nullptr;
  if (key == "custom") {
    Config c = getCfg();
    // The custom design is only passed on when the play state is a JSON object and ownership is
    // confirmed; otherwise nullopt goes in, and applyCustomFur turns that into the "brelvo" fur.
    applyCustomFur(look, c.playState->is_object() && customFurAllowed() ? customFurOf(c) : std::nullopt);
    return;
  }
  if (const itemart::Item* it = dbItemKey("fur", key)) {
    applyDBFur(look, it);
    return;
  }
  // An unknown key keeps the first row of the built-in list, so that list must not be empty.
  const auto& list = furList();
  const furRow* f = &list[0];
  for (const furRow& r : list)
    if (r.key == key) {
      f = &r;
      break;
    }
  // An eye value of 0 in the row means the row has no eye colour of its own, so defaultEyeColor is
  // used.
  look.colours = fur{f->body, f->shade, f->high, f->cheek, f->eye ? f->eye : defaultEyeColor, f->pattern, f->pat};
  look.rainbow = f->pattern == "rainbow";
  // Resetting the body turns the pixel body off; lookOf sets it again afterwards when it is
  // enabled.
  look.body.reset();
}

mascotLook lookOf(const Config& c) {
  mascotLook look;
  // A locked fur or species is replaced by the default key ("brelvo" or "pemmi") before anything
  // is applied.
  applyFurKey(look, lookLocked("fur", c.fur, c) ? "brelvo" : c.fur);
  look.species = lookLocked("species", c.species, c) ? "pemmi" : c.species;
  // A species with colours of its own keeps them under the default furs.
  if (c.fur.empty() || c.fur == "orange" || c.fur == "brelvo")
    if (const itemart::Item* sp = dbItemKey("species", look.species); sp && !sp->Draw.Pal.empty())
      applyDBFur(look, sp);
  // Set last, because applyFurKey has just reset the body.
  if (c.pixelBodyOn) look.body = normGrid(*c.pixelBody, 12, 15);
  return look;
}

// =====================================================================================
// the own fur design
// =====================================================================================

namespace {
// Cached answer of customFurAllowed; customFurCheckedAt holds the default time point until the
// first check, which marks the cache as empty.
bool customFurOK = false;
steadyTime customFurCheckedAt{};
}  // namespace

// Resetting to the default time point makes the next customFurAllowed call ask ownedSigned again.
void forgetCustomFurCheck() { customFurCheckedAt = {}; }

bool customFurAllowed() {
  // The mascot asks on every frame: ownership is looked up at most every 20 s.
  steadyTime now = steadyNow();
  // Example: checked at 5 s, a call at 24 s gets the cached answer (19 s < 20 s), and a call at 25
  // s asks again.
  if (customFurCheckedAt != steadyTime{} && now - customFurCheckedAt < std::chrono::seconds(20)) return customFurOK;
  customFurOK = ownedSigned("fur:custom");
  customFurCheckedAt = now;
  return customFurOK;
}

void applyCustomFur(mascotLook& look, const std::optional<furCustom>& f) {
  if (!f) {
    applyFurKey(look, "brelvo");
    return;
  }
  customFur& k = look.custom;
  // Each colour falls back to the one before it: a missing c2 gives a plain belly in the main
  // colour, and a missing c3 gives marks in the main colour.
  k.main = hexCol(f->c1, 0xBFC13F);
  k.belly = hexCol(f->c2, k.main);
  k.mark = hexCol(f->c3, k.main);
  k.pattern = f->pat;
  // The channels feed a weighted brightness test for the eye colour below.
  int r = GetRValue(k.main), g = GetGValue(k.main), b = GetBValue(k.main);
  look.dbFur = nullptr;
  // Dark fur gets light eyes: black fur gives 0 < 500 and so 0xFAF0F0, while white fur gives 3·255
  // + 6·255 + 255 = 2550, which keeps defaultEyeColor.
  look.colours = fur{k.main, blend(k.main, 0, 0.68), blend(k.main, 0xFFFFFF, 0.45), 0xA096F6,
                     3 * r + 6 * g + b < 500 ? COLORREF(0xFAF0F0) : defaultEyeColor, "custom", k.mark};
  look.body.reset();
  look.rainbow = false;
}

// =====================================================================================
// world fur patterns
// =====================================================================================

namespace {

using palette = std::vector<uint32_t>;  // 0xRRGGBB
// Palettes are written as 0xRRGGBB and converted to COLORREF by rgbOfRef when a colour is picked.
const palette holoPal = {0xFFBEE6, 0xE6BEFF, 0xBEC8FF, 0xAAE6FF, 0xAAFFEB, 0xD2FFC8, 0xFFF0BE, 0xFFC8D2, 0xE6BEFF, 0xC8BEFF};
const palette beachPal = {0xFFC864, 0xFAAA5A, 0xF58C6E, 0xE66E8C, 0xBE64A0, 0x786EB4, 0x468CC8, 0x32A0C8, 0x3CB4C8, 0xEBD296};
const palette frostPal = {0xFAFCFF, 0xEBF5FF, 0xDCEEFC, 0xCDE6FA, 0xBEDEF8, 0xAFD4F5, 0xA5CDF2, 0xAFD4F5, 0xC8E4FA, 0xE1F0FF};
const palette aurora2Pal = {0x192850, 0x285A6E, 0x32AA82, 0x5AE696, 0xA0F0AA, 0xE696D2, 0xC86ED2, 0x8C5AC8, 0x5046A0, 0x28326E};
const palette plusgoldPal = {0xFFF0AA, 0xFADC78, 0xF5CD5A, 0xF0C346, 0xEBB93C, 0xF0C346, 0xFAD764, 0xF0BE41, 0xDCA52D, 0xC89123};
const palette rstreakPal = {0xF05A5A, 0xF58C46, 0xF5C850, 0x82D26E, 0x5AB4E6, 0x8C78E6, 0xC878DC};

// The index wraps in both directions: i = -3 with n = 10 gives ((-3 % 10) + 10) % 10 = 7.
COLORREF at(const palette& p, int i) {
  int n = int(p.size());
  return rgbOfRef(p[((i % n) + n) % n]);
}
// Spreads the 12 body rows over the 10 palette entries: row 6 gives 60 / 12 = 5, and row 11 gives
// 110 / 12 = 9.
COLORREF byRow(const palette& p, int row) { return at(p, row * 10 / 12); }
// Remainder that stays in 0..m-1 for negative a and positive m, unlike %.
int mod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

// Each named pattern returns true with its cell colour; any other pattern name returns the base
// colour and false, so the caller keeps its own colouring.
std::pair<unsigned long, bool> worldPattern(const fur& f, int cx, int cy, unsigned long base) {
  const std::string& p = f.pattern;
  COLORREF pat = f.pat;
  if (p == "camo") {
    // Two crossing diagonal lattices of the pattern colour; for example, cell (0, 0) has mod(0, 7)
    // == 0 and so gets pat.
    if (mod(cx + 2 * cy, 7) == 0 || mod(cy + 2 * cx, 9) == 1) return {pat, true};
    return {mod(cy + 3 * cx, 11) == 4 ? rgbOfRef(0x96825A) : base, true};
  }
  if (p == "holo") return {at(holoPal, cy + cx / 4), true};
  // A one-cell frame in the pattern colour on columns 0 and 14 and rows 0 and 9.
  if (p == "neon") return {cx == 0 || cx == 14 || cy == 0 || cy == 9 ? pat : base, true};
  if (p == "beach") return {byRow(beachPal, cy), true};
  if (p == "frost") return {mod(7 * cx + 3 * cy, 17) == 0 ? rgbOfRef(0xFFFFFF) : byRow(frostPal, cy), true};
  if (p == "swirl") return {mod(cx + 2 * cy, 6) == 0 || mod(cy + 2 * cx, 11) == 3 ? pat : base, true};
  if (p == "cosmic") {
    if (mod(5 * cx + 3 * cy, 11) == 0) return {pat, true};
    return {mod(cx + cy, 9) == 0 ? rgbOfRef(0x965ADC) : base, true};
  }
  if (p == "aurora2") return {byRow(aurora2Pal, cy), true};
  if (p == "rstreak") return {at(rstreakPal, cy + cx / 2), true};
  if (p == "plusgold") {
    // The glint lines move one step every 180 ms, so the highlight drifts across the body over
    // time.
    int64_t ms = steadyMs(steadyNow());
    if ((cx + cy + ms / 180) % 11 == 0) return {rgbOfRef(0xFFFFE6), true};
    return {byRow(plusgoldPal, cy), true};
  }
  return {base, false};
}

// =====================================================================================
// world items on the mascot
// =====================================================================================

int64_t animMs() { return steadyMs(steadyNow()); }

namespace {

COLORREF hex(uint32_t rrggbb) { return rgbOfRef(rrggbb); }
// A real RGB COLORREF always has a zero top byte, so this value never equals a hex() result and
// can mark "draw nothing" in capes.
constexpr COLORREF noColour = 0xFFFFFFFF;

// Alternates every periodMs: with 500, it is on for 0–499 ms, off for 500–999 ms, and so on.
bool blinkOn(int64_t periodMs) { return (animMs() / periodMs) % 2 == 0; }

const letterMap& goldMap() {
  static const letterMap m = {{'Y', hex(0xFACD3C)}, {'D', hex(0xC89623)}, {'W', hex(0xFFFADC)}, {'K', hex(0x3C2814)}};
  return m;
}
const letterMap& iceMap() {
  static const letterMap m = {{'C', hex(0x96DCFA)}, {'W', hex(0xFAFFFF)}, {'L', hex(0xC8EBFF)}, {'B', hex(0x5AA0DC)}};
  return m;
}

// A fixed pixel drawing: col and row give where its top-left cell goes relative to the body origin
// in cells (negative rows sit above the body), rows hold one letter per cell, and colours maps
// each letter to its colour.
struct worldGrid {
  const char* key;
  int col, row;
  std::vector<std::string> rows;
  letterMap colours;
};

// Built once on first use; every entry's colour map is fixed except where worldHead overrides
// letters per frame.
const std::vector<worldGrid>& headGrids() {
  static const std::vector<worldGrid> g = {
      {"topper", 0, -5, {".....PPPPP.....", ".....PPPPP.....", ".....YYSYY.....", ".....PPPPP.....", "...PPPPPPPPP..."},
       {{'P', hex(0x6E328C)}, {'Y', hex(0xF0C33C)}, {'S', hex(0xFFFAC8)}}},
      {"snowman", 5, -7, {".KKK.", ".KKK.", "KKKKK", ".WWW.", "WKWKW", "WWOWW", ".WWW."},
       {{'K', hex(0x28282D)}, {'W', hex(0xF5F8FF)}, {'O', hex(0xF08C28)}}},
      {"plus_apr", 0, -4, {"...Y...W...Y...", "...YY.WWW.YY...", "...YYYYWYYYY...", "...YPYYPYYPY..."},
       {{'Y', hex(0xFACD3C)}, {'P', hex(0x9650DC)}, {'W', hex(0xFFFADC)}}},
      {"plus_dec", 0, -5, {"..........WW...", ".........YD....", ".......YYYD....", ".....YYYYYYD...", "...DDDDDDDDDD.."},
       goldMap()},
      {"icecrown", 0, -4, {"...W...W...W...", "...CW.LCL.WC...", "...CCLCCCLCC...", "...BCBCBCBCB..."}, iceMap()},
      {"reindeer", 0, -3, {".B.B.......B.B.", "..BB.......BB..", "...B.......B..."}, {{'B', hex(0x8C5A32)}}},
      {"earmuffs", 0, -2, {"...BBBBBBBBB...", "..B.........B..", "PP...........PP", "PP...........PP", "PP...........PP"},
       {{'B', hex(0x505A6E)}, {'P', hex(0xF5A0C8)}}},
      {"partyhat", 9, -5, {"..W..", "..R..", ".RYR.", ".YRY.", "RYRYR"},
       {{'W', hex(0xFAFAFA)}, {'R', hex(0xE64B5A)}, {'Y', hex(0xFAD23C)}}},
      {"santahat", 0, -5, {"...........WW..", ".........RRW...", "......RRRRR....", "....RRRRRRRR...", "..WWWWWWWWWWW.."},
       {{'R', hex(0xD22832)}, {'W', hex(0xFAFAFA)}}},
      {"astronaut", 0, -5, {"...........R...", "....WWWWWWWG...", "..WWHWWWWWWWW..", ".WHWWWWWWWBBWW.", "GGGGGGGGGGGGGGG"},
       {{'W', hex(0xF0F2F5)}, {'B', hex(0x3C78DC)}, {'G', hex(0x9BA0AA)}, {'R', hex(0xF04646)}, {'H', hex(0xFFFFFF)}}},
      {"partyteam", 0, -5, {".......O.......", "......YGY......", ".....GYGYG.....", "....YGYGYGY....", "...GYGYGYGYG..."},
       {{'Y', hex(0xFAD23C)}, {'G', hex(0x46B464)}, {'O', hex(0xF58C32)}}},
      {"loyalcrown", 0, -4, {"...Y..Y.Y..Y...", "...YY.YYY.YY...", "...YWYYWYYWY...", "...HHHHHHHHH..."},
       {{'Y', hex(0xFACD3C)}, {'H', hex(0xC89623)}, {'W', hex(0xFFFFFF)}}},
      {"royalcrown", 0, -5, {".......G.......", "...Y...Y...Y...", "...YY.YYY.YY...", "...YRYYBYYRY...", "...DDDDDDDDD..."},
       {{'Y', hex(0xFACD3C)}, {'D', hex(0xB4821E)}, {'R', hex(0xDC283C)}, {'B', hex(0x3C64DC)}, {'G', hex(0x32B45A)}}},
      {"flowercrown", 0, -2, {"..RYR.PWP.LYL..", "..GGGGGGGGGGG.."},
       {{'R', hex(0xF05A6E)}, {'Y', hex(0xFAD23C)}, {'P', hex(0xFAA0C8)}, {'W', hex(0xFFFFFF)}, {'L', hex(0xB48CF0)},
        {'G', hex(0x50AA50)}}},
  };
  return g;
}

const std::vector<worldGrid>& neckGrids() {
  static const std::vector<worldGrid> g = {
      {"star", 1, 8, {"KK.........KK", "..KK.....KK..", "....KKYKK....", ".....YYY.....", "......Y......"},
       {{'K', hex(0xB4B4BE)}, {'Y', hex(0xFAD23C)}}},
      {"icicle", 1, 8, {"LLLLLLLLLLLLL", "C.W.C.C.C.W.C", "B...C...C...B"}, iceMap()},
      {"plus_jan", 0, 8, {".YYYYYYYYYYYYY.", "..YDYDYDYDYDY..", "..........YD...", "..........WY..."}, goldMap()},
      {"wintersc", 0, 8, {".GGGGGGGGGGGGG.", "..GWGRGWGRGWG..", "..........GR...", "..........WG..."},
       {{'G', hex(0x2D8C50)}, {'W', hex(0xFAFAFA)}, {'R', hex(0xD22832)}}},
      {"goldchain", 1, 8, {"Y.Y.Y.Y.Y.Y.Y", ".Y.D.....D.Y.", "....DYYYD....", ".....YWY....."}, goldMap()},
      {"knitscarf", 0, 8, {".OOOOOOOOOOOOO.", "..ODODODODODO..", "..........OD...", "..........WW...", "..........O.O.."},
       {{'O', hex(0xF08C3C)}, {'D', hex(0xBE5F28)}, {'W', hex(0xFAF0E6)}}},
      {"sportband", 1, 8, {"BB.........BB", "..BB.....BB..", "....BBKBB....", ".....GGWG...."},
       {{'B', hex(0x3C78DC)}, {'K', hex(0x282830)}, {'G', hex(0xB4BEC8)}, {'W', hex(0xFFFFFF)}}},
      {"lei_tropic", 1, 8, {"OPOYOPOYOPOYO", ".G.G.OPO.G.G.", "......Y......"},
       {{'O', hex(0xFA8C3C)}, {'P', hex(0xF56EAA)}, {'Y', hex(0xFADC50)}, {'G', hex(0x46AA5A)}}},
  };
  return g;
}

const std::vector<worldGrid>& faceGrids() {
  static const std::vector<worldGrid> g = {
      {"mask3d", 3, 3, {"WWWWWWWWW", "WRRW.WCCW", "WRRWWWCCW", "WWWW.WWWW"},
       {{'W', hex(0xF5F5F5)}, {'R', hex(0xE63C46)}, {'C', hex(0x3CC8E6)}}},
      {"plus_feb", 3, 3, {"YYYY.YYYY", "YKKYDYKKY", "YKKY.YKKY", "DYYD.DYYD"}, goldMap()},
      {"skigoggles", 0, 3, {"SSSKKKKKKKKKSSS", "SSSKOOWOOOOKSSS", "...KOOOOOOOK...", "....KKK.KKK...."},
       {{'S', hex(0x3C3C50)}, {'K', hex(0x1E1E28)}, {'O', hex(0xFAA032)}, {'W', hex(0xFFF0C8)}}},
      {"curlystache", 3, 6, {".KKK.KKK.", "K.KK.KK.K"}, {{'K', hex(0x3C2819)}}},
      {"nerdglasses", 2, 3, {"KKKKK.KKKKK", "KWW.KKKWW.K", "K...K.K...K", "KKKKK.KKKKK"},
       {{'K', hex(0x1E1E23)}, {'W', hex(0xDCF0FF)}}},
      {"pixelshades", 2, 4, {"KKKKKKKKKKK", ".KWKK.KWKK.", "..KK...KK.."}, {{'K', hex(0x141419)}, {'W', hex(0xFAFAFA)}}},
      {"gingerglasses", 3, 3, {"BWBB.BBWB", "B..BBB..B", "B..B.B..B", "BBWB.BWBB"},
       {{'B', hex(0xA5643C)}, {'W', hex(0xFAFAF0)}}},
  };
  return g;
}

// Linear search that returns the first entry with that key, or nullptr when none matches.
const worldGrid* gridOf(const std::vector<worldGrid>& list, const std::string& key) {
  for (const worldGrid& g : list)
    if (key == g.key) return &g;
  return nullptr;
}

void drawGrid(HDC dc, POINT b, int u, const worldGrid& g, const letterMap& colours) {
  sprite(dc, b.x, b.y, u, g.col, g.row, g.rows, colours);
}

// Cells from column c0 to c1 and row r0 to r1, both ends included.
void pxBox(blockBatch& bb, POINT b, int u, int c0, int r0, int c1, int r1, COLORREF col) {
  // Both ends are included, so a single cell has c0 == c1: with u = 4 and column 7, x runs from
  // b.x + 28 to b.x + 32.
  bb.add(b.x + c0 * u, b.y + r0 * u, b.x + (c1 + 1) * u, b.y + (r1 + 1) * u, col);
}

// A cape beside and under the body, one cell wider on each side every three rows.
void capeShape(HDC dc, POINT b, int u, const std::function<COLORREF(int r, int c, int half)>& colourOf) {
  // Every cell is added to one batch and painted in a single flush at the end.
  blockBatch bb;
  for (int r = 4; r <= 12; r++) {
    // Rows 4–6 get half 1, rows 7–9 get half 2 and rows 10–12 get half 3, so row 12 spans columns
    // -3 to 17.
    int half = (r - 4) / 3 + 1;
    for (int c = -half; c <= 14 + half; c++) {
      COLORREF col = colourOf(r, c, half);
      // Cells for which the colour function returns noColour are left undrawn.
      if (col != noColour) pxBox(bb, b, u, c, r, c, r, col);
    }
  }
  bb.flush(dc);
}

// True for the outermost column on either side of the cape's current row.
bool capeEdge(int c, int half) { return c == -half || c == 14 + half; }

bool worldCape(HDC dc, POINT b, int u, const std::string& key) {
  int64_t ms = animMs();
  if (key == "company") {
    // The company cape is a darker shade of the configured shirt colour and covers only rows 4–9.
    COLORREF back = blend(hexCol(getCfg().shirtColor, hex(0x3FC1BF)), 0, 0.8);
    capeShape(dc, b, u, [&](int r, int, int) { return r <= 9 ? back : noColour; });
  } else if (key == "plus_mar") {
    capeShape(dc, b, u, [&](int r, int c, int half) {
      if (capeEdge(c, half)) return hex(0xBE8C1E);
      // The glint phase advances once every 250 ms and cycles through 13 steps, which moves the
      // sparkles along the diagonals.
      return mod(int((ms / 250) % 13) + 3 * c + 5 * r, 13) == 0 ? hex(0xFFFFE6) : hex(0xF5C846);
    });
  } else if (key == "santacoat") {
    capeShape(dc, b, u, [](int r, int c, int half) { return r == 12 || capeEdge(c, half) ? hex(0xFAFAFA) : hex(0xC81E2D); });
  } else if (key == "royalcape") {
    capeShape(dc, b, u, [](int r, int c, int half) {
      if (r == 4) return mod(c + 20, 3) == 0 ? hex(0x1E1E23) : hex(0xFAFAFA);
      if (r == 12) return hex(0xF0C33C);
      return capeEdge(c, half) ? hex(0x5A1E6E) : hex(0x822DA0);
    });
  } else if (key == "cometcape") {
    capeShape(dc, b, u, [](int r, int c, int) {
      if (r == 11) return hex(0xFAC850);
      if (r == 12) return hex(0xFA963C);
      if (mod(3 * r + 7 * c, 13) == 0) return hex(0xFFFADC);
      // Rows 11 and 12 return earlier, so the gradient fraction only runs from 0 at row 4 up to
      // 6/7 at row 10.
      return blend(hex(0x1E3282), hex(0x46A0DC), (r - 4) / 7.0);
    });
  } else if (key == "frostcape") {
    capeShape(dc, b, u, [](int r, int c, int half) {
      if (capeEdge(c, half)) return hex(0x5AA0DC);
      if (mod(7 * r + 5 * c, 11) == 0) return hex(0xFFFFFF);
      // The fraction (r - 4) / 8 reaches 1 at row 12, so the bottom row gets the full second
      // colour.
      return blend(hex(0x96DCFA), hex(0x5AA0DC), (r - 4) / 8.0);
    });
  } else if (key == "legendcape") {
    capeShape(dc, b, u, [&](int r, int c, int half) {
      if (capeEdge(c, half) || r == 12) return hex(0xF0C33C);
      if (mod(int((ms / 200) % 17) + 3 * c + 5 * r, 17) == 0) return hex(0xFFF5C8);
      return blend(hex(0x28143C), hex(0x140F19), (r - 4) / 8.0);
    });
  } else {
    // False tells worldBack to try its other item kinds.
    return false;
  }
  return true;
}

// The 3 x 5 letters of the company shirt.
const std::map<uint32_t, std::array<const char*, 5>>& shirtFont() {
  // Keys are code points, not bytes; the three entries above 0x7F are the upper-case letters that
  // drawCompanyShirt's case folding produces from their lower-case forms.
  static const std::map<uint32_t, std::array<const char*, 5>> f = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
      {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
      {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
      {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
      {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
      {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
      {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
      {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
      {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
      {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
      {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
      {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
      {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
      {'&', {".#.", "#.#", ".#.", "#.#", ".##"}}, {'-', {"...", "...", "###", "...", "..."}},
      {0xC4, {"#.#", ".#.", "#.#", "###", "#.#"}}, {0xD6, {"#.#", ".#.", "#.#", "#.#", ".#."}},
      {0xDC, {"#.#", "...", "#.#", "#.#", "###"}},
  };
  return f;
}

}  // namespace

// Only letters that appear in the colour map are drawn, so '.' and any other letters leave gaps.
void mirrorWings(HDC dc, POINT b, int u, const std::vector<std::string>& rows, const letterMap& colours) {
  blockBatch bb;
  for (size_t i = 0; i < rows.size(); i++)
    for (size_t j = 0; j < rows[i].size(); j++) {
      auto it = colours.find(rows[i][j]);
      if (it == colours.end()) continue;
      int r = int(i) + 2;
      // Column j goes to j - 5 on the left and to 19 - j on the right: j = 0 gives -5 and 19, and
      // j = 4 gives -1 and 15.
      pxBox(bb, b, u, int(j) - 5, r, int(j) - 5, r, it->second);
      pxBox(bb, b, u, 19 - int(j), r, 19 - int(j), r, it->second);
    }
  bb.flush(dc);
}

bool worldHead(HDC dc, POINT b, int u, const std::string& key) {
  const worldGrid* g = gridOf(headGrids(), key);
  if (!g) return false;
  // A copy, so the per-frame blink colours do not change the static table.
  letterMap colours = g->colours;
  if (key == "astronaut") colours['R'] = blinkOn(500) ? hex(0xF04646) : hex(0x962828);
  if (key == "loyalcrown") colours['W'] = blinkOn(700) ? hex(0xFFFFFF) : hex(0xFAE696);
  drawGrid(dc, b, u, *g, colours);
  if (key == "reindeer") {
    blockBatch bb;
    // The nose cell at column 7, row 6 is drawn after the antlers and switches shade every 600 ms.
    pxBox(bb, b, u, 7, 6, 7, 6, blinkOn(600) ? hex(0xE62832) : hex(0xFF5A5A));
    bb.flush(dc);
  }
  return true;
}

bool worldNeck(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  if (key == "flamescarf") {
    // The grid's colour map is empty because the colours are passed in on every frame; O and Y
    // swap every 150 ms to make the flames flicker.
    static const worldGrid g{"flamescarf", 0, 8, {".RRRRRRRRRRRRR.", "..ROYORYOROYR..", "..........RO...", "..........OY..."}, {}};
    bool on = blinkOn(150);
    drawGrid(dc, b, u, g,
             {{'R', hex(0xDC3228)}, {'O', on ? hex(0xFA8C28) : hex(0xFFDC50)}, {'Y', on ? hex(0xFFDC50) : hex(0xFA8C28)}});
    return true;
  }
  if (key == "lights") {
    static const COLORREF bulbs[4] = {hex(0xF03C3C), hex(0xFAD23C), hex(0x46C85A), hex(0x508CFA)};
    blockBatch bb;
    pxBox(bb, b, u, 1, 8, 13, 8, hex(0x283C28));
    // Bulbs whose index parity matches the phase are lightened, so alternate bulbs light up every
    // 400 ms.
    int64_t phase = (animMs() / 400) % 2;
    for (int i = 0; i < 7; i++) {
      COLORREF c = bulbs[i % 4];
      if (i % 2 == phase) c = blend(c, hex(0xFFFFFF), 0.6);
      // Seven bulbs sit on odd columns 1 to 13 in row 9, just below the wire in row 8.
      pxBox(bb, b, u, 2 * i + 1, 9, 2 * i + 1, 9, c);
    }
    bb.flush(dc);
    return true;
  }
  if (const worldGrid* g = gridOf(neckGrids(), key)) {
    drawGrid(dc, b, u, *g, g->colours);
    return true;
  }
  // Keys that neither the fixed branches nor the table know go to the catalogue, whose result is
  // returned.
  return drawDBSlotKey(dc, look, b, u, "neck", key);
}

bool worldFace(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  const worldGrid* g = gridOf(faceGrids(), key);
  // An unknown key is passed to the catalogue face item of that key.
  if (!g) return drawDBSlotKey(dc, look, b, u, "face", key);
  drawGrid(dc, b, u, *g, g->colours);
  if (key == "plus_feb" && blinkOn(600)) {
    blockBatch bb;
    pxBox(bb, b, u, 12, 2, 12, 2, hex(0xFFFFFF));
    bb.flush(dc);
  }
  return true;
}

bool worldBack(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  // Capes are tried first; the grid table and the other branches are only reached when worldCape
  // draws nothing.
  if (worldCape(dc, b, u, key)) return true;
  // Built once on first use; it holds the back items that are plain grids.
  static const std::vector<worldGrid> grids = {
      {"guitar", 12, 1, {".......KK", "......KK.", ".....B...", "....B....", ".OOB.....", "OOKOO....", "OKKKO....",
                          "OOKOO....", ".OOO....."},
       {{'K', hex(0x2D1E14)}, {'B', hex(0x8C5A32)}, {'O', hex(0xE68C32)}}},
      {"balloon", 15, -7, {".RR.", "RWRR", "RRRR", ".RR.", "..K.", ".K..", ".K..", "K...", "K..."},
       {{'R', hex(0xF0465A)}, {'W', hex(0xFFC8D2)}, {'K', hex(0x5A5A64)}}},
      {"presents", -3, 2, {".YY.", "GGYG", "GGYG", "YYYY", "RRYR", "RRYR", "RRYR"},
       {{'G', hex(0x46AA5A)}, {'Y', hex(0xFAD23C)}, {'R', hex(0xDC3C46)}}},
      {"surfboard", 14, -4, {".T.", "TTT", "TRT", "TRT", "TRT", "TRT", "TRT", "TRT", "TRT", "TRT", "TTT", ".T."},
       {{'T', hex(0xF5DC8C)}, {'R', hex(0xE64B3C)}}},
  };
  if (key == "wings_bat") {
    mirrorWings(dc, b, u, {"E.E.E", "EWEWE", "EWWWW", ".EWWW", "..EWW", "...EW", "....E"},
                {{'W', hex(0x962846)}, {'E', hex(0x50142D)}});
    return true;
  }
  if (key == "snowwings") {
    mirrorWings(dc, b, u, {"...WW", "..WCW", ".WWWC", "WCWWE", ".WWCE", "..WWE", "...WE"},
                {{'W', hex(0xFAFCFF)}, {'C', hex(0xA0D7F5)}, {'E', hex(0x7896BE)}});
    return true;
  }
  if (const worldGrid* g = gridOf(grids, key)) {
    if (key == "balloon") {
      // The nearest whole number to 0.6 sin(ms/400), halves away from zero.
      double v = 0.6 * std::sin(double(animMs()) / 400.0);
      worldGrid moved = *g;
      moved.row += int(std::round(v));
      drawGrid(dc, b, u, moved, g->colours);
    } else {
      drawGrid(dc, b, u, *g, g->colours);
    }
    if (key == "presents")
      sprite(dc, b.x, b.y, u, 14, 4, {"BBYB", "YYYY", "BBYB", "BBYB"}, {{'B', hex(0x508CE6)}, {'Y', hex(0xFAD23C)}});
    return true;
  }
  // The box-built items below add to this batch, and the flush at the end paints them all at once.
  blockBatch bb;
  if (key == "sled") {
    pxBox(bb, b, u, -3, 3, -2, 10, hex(0xAA6E3C));
    pxBox(bb, b, u, -3, 5, -2, 5, hex(0x784B28));
    pxBox(bb, b, u, -3, 8, -2, 8, hex(0x784B28));
    pxBox(bb, b, u, -4, 2, -4, 11, hex(0xD22832));
    pxBox(bb, b, u, -3, 1, -3, 1, hex(0xD22832));
  } else if (key == "hikerpack") {
    pxBox(bb, b, u, -3, 3, -1, 10, hex(0x468250));
    pxBox(bb, b, u, -3, 6, -1, 6, hex(0x2D5A37));
    pxBox(bb, b, u, -4, 1, 0, 2, hex(0xC83C3C));
    pxBox(bb, b, u, 15, 4, 16, 9, hex(0x468250));
    pxBox(bb, b, u, 15, 7, 16, 7, hex(0x2D5A37));
  } else if (key == "jetpack_space") {
    bool on = blinkOn(100);
    for (int c0 : {-2, 15}) {
      pxBox(bb, b, u, c0, 2, c0 + 1, 9, hex(0xEBEEF5));
      pxBox(bb, b, u, c0, 2, c0 + 1, 2, hex(0x4678E6));
      pxBox(bb, b, u, c0, 5, c0 + 1, 5, hex(0x4678E6));
      pxBox(bb, b, u, c0, 10, c0 + 1, 10, on ? hex(0x78C8FF) : hex(0xFAFAFF));
      pxBox(bb, b, u, c0, 11, c0 + 1, 12, on ? hex(0xFAFAFF) : hex(0x78C8FF));
    }
  } else {
    // Returns the catalogue's answer straight away; nothing has been added to the batch on this
    // path.
    return drawDBBackKey(dc, look, b, u, key);
  }
  bb.flush(dc);
  return true;
}

void worldBackFront(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  blockBatch bb;
  if (key == "sled" || key == "hikerpack" || key == "jetpack_space") {
    // Two shoulder straps in columns 3 and 11, running from row 6 to row 9, in front of the body.
    for (int c : {3, 11}) pxBox(bb, b, u, c, 6, c, 9, hex(0x5A5F6E));
  } else if (key == "guitar") {
    // A diagonal strap from (11, 3) down to (5, 9), across the body.
    for (int i = 3; i <= 9; i++) pxBox(bb, b, u, 14 - i, i, 14 - i, i, hex(0x784628));
  } else if (key == "company") {
    drawCompanyShirt(dc, look, b, u);
  } else if (key == "plus_mar" || key == "royalcape" || key == "cometcape" || key == "frostcape" || key == "legendcape") {
    pxBox(bb, b, u, 7, 8, 7, 8, hex(0xFACD3C));
  } else if (key == "santacoat") {
    const std::vector<std::string>& rows = speciesRowsOf(look.species);
    // The dark belt only fills cells of row 9 that the species outline covers, and it is skipped
    // for species with fewer than ten rows.
    if (rows.size() > 9)
      for (int c = 0; c < 15 && c < int(rows[9].size()); c++)
        if (rows[9][c] != '.') pxBox(bb, b, u, c, 9, c, 9, hex(0x1E1C20));
    pxBox(bb, b, u, 6, 9, 8, 9, hex(0xFACD3C));
  } else if (key != "balloon" && key != "presents" && key != "snowwings" && key != "surfboard" && key != "wings_bat") {
    drawDBBackFrontKey(dc, look, b, u, key);
  }
  bb.flush(dc);
}

void drawCompanyShirt(HDC dc, const mascotLook& look, POINT b, int u) {
  Config c = getCfg();
  COLORREF main = hexCol(c.shirtColor, hex(0x3FC1BF)), accent = hexCol(c.shirtAccent, hex(0xFFFFFF));
  std::string text = trimSpace(c.shirtText);
  std::vector<uint32_t> chars;
  // Takes at most four code points from the trimmed text, stepping by each UTF-8 sequence's
  // length.
  for (size_t i = 0; i < text.size() && chars.size() < 4; i += utf8Len(text, i))
    chars.push_back(decodeCodePoint(std::string_view(text).substr(i, utf8Len(text, i))));
  for (uint32_t& ch : chars)
    if ((ch >= 'a' && ch <= 'z') || ch == 0xE4 || ch == 0xF6 || ch == 0xFC) ch -= 0x20;
  blockBatch bb;
  const std::vector<std::string>& rows = speciesRowsOf(look.species);
  for (int r = 7; r <= 9 && r < int(rows.size()); r++)
    for (int c = 0; c < 15 && c < int(rows[r].size()); c++) {
      if (rows[r][c] == '.') continue;
      // Side columns and the two collar cells of row 7 use the accent colour; the other covered
      // cells of rows 7–9 use the main colour.
      bool edge = c == 0 || c == 14 || (r == 7 && (c == 6 || c == 8));
      pxBox(bb, b, u, c, r, c, r, edge ? accent : main);
    }
  int n = int(chars.size());
  if (n > 0) {
    // Glyph cells are half a body cell wide, but never less than one pixel.
    int s = std::max(1, u / 2);
    // Each letter takes 4s (3 cells plus a gap) and the last gap is dropped: with u = 8, s = 4 and
    // n = 3 the text is 44 px wide, x0 = b.x + 38, and y0 = b.y + 58.
    int x0 = b.x + (15 * u + s - 4 * s * n) / 2, y0 = b.y + 7 * u + (3 * u - 5 * s) / 2;
    for (int k = 0; k < n; k++) {
      auto g = shirtFont().find(chars[k]);
      // A character without a glyph leaves an empty slot but keeps its place, so the letters after
      // it do not shift.
      if (g == shirtFont().end()) continue;
      for (int gy = 0; gy < 5; gy++)
        for (int gx = 0; gx < 3; gx++)
          if (g->second[gy][gx] == '#') {
            int px = x0 + 4 * s * k + gx * s, py = y0 + gy * s;
            bb.add(px, py, px + s, py + s, accent);
          }
    }
  }
  bb.flush(dc);
}
