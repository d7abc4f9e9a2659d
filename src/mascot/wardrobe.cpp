/*
 * Draws the mascot's outfit and the dressed mascot. Neck, face and wing items come from small
 * letter grids looked up by key, and capes, tanks and packs are painted cell by cell. Any key
 * these don't know falls through to the world items and, for the head, to the catalogue.
 * drawDressed sets the layer order: it hands drawMascot a callback for what lies behind the body,
 * then draws the outfit, the view's extras, the head item and the front effects. dressedMotionOf
 * reads the same worn keys from a configuration copy to tell whether the figure animates and how
 * far past the body it may paint.
 */
#include "mascot/wardrobe.h"

#include <map>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "win/tables.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "mascot/itemdrawdb.h"
#include "mascot/pixeled.h"
#include "mascot/attire.h"

namespace {

using grid = std::vector<std::string>;

// Splits a 0xRRGGBB value into its three bytes for RGB, so 0x123456 gives red 0x12, green 0x34 and
// blue 0x56.
COLORREF rgb(uint32_t rrggbb) { return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }

const letterMap& redCloth() {
  static const letterMap m = {{'R', rgb(0xD2323C)}, {'r', rgb(0xF0F0F5)}, {'W', rgb(0xFAFAFA)},
                              {'Y', rgb(0xFACD46)}, {'D', rgb(0xA01E2D)}};
  return m;
}

const COLORREF rainbowColors[7] = {rgb(0xF05A5A), rgb(0xF58C46), rgb(0xF5C850), rgb(0x82D26E),
                                   rgb(0x5AB4E6), rgb(0x8C78E6), rgb(0xC878DC)};

// A grid item: rows of letters coloured through colors, with col and row handed to sprite() as the
// cell offset from the body origin, and key as the configuration names it.
struct sprited {
  const char* key;
  int col, row;
  grid rows;
  letterMap colors;
};

const std::vector<sprited>& neckItems() {
  static const std::vector<sprited> items = {
      {"lei", 1, 8, {"PYPBPYPBPYPBP", ".G.G.PYP.G.G.", "......G......"},
       {{'P', rgb(0xFA8CB9)}, {'B', rgb(0x8CB9FA)}, {'Y', rgb(0xFADC50)}, {'G', rgb(0x5AAA5A)}}},
      {"tie", 6, 8, {"RRR", ".R.", ".R.", "RDR"}, redCloth()},
      {"bell", 1, 8, {"RRRRRRRRRRRRR", "......Y......", ".....YYY....."}, redCloth()},
      {"medal", 5, 7, {"R...R", ".R.R.", "..Y..", ".YYY.", "..Y.."}, redCloth()},
      {"scarf", 0, 8, {".RRRRRRRRRRRRR.", "..RrRrRrRrRrR..", "..........RR...", "..........rR..."},
       {{'R', rgb(0x468CC8)}, {'r', rgb(0xF0F0F5)}}},
      {"bowtie", 5, 8, {"BB.BB", "BBKBB", "BB.BB"}, {{'B', rgb(0x3C3C96)}, {'K', rgb(0x28286E)}}},
      {"collar", 1, 8, {"RRRRRRRRRRRRR", ".....P.P.....", ".....PPP.....", "......P......"},
       {{'R', rgb(0x3C82D2)}, {'P', rgb(0xF05078)}}},
      {"pearls", 1, 8, {"W.W.W.W.W.W.W", ".W.W.W.W.W.W.", "......R......"}, {{'W', rgb(0xFAF8F0)}, {'R', rgb(0xF596BE)}}},
      {"bandana", 1, 8, {"RRRRRRRRRRRRR", "..RWRRRRRWR..", "....RRWRR....", "......R......"}, redCloth()},
  };
  return items;
}

const std::vector<sprited>& faceItems() {
  static const std::vector<sprited> items = {
      {"blush", 0, 5, {".PP.........PP.", "PPP.........PPP"}, {{'P', rgb(0xFA788C)}}},
      {"visor", 2, 3, {"KKKKKKKKKKK", "KCCCCKCCCWK", "KCCCCKCCCCK", "KKKKKKKKKKK"},
       {{'K', rgb(0x282C38)}, {'C', rgb(0x3CDCE6)}, {'W', rgb(0xDCFFFF)}}},
      {"hearts", 2, 3, {".P.P...P.P.", "PPPPP.PPPPP", ".PPPPPPPPP.", "..P.....P.."}, {{'P', rgb(0xF55A8C)}}},
      {"shades", 3, 4, {"KKKKKKKKK", "KwKK.KwKK"}, {{'K', rgb(0x191923)}, {'w', rgb(0xEBEBF5)}}},
      {"glasses", 3, 3, {"KKKK.KKKK", "K..KKK..K", "K..K.K..K", "KKKK.KKKK"}, {{'K', rgb(0x2D283C)}}},
      {"monocle", 8, 3, {"GGGG", "G..G", "G..G", "GGGG", "...G", "...G"}, {{'G', rgb(0xE6BE46)}}},
      {"eyepatch", 0, 3, {"SSSSSSSSKKKKSSS", "........KKKK...", "........KKKK...", ".........KK...."},
       {{'S', rgb(0x463228)}, {'K', rgb(0x1E1C20)}}},
      {"freckles", 1, 6, {"..F.......F..", "F.F.......F.F"}, {{'F', rgb(0x965A3C)}}},
      {"mustache", 4, 6, {".KKKKK.", "KK...KK"}, {{'K', rgb(0x462D23)}}},
  };
  return items;
}

// Left wings: 7 rows of 5, mirrored to the right.
const std::vector<sprited>& wingItems() {
  static const std::vector<sprited> items = {
      {"bat", 0, 0, {"E...E", "EE.EE", "EWWWE", "EWWWW", ".EWWW", "..EWW", "...EW"},
       {{'W', rgb(0x503C6E)}, {'E', rgb(0x2D2346)}}},
      {"angel", 0, 0, {"...WW", "..WWW", ".WWWW", "WWWWE", ".WWWE", "..WWE", "...WE"},
       {{'W', rgb(0xF8F8FC)}, {'E', rgb(0xD2D7E6)}}},
      {"fairy", 0, 0, {"WW...", "WSW..", ".WWWE", "..WWE", ".WWWE", "WSW..", "W...."},
       {{'W', rgb(0xCDE6FF)}, {'S', rgb(0xFFEB8C)}, {'E', rgb(0xA5C3F0)}}},
      {"dragon", 0, 0, {"E....", "EW...", "EWW..", "EWWW.", "EWEWW", "E.EWW", "...EW"},
       {{'W', rgb(0x5AAA64)}, {'E', rgb(0x326E3C)}}},
      {"butterfly", 0, 0, {"WWW..", "WAWW.", "WWWWE", ".WWWE", "..AWE", ".WAWE", ".WW.."},
       {{'W', rgb(0xFAA03C)}, {'A', rgb(0x3C282D)}, {'E', rgb(0xC85F28)}}},
  };
  return items;
}

// A linear search where the first match wins. The nullptr for an unknown key is what sends the
// draw calls on to the world items.
const sprited* find(const std::vector<sprited>& list, const std::string& key) {
  for (const sprited& s : list)
    if (key == s.key) return &s;
  return nullptr;
}

// One square cell of u pixels at column c, row r. With u = 3, c = 2 and r = 1 it covers x from
// b.x+6 to b.x+9 and y from b.y+3 to b.y+6.
void cell(blockBatch& bb, POINT b, int u, int c, int r, COLORREF col) {
  bb.add(b.x + c * u, b.y + r * u, b.x + (c + 1) * u, b.y + (r + 1) * u, col);
}

// A filled box of cells, both corners included.
void box(blockBatch& bb, POINT b, int u, int c0, int r0, int c1, int r1, COLORREF col) {
  // Adding one to the far corner makes the last cell count, so c0 = -1 and c1 = 15 span 17 cells.
  bb.add(b.x + c0 * u, b.y + r0 * u, b.x + (c1 + 1) * u, b.y + (r1 + 1) * u, col);
}

void drawPetSprite(HDC dc, POINT body, int u, const petSprite& s) {
  sprite(dc, body.x, body.y, u, s.dx, s.dy, s.rows, s.colors);
}

}  // namespace

