// The hub's drawing kit in a memory DC: pixel lists, item icons and their cache, the custom fur
// patterns and the room scene.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "base/config.h"
#include "mascot/itemdraw.h"
#include "play/itemsdb.h"
#include "hub/hubdraw.h"
#include "itemart/compose.h"
#include "itemart/db.h"
#include "itemart/room.h"
#include "kit/paint.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"

using testsupport::Canvas;

namespace {

// An odd background colour, so any pixel that differs from it counts as painted in the counts
// below.
constexpr COLORREF kBg = RGB(1, 2, 3);

// Throws rather than returning a null item, so a test that names an ID the catalogue lacks fails
// with that ID in its message.
const itemart::Item& dbItem(const std::string& id) {
  const itemart::Item* it = itemsDB()->Item(id);
  if (!it) throw std::runtime_error(id + " is not in the catalogue");
  return *it;
}

// GdiFlush makes pending GDI drawing reach the DIB bits before they are read; only a's w * h
// pixels are compared, so b must be at least as large as a.
bool samePicture(const Canvas& a, const Canvas& b) {
  GdiFlush();
  return std::equal(a.bits, a.bits + size_t(a.w) * a.h, b.bits);
}

TEST(HubDraw, ArtColoursAreSwappedAndMirrored) {
  Canvas c(40, 20);
  c.clear(kBg);
  std::vector<itemart::P> px = {{0, 0, 0x112233}, {1, 1, 0xAABBCC}};
  // Pixel lists hold 0xRRGGBB while a COLORREF is 0x00BBGGRR, so the checks go through RGB(); unit
  // 3 turns each list pixel into a 3 x 3 block starting at (2,2).
  paintArt(c.dc, 2, 2, 3, px, 0);
  EXPECT_EQ(c.at(2, 2), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(c.at(4, 4), RGB(0x11, 0x22, 0x33));  // a 3 x 3 square
  EXPECT_EQ(c.at(5, 5), RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(c.at(5, 2), kBg);
  // Mirrored over 4 columns: column 0 lands in column 3, column 1 in column 2.
  c.clear(kBg);
  // With a mirror width of 4, x becomes 3 - x: the first pixel lands at 2 + 3*3 = 11, the second
  // at 2 + 2*3 = 8, and row 1 at 2 + 3 = 5.
  paintArt(c.dc, 2, 2, 3, px, 4);
  EXPECT_EQ(c.at(2 + 9, 2), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(c.at(2 + 6, 2 + 3), RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(c.at(2, 2), kBg);

  c.clear(kBg);
  // paintHubPx takes COLORREF values already, so the colour lands without a swap.
  paintHubPx(c.dc, 0, 0, 1, {{3, 4, RGB(9, 8, 7)}}, 0);
  EXPECT_EQ(c.at(3, 4), RGB(9, 8, 7));
}

TEST(HubDraw, IconIsCentredInItsSquare) {
  const itemart::Item& it = dbItem("species:trex");
  ASSERT_TRUE(it.Anim.empty());
  std::map<std::pair<int64_t, int64_t>, uint32_t> icon;  // the last pixel of a cell wins
  for (const itemart::P& p : itemart::RenderIcon(it, 0)) icon[{p.X, p.Y}] = p.C;
  ASSERT_FALSE(icon.empty());
  // dx and dy place the icon's pixel (0,0) relative to the square's corner; 60 is 8 wider than 52,
  // so both offsets grow by 4 over the 52 case.
  const struct {
    int size, unit, dx, dy;
  } cases[] = {
      {20, 1, -3, -2},  // smaller than the icon: it overflows the square on every side
      {26, 1, 0, 1},
      {52, 2, 0, 2},
      {60, 2, 4, 6},
  };
  for (const auto& t : cases) {
    Canvas c(120, 120);
    c.clear(kBg);
    hubIcon(c.dc, &it, 40, 40, t.size, false);
    int painted = 0;
    for (const auto& [at, colour] : icon) {
      int x = 40 + t.dx + t.unit * int(at.first), y = 40 + t.dy + t.unit * int(at.second);
      EXPECT_EQ(c.at(x, y), artCol(colour)) << t.size << " at " << at.first << "," << at.second;
      // The far corner of the unit x unit block proves the whole block is filled, not just its
      // first pixel.
      EXPECT_EQ(c.at(x + t.unit - 1, y + t.unit - 1), artCol(colour)) << t.size;
      painted += t.unit * t.unit;
    }
    // Every non-background pixel must belong to an icon block, so nothing is drawn outside the
    // icon's cells.
    EXPECT_EQ(120 * 120 - c.count(kBg), painted) << t.size;
  }
  // No item, no picture.
  Canvas c(40, 40);
  c.clear(kBg);
  // With a null item nothing is drawn, even when animating.
  hubIcon(c.dc, nullptr, 0, 0, 40, true);
  EXPECT_EQ(c.count(kBg), 40 * 40);
}

TEST(HubDraw, IconCacheHoldsAtMost901AndThenStartsOver) {
  Canvas c(60, 60);
  const auto& items = itemsDB()->Items;
  // More items than the cap are needed so the cache fills and then starts over within one pass.
  ASSERT_GT(items.size(), 910u);
  // The count starts from whatever earlier tests left cached, so only changes are judged.
  size_t before = hubIconsCached(), most = 0;
  bool startedOver = false;
  for (size_t i = 0; i < items.size(); i++) {
    hubIcon(c.dc, &items[i], 0, 0, 26, false);
    size_t n = hubIconsCached();
    most = std::max(most, n);
    // A drop in the count can only mean the cache was emptied before the new icon was added.
    if (n < before) {
      EXPECT_EQ(before, 901u);  // the 902nd new icon empties a full cache first
      EXPECT_EQ(n, 1u);
      startedOver = true;
    }
    before = n;
  }
  EXPECT_EQ(most, 901u);
  EXPECT_TRUE(startedOver);
  // An icon already held is drawn from the cache.
  hubIcon(c.dc, &items.back(), 0, 0, 26, false);
  EXPECT_EQ(hubIconsCached(), before);
}

TEST(HubDraw, AnimatedIconsBypassTheCacheOnlyWhenAnimating) {
  Canvas c(60, 60);
  for (const itemart::Item& it : itemsDB()->Items) {
    if (it.Anim.empty()) continue;
    size_t n = hubIconsCached();
    if (n > 899) continue;  // a cache about to start over would hide the count
    // An animating draw must not add an entry, so the count stays at n.
    hubIcon(c.dc, &it, 0, 0, 26, true);
    EXPECT_EQ(hubIconsCached(), n) << it.ID;
    hubIcon(c.dc, &it, 0, 0, 26, false);
    EXPECT_GE(hubIconsCached(), n) << it.ID;  // the still icon, held (or already held)
    // Only the first animated item is checked; reaching the end of the loop means the catalogue
    // has none.
    return;
  }
  FAIL() << "no animated item";
}

TEST(HubDraw, OutfitSlotsThatMayBeWorn) {
  testsupport::cfgScope scope([](Config& c) { c = defaultConfig(); });
  forgetCustomFurCheck();
  const Config c = getCfg();
  const struct {
    const char* slot;
    const char* value;
    bool ok;
  } cases[] = {
      {"head", "auto", true},    {"aura", "none", true},     {"title", "", true},  // empty slots
      {"head", "party", true},   {"head", "crown", false},                         // a lock rule not met
      {"aura", "nosuch", false},                                                   // the catalogue lacks it
      {"fur", "custom", false},                                                    // neither owned nor stored
  };
  // Each slot and value is checked against the default config; the message names the failing case.
  for (const auto& t : cases) EXPECT_EQ(outfitSlotOwned(t.slot, t.value, c), t.ok) << t.slot << ":" << t.value;
  EXPECT_TRUE(empty(hubOutfit{}));
  // A name alone, or a title alone, makes an outfit non-empty.
  EXPECT_FALSE(empty(hubOutfit{.name = "Sonntag"}));
  EXPECT_FALSE(empty(hubOutfit{.title = "title:hero"}));
}

TEST(HubDraw, OutfitLookIsDrawnWithoutTouchingTheMascotsLook) {
  testsupport::cfgScope scope([](Config& c) { c = defaultConfig(); });
  const mascotLook before = lookOf(getCfg());
  Canvas c(120, 100);
  c.clear(kBg);
  hubOutfit o;
  o.sp = "cat";
  o.fur = "tiger";
  o.neck = "bowtie";
  o.head = "none";
  // Only the returned x is checked, as not left of the drawing's origin.
  POINT body = drawOutfitLook(c.dc, 20, 20, 4, 3, 0, false, o);
  EXPECT_GE(body.x, 20);
  EXPECT_LT(c.count(kBg), 120 * 100);
  // Drawing an outfit must leave the configured mascot look as it was.
  EXPECT_EQ(lookOf(getCfg()), before);
}

TEST(HubDraw, CustomFurPatterns) {
  const COLORREF main = 0x111111, belly = 0x222222, mark = 0x333333, base = 0x444444;
  enum want { M, B, C, Top, Bottom };  // mark, belly colour, base unchanged, gradient ends
  const struct {
    const char* pattern;
    int x, y;
    want w;
  } cases[] = {
      {"dots", 0, 0, M},     {"dots", 1, 0, C},     {"dots", 0, 1, C},      {"dots", 6, 4, C},  // centre stays plain
      {"dots", 7, 8, B},                                                                        // belly under dots
      {"belly", 7, 8, M},    {"belly", 4, 9, C},    {"belly", 5, 9, M},                         // no corners
      {"stars", 13, 0, M},   {"stars", 0, 0, M},    {"stars", 1, 0, C},
      {"checker", 0, 0, M},  {"checker", 2, 0, C},  {"checker", 4, 4, C},
      {"patches", 2, 7, M},  {"patches", 11, 2, M}, {"patches", 6, 10, M},  {"patches", 13, 6, M},
      {"patches", 0, 0, C},  {"stripes", 5, 0, M},  {"stripes", 6, 0, C},   {"stripes", 0, 3, M},
      {"stripes", 14, 8, M}, {"stripes", 0, 5, C},  {"gradient", 0, 0, Top}, {"gradient", 0, 11, Bottom},
      {"gradient", 7, 8, B}, {"none", 0, 0, C},     {"none", 7, 8, B},      {"spots", 0, 0, C},
  };
  for (const auto& t : cases) {
    customFur f{main, belly, mark, t.pattern};
    // Bottom also maps to mark: a gradient runs from main at row 0 to the mark colour at row 11.
    COLORREF expect = t.w == M ? mark : t.w == B ? belly : t.w == C ? base : t.w == Top ? main : mark;
    EXPECT_EQ(customFurPixel(f, t.x, t.y, base), expect) << t.pattern << " " << t.x << "," << t.y;
  }
  // The same belly and main colour: no belly.
  EXPECT_EQ(customFurPixel(customFur{main, main, mark, "none"}, 7, 8, base), base);
  // With belly equal to main, row 8 of the gradient gets no belly and is 8/11 of the way from main
  // to mark.
  EXPECT_EQ(customFurPixel(customFur{main, main, mark, "gradient"}, 7, 8, base), blend(mark, main, 8 / 11.0));
}

TEST(HubDraw, CustomFurColours) {
  const struct {
    furCustom f;
    COLORREF body, belly, mark, eye;
  } cases[] = {
      {{"000000", "", "dots", ""}, 0, 0, 0, 0xFAF0F0},                             // dark: light eyes
      {{"", "", "belly", ""}, 0xBFC13F, 0xBFC13F, 0xBFC13F, 0},                      // the default main colour
      {{"#FF8000", "00ff00", "x", "0000FF"}, RGB(255, 128, 0), RGB(0, 255, 0), RGB(0, 0, 255), 0},
  };
  for (const auto& t : cases) {
    mascotLook look;
    // A body and rainbow are set beforehand, so the checks below show that applyCustomFur clears
    // both.
    look.body = std::vector<std::string>(12, std::string(15, '#'));
    look.rainbow = true;
    applyCustomFur(look, t.f);
    EXPECT_EQ(look.colours.body, t.body) << t.f.c1;
    EXPECT_EQ(look.custom.belly, t.belly) << t.f.c1;
    EXPECT_EQ(look.custom.mark, t.mark) << t.f.c1;
    EXPECT_EQ(look.colours.pattern, "custom");
    // An eye colour of 0 means the case leaves the eye unchecked.
    if (t.eye) {
      EXPECT_EQ(look.colours.eye, t.eye) << t.f.c1;
    }
    EXPECT_FALSE(look.body);
    EXPECT_FALSE(look.rainbow);
  }
}

TEST(HubDraw, RoomWallIsShadedAboveTheFloor) {
  const int u = 2;
  Canvas plain(128, 80);
  // An unknown wallpaper ID draws the plain wall; at u = 2 the 80 canvas rows are 40 room rows.
  drawRoomScene(plain.dc, 0, 0, u, {}, "", "room:nosuch", {}, -1);
  // The shade is the wall colour blended 0.8 of the way towards the wall colour itself at weight
  // 0.8 against black, used for the two rows above the floor.
  const COLORREF wall = 0x464E60, shade = blend(wall, 0, 0.8), floor = 0x486C96;
  EXPECT_EQ(plain.count(wall), 128 * 44);   // rows 0..21
  EXPECT_EQ(plain.count(shade), 128 * 4);   // rows 22 and 23
  EXPECT_EQ(plain.count(floor), 128 * 32);  // rows 24..39
  EXPECT_EQ(plain.at(0, 43), wall);
  EXPECT_EQ(plain.at(0, 44), shade);
  EXPECT_EQ(plain.at(127, 47), shade);
  EXPECT_EQ(plain.at(0, 48), floor);

  const itemart::Item& paper = dbItem("room:sapphire_wallpaper");
  Canvas papered(128, 80);
  drawRoomScene(papered.dc, 0, 0, u, {}, paper.ID, "", {}, -1);
  for (int col : {0, 10, 62}) {
    // RoomTile gives the wallpaper's colour at a room column and row; rows 22 and 23 get the same
    // 0.8 blend towards black as the plain wall.
    COLORREF tile = artCol(itemart::RoomTile(paper, col, 20)), low = artCol(itemart::RoomTile(paper, col, 22));
    EXPECT_EQ(papered.at(u * col, u * 20), tile) << col;
    // The +1 offsets read inside the 2 x 2 block of each room pixel.
    EXPECT_EQ(papered.at(u * col + 1, u * 22 + 1), blend(low, 0, 0.8)) << col;
  }
}

TEST(HubDraw, RoomFurnitureLeftOutAndUnknown) {
  // The clock is held so any time-based drawing is the same in all four scenes.
  testsupport::heldClock clock;
  Canvas empty(128, 80), unknown(128, 80), skipped(128, 80), placed(128, 80);
  drawRoomScene(empty.dc, 0, 0, 2, {}, "", "", {}, -1);
  drawRoomScene(unknown.dc, 0, 0, 2, {{"room:nosuch", 1, 1, false}}, "", "", {}, -1);
  std::vector<hubRoomEntry> layout = {{"room:pirate_shipwheel", 2, 2, false}};
  // The last argument 0 leaves layout entry 0 out; -1 leaves none out.
  drawRoomScene(skipped.dc, 0, 0, 2, layout, "", "", {}, 0);
  drawRoomScene(placed.dc, 0, 0, 2, layout, "", "", {}, -1);
  EXPECT_TRUE(samePicture(empty, unknown));
  EXPECT_TRUE(samePicture(empty, skipped));
  EXPECT_FALSE(samePicture(empty, placed));
}

TEST(HubDraw, RoomPieceStandsOnItsCellsOrHangsOnTheWall) {
  const struct {
    const char* id;
    bool wall;
  } cases[] = {{"room:forest_tent", false}, {"room:pirate_shipwheel", true}};
  for (const auto& t : cases) {
    const itemart::Item& it = dbItem(t.id);
    itemart::roomPiece p = itemart::RenderRoom(&it, 4, 0);
    itemart::cellsWH cells = itemart::RoomCells(&it);
    for (auto [gx, gy] : {std::pair{0, 0}, {3, 2}}) {
      POINT o = roomItemOrigin(it, gx, gy);
      // The grid starts 8 room pixels down.
      if (t.wall)
        EXPECT_EQ(o.y, 8 * gy + 8) << t.id;
      else
        EXPECT_EQ(o.y + p.h, 8 * (gy + cells.h) + 8) << t.id;
      // Doubling the offset avoids fractions: a piece 11 pixels wide on 2 cells (16 pixels) may
      // start 2 or 3 pixels in, giving 4 + 11 - 16 = -1 or 6 + 11 - 16 = 1.
      EXPECT_LE(std::abs(2 * (o.x - 8 * gx) + p.w - 8 * cells.w), 1) << t.id;  // centred in its cells
    }
  }
}

}  // namespace