void drawNeck(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  if (const sprited* s = find(neckItems(), key))
    sprite(dc, b.x, b.y, u, s->col, s->row, s->rows, s->colors);
  else
    worldNeck(dc, look, b, u, key);
}

void drawFace(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  if (const sprited* s = find(faceItems(), key))
    sprite(dc, b.x, b.y, u, s->col, s->row, s->rows, s->colors);
  else
    worldFace(dc, look, b, u, key);
}

bool drawHeadItem(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  // An empty key draws nothing and skips both lookups. The world item is tried first, and the
  // catalogue's head slot is asked only when worldHead returns false.
  return !key.empty() && (worldHead(dc, b, u, key) || drawDBSlotKey(dc, look, b, u, "head", key));
}

void drawCape(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  // Wings draw straight from their grid and return before the batch, which holds only the
  // code-drawn shapes.
  if (const sprited* w = find(wingItems(), key)) {
    mirrorWings(dc, b, u, w->rows, w->colors);
    return;
  }
  blockBatch bb;
  if (key == "cape" || key == "starcape" || key == "rainbowcape") {
    COLORREF fill = key == "cape" ? rgb(0xC8283C) : rgb(0x6E3CBE), edge = key == "cape" ? rgb(0x96192D) : rgb(0x4B288C);
    for (int r = 4; r <= 12; r++) {
      // The cape widens by one cell every three rows: rows 4 to 6 get h = 1, rows 7 to 9 get h = 2
      // and rows 10 to 12 get h = 3, so row 12 spans columns -3 to 17.
      int h = (r - 4) / 3 + 1;
      if (key == "rainbowcape") {
        // The row colour cycles by (r - 4) % 7, so rows 4 to 10 take all seven colours and rows 11
        // and 12 repeat the first two.
        box(bb, b, u, -h, r, 14 + h, r, rainbowColors[(r - 4) % 7]);
        continue;
      }
      box(bb, b, u, -h, r, 14 + h, r, fill);
      // The edge cells are added after the fill, over its two end columns.
      cell(bb, b, u, -h, r, edge);
      cell(bb, b, u, 14 + h, r, edge);
    }
    if (key == "starcape")
      for (POINT s : {POINT{-1, 6}, POINT{15, 8}, POINT{7, 12}, POINT{2, 11}, POINT{12, 11}})
        cell(bb, b, u, s.x, s.y, rgb(0xFADC5A));
  } else if (key == "jetpack") {
    // The flame colour flips every 120 ms of animMs: 0 to 119 is even, 120 to 239 is odd.
    bool odd = (animMs() / 120) % 2 == 1;
    // Two tanks at columns -2 to -1 and 15 to 16: rows 3 to 9 are the tank, row 3 is recoloured as
    // its cap, and rows 10 to 11 are the flame.
    for (int c0 : {-2, 15}) {
      box(bb, b, u, c0, 3, c0 + 1, 9, rgb(0xA0A5AF));
      box(bb, b, u, c0, 3, c0 + 1, 3, rgb(0xDC3C3C));
      box(bb, b, u, c0, 10, c0 + 1, 11, odd ? rgb(0xFAAA32) : rgb(0xFADC5A));
    }
  } else if (key == "backpack") {
    for (int c0 : {-2, 15}) {
      box(bb, b, u, c0, 4, c0 + 1, 10, rgb(0x96643C));
      box(bb, b, u, c0, 4, c0 + 1, 4, rgb(0x784E2D));
    }
  } else {
    // Keys none of the above know go to the world items, and returning here skips flushing an
    // empty batch.
    worldBack(dc, look, b, u, key);
    return;
  }
  bb.flush(dc);
}

void drawBackFront(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  worldBackFront(dc, look, b, u, key);
  if (key != "backpack" && key != "jetpack") return;
  blockBatch bb;
  bool pack = key == "backpack";
  // Straps on columns 3 and 11 start at row 6 and run down to row 10 for the backpack and row 9
  // for the jetpack.
  for (int c : {3, 11}) box(bb, b, u, c, 6, c, pack ? 10 : 9, pack ? rgb(0x784E2D) : rgb(0x5A5C64));
  bb.flush(dc);
}

void drawOutfit(HDC dc, const mascotLook& look, POINT b, int u, const std::string& neck, const std::string& back,
                const std::string& face) {
  drawBackFront(dc, look, b, u, back);
  drawNeck(dc, look, b, u, neck);
  drawFace(dc, look, b, u, face);
}

namespace {

// Built-in and world items reach at most from the left wing's tip (column -5) to the right one's
// (19), and from the balloon's top (row -8) to the cape's hem (row 12).
constexpr RECT codeDrawnReach{-5, -8, 20, 13};

bool builtIn(const std::string& slot, const std::string& key) {
  if (slot == "neck") return find(neckItems(), key);
  if (slot == "face") return find(faceItems(), key);
  return slot == "back" && (find(wingItems(), key) || key == "cape" || key == "starcape" || key == "rainbowcape" ||
                            key == "jetpack" || key == "backpack");
}

// The code-drawn items that change with the wall clock.
bool codeDrawnMoves(const std::string& key) {
  static const char* const keys[] = {"jetpack", "reindeer", "astronaut", "loyalcrown", "flamescarf", "lights",
                                     "plus_feb", "balloon", "plus_mar", "legendcape", "jetpack_space"};
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

void addReach(dressedMotion& m, bool moves, const RECT& cells) {
  // Motion is sticky, so once any item moves the result moves. An empty reach leaves the cells as
  // they are.
  m.moves = m.moves || moves;
  if (!IsRectEmpty(&cells)) UnionRect(&m.cells, &m.cells, &cells);
}

}  // namespace

dressedMotion dressedMotionOf(const Config& c) {
  dressedMotion m;
  std::pair<const char*, std::string> worn[] = {
      {"head", headItem(c)}, {"neck", wornIn("neck", c)}, {"face", wornIn("face", c)}, {"back", wornIn("back", c)}};
  for (const auto& [slot, key] : worn) {
    if (key.empty()) continue;
    // Built-in and world items have no measured reach, so each adds the whole codeDrawnReach. The
    // world check uses the joined key, e.g. slot "back" with key "cape" gives "back:cape".
    if (builtIn(slot, key) || worldItem(std::string(slot) + ":" + key)) {
      addReach(m, codeDrawnMoves(key), codeDrawnReach);
    } else if (const itemart::Item* it = dbItemKey(slot, key)) {
      dbReach r = dbItemReach(it);
      addReach(m, r.moves, r.cells);
    }
  }
  for (const char* slot : {"species", "fur", "aura", "trail"}) {
    dbReach r = dbItemReach(wornDB(slot, c));
    addReach(m, r.moves, r.cells);
  }
  // A worn fur whose list entry has the pattern "plusgold" counts as moving without changing the
  // cells.
  for (const furRow& f : furList())
    if (f.key == c.fur && f.pattern == "plusgold") m.moves = true;
  return m;
}

POINT drawDressed(HDC dc, int x, int y, int u, int legPose, int frame, const petFX& pose, const dressing& d) {
  // A mate's look replaces the whole own path: no configuration is read, no own effects are drawn,
  // and the face key is empty.
  if (d.look) {
    // A mate's look: its own fur, species and items, drawn without the own effects.
    const teamLook& l = *d.look;
    const mascotLook look = mateLook(l);
    POINT b = drawMascot(dc, look, x, y, u, legPose, frame, pose, [&](POINT o) { drawCape(dc, look, o, u, l.back); });
    drawOutfit(dc, look, b, u, l.neck, l.back, "");
    if (d.overOutfit) d.overOutfit(b);
    drawExtras(dc, look, b, u, d.head.value_or(l.head), d.accessory, frame);
    return b;
  }
  Config c = getCfg();
  const mascotLook look = lookOf(c);
  std::string back = wornIn("back", c);
  // One pointer in the closure: std::function keeps it without allocating, per frame.
  struct behindArgs {
    HDC dc;
    int u;
    const dressing& d;
    const Config& c;
    const mascotLook& look;
    const std::string& back;
  } args{dc, u, d, c, look, back};
  // The callback runs inside drawMascot before the body, so the effects and the back item sit
  // behind it. args points at locals of this call.
  POINT b = drawMascot(dc, look, x, y, u, legPose, frame, pose, [a = &args](POINT o) {
    drawMyEffectsBehind(a->dc, a->look, o, a->u, a->d.walking, a->d.left, a->c);
    drawCape(a->dc, a->look, o, a->u, a->back);
  });
  drawOutfit(dc, look, b, u, wornIn("neck", c), back, wornIn("face", c));
  if (d.overOutfit) d.overOutfit(b);
  // Passing &c lets drawExtras reuse this frame's copy instead of fetching another.
  drawExtras(dc, look, b, u, d.head ? *d.head : headItem(c), d.accessory, frame, &c);
  drawMyEffectsFront(dc, look, b, u, c);
  return b;
}

mascotLook mateLook(const teamLook& look) {
  mascotLook m;
  applyFurKey(m, look.fur);
  m.species = look.species;
  m.hat = look.hat;
  // A mate's body grid goes through normGrid(…, 12, 15) only when one was sent; an empty one keeps
  // the default body.
  if (!look.body.empty()) m.body = normGrid(look.body, 12, 15);
  return m;
}

void drawExtras(HDC dc, const mascotLook& look, POINT body, int u, const std::string& head,
                const std::string& accessory, int frame, const Config* cfgNow) {
  // conf() reads a configuration only when a branch needs it, and at most once per call: the
  // caller's copy when given, else one getCfg kept in fresh.
  std::optional<Config> fresh;
  auto conf = [&]() -> const Config& {
    if (cfgNow) return *cfgNow;
    if (!fresh) fresh = getCfg();
    return *fresh;
  };
  if (head == "custom") {
    // A custom hat prefers the look's own grid and reads pixelHat from the configuration only when
    // there is none; it is then drawn at row offset -6.
    std::vector<std::string> rows = look.hat ? *look.hat : *conf().pixelHat;
    drawPixelGrid(dc, body.x, body.y, u, normGrid(rows, 6, 15), -6, nullptr);
  } else if (const petSprite* s = head.empty() ? nullptr : headSprite(head)) {
    drawPetSprite(dc, body, u, *s);
  } else {
    drawHeadItem(dc, look, body, u, head);
  }
  if (const petSprite* s = toolSprite(accessory, frame)) {
    // Held glasses are drawn only while no face item is worn, so they never stack on one.
    if (accessory != "glasses" || wornIn("face", conf()).empty()) drawPetSprite(dc, body, u, *s);
  }
  // The pumpkin is drawn last, over everything else here, whenever the local date's season is
  // "halloween", on whichever look is drawn.
  if (season(localTm(wallNow())) == "halloween") drawPetSprite(dc, body, u, pumpkinSprite);
}
