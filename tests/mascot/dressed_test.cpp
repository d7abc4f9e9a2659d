// The dressed mascot: built-in and world items on the body at a fixed clock, catalogue items, a mate's
// look between two own frames, and a contact sheet of every world item
// (tests/golden/mascot/world_items.png; ORVISK_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/config.h"
#include "win/win32.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "kit/paint.h"
#include "play/itemsdb.h"
#include "mascot/itemdrawdb.h"
#include "play/play.h"
#include "mascot/wardrobe.h"
#include "itemart/bodies.h"
#include "itemart/db.h"
#include "look.h"
#include "mascot/state.h"
#include "support/cfgscope.h"
#include "pet/interact.h"
#include "support/golden.h"
#include "support/heldclock.h"
#include "support/pngio.h"
#include "support/support.h"
#include "support/wintest.h"
#include "team/team.h"

using looktest::cellAt;
using testsupport::Canvas;
using namespace std::chrono_literals;

namespace {

COLORREF hex(uint32_t rrggbb) { return RGB(rrggbb >> 16, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }
constexpr COLORREF bgc = 0x203040;

struct Dressed : looktest::LookTest {
  testsupport::cfgScope keep;
  testsupport::heldClock clock;
  void SetUp() override {
    LookTest::SetUp();
    at(0);
  }
  void TearDown() override {
    LookTest::TearDown();
  }
  void at(int64_t ms) { clock.setSteady(steadyTime(std::chrono::milliseconds(ms))); }
};

// Body origin at (10u, 10u) so that cells left of and above the body fit.
constexpr int ox = 10, oy = 10;

TEST_F(Dressed, RainbowCapeRows) {
  const int u = 2;
  Canvas cv(40 * u, 30 * u);
  cv.clear(bgc);
  drawCape(cv.dc, look, POINT{ox * u, oy * u}, u, "rainbowcape");
  GdiFlush();
  const struct {
    int col, row;
    uint32_t want;
  } cases[] = {{-1, 4, 0xF05A5A}, {-3, 10, 0xC878DC}, {-3, 11, 0xF05A5A}, {17, 12, 0xF58C46}, {-2, 4, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, c.col, c.row), c.want ? hex(c.want) : bgc) << c.col << "," << c.row;
}

TEST_F(Dressed, JetpackFlamesFlicker) {
  const int u = 2;
  for (auto [ms, want] : {std::pair{1200000, 0xFADC5A}, {1200120, 0xFAAA32}}) {
    at(ms);
    Canvas cv(40 * u, 30 * u);
    cv.clear(bgc);
    drawCape(cv.dc, look, POINT{ox * u, oy * u}, u, "jetpack");
    GdiFlush();
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, -2, 10), hex(want)) << ms;
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, 16, 11), hex(want)) << ms;
  }
}

TEST_F(Dressed, WingsMirror) {
  const int u = 3;
  for (const char* key : {"bat", "wings_bat"}) {
    Canvas cv(40 * u, 30 * u);
    cv.clear(bgc);
    drawCape(cv.dc, look, POINT{ox * u, oy * u}, u, key);
    GdiFlush();
    COLORREF tip = cellAt(cv, ox * u, oy * u, u, -5, 2);
    EXPECT_NE(tip, bgc) << key;
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, 19, 2), tip) << key << ": the right wing's outer tip";
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, 20, 2), bgc) << key;
  }
}

TEST_F(Dressed, BalloonBobsNearTheSinePeaks) {
  const int u = 2;
  // 0.6 sin(ms/400): 0 at ms 0, 0.6 at ms 628 (rounds to 1), -0.6 at ms 1885.
  for (auto [ms, top] : {std::pair{0, -7}, {628, -6}, {1885, -8}, {300, -7}}) {
    at(ms);
    Canvas cv(40 * u, 30 * u);
    cv.clear(bgc);
    drawCape(cv.dc, look, POINT{ox * u, oy * u}, u, "balloon");
    GdiFlush();
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, 16, top), hex(0xF0465A)) << ms;
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, 16, top - 1), bgc) << ms;
  }
}

TEST_F(Dressed, ShirtLettersAtUnitOne) {
  look.species = "pemmi";
  Canvas cv(40, 30);
  cv.clear(bgc);
  drawCompanyShirt(cv.dc, look, POINT{ox, oy}, 1);
  GdiFlush();
  // "PEMM" at s = 1: x from (15 + 1 - 16) / 2 = 0, y from 7 + (3 - 5) / 2 = 6.
  EXPECT_EQ(cv.at(ox + 0, oy + 6), hex(0xFFFFFF)) << "P's top left";
  EXPECT_EQ(cv.at(ox + 2, oy + 6), bgc) << "P's top right is empty";
  EXPECT_EQ(cv.at(ox + 4, oy + 6), hex(0xFFFFFF)) << "E starts 4 pixels on";
  EXPECT_EQ(cv.at(ox + 3, oy + 8), hex(0x3FC1BF)) << "the shirt between the letters";
}

// The shirt's keys: colours read with their defaults, the text trimmed, upper-cased (umlauts too),
// cut to four characters, a blank or a glyph-less character leaving its gap.
TEST_F(Dressed, ShirtTextAndColours) {
  const int u = 4, s = 2;  // font pixel s = u / 2
  const struct {
    const char* text;
    const char* colour;
    const char* accent;
    const char* glyphs;  // the glyphs expected in the slots, '_' for a gap
  } cases[] = {
      {"ab", "", "", "AB"},
      {"  äöü-x ", "#102030", "#F0E0D0", "ÄÖÜ-"},
      {"A B", "nonsense", "", "A_B"},
      {"?Z", "", "", "_Z"},
      {"", "", "", ""},
  };
  look.species = "pemmi";
  POINT b{ox * u, oy * u};
  auto shirt = [&](const char* text, const char* colour, const char* accent) {
    {
      std::lock_guard lk(cfgMu);
      cfg.shirtText = text;
      cfg.shirtColor = colour;
      cfg.shirtAccent = accent;
    }
    auto cv = std::make_unique<Canvas>(40 * u, 30 * u);
    cv->clear(bgc);
    drawCompanyShirt(cv->dc, look, b, u);
    GdiFlush();
    return cv;
  };
  for (const auto& c : cases) {
    auto plain = shirt("", c.colour, c.accent);
    auto printed = shirt(c.text, c.colour, c.accent);
    const Canvas& cv = *printed;
    COLORREF main = hexCol(c.colour, hex(0x3FC1BF)), accent = hexCol(c.accent, hex(0xFFFFFF));
    EXPECT_EQ(cellAt(cv, b.x, b.y, u, 0, 8), accent) << c.text << ": the shirt's edge";
    EXPECT_EQ(cellAt(cv, b.x, b.y, u, 2, 9), main) << c.text << ": the shirt";
    std::u32string want;
    for (const char* g = c.glyphs; *g;) {
      // The expected glyphs as characters (the umlauts are two bytes each).
      unsigned char ch = *g;
      if (ch < 0x80) {
        want += char32_t(ch), g++;
      } else {
        want += char32_t(((ch & 0x1F) << 6) | (g[1] & 0x3F)), g += 2;
      }
    }
    int n = int(want.size());
    int x0 = b.x + (15 * u + s - 4 * s * n) / 2, y0 = b.y + 7 * u + (3 * u - 5 * s) / 2;
    // Each slot's 3 x 5 font pixels: ink where the glyph has ink, the plain shirt where not or in a gap.
    static const std::map<char32_t, std::array<const char*, 5>> font = {
        {U'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {U'B', {"##.", "#.#", "##.", "#.#", "##."}},
        {U'Z', {"###", "..#", ".#.", "#..", "###"}}, {U'-', {"...", "...", "###", "...", "..."}},
        {0xC4, {"#.#", ".#.", "#.#", "###", "#.#"}}, {0xD6, {"#.#", ".#.", "#.#", "#.#", ".#."}},
        {0xDC, {"#.#", "...", "#.#", "#.#", "###"}},
    };
    for (int k = 0; k < n; k++)
      for (int gy = 0; gy < 5; gy++)
        for (int gx = 0; gx < 3; gx++) {
          auto g = font.find(want[size_t(k)]);
          bool ink = g != font.end() && g->second[size_t(gy)][gx] == '#';
          COLORREF got = cv.at(x0 + 4 * s * k + gx * s, y0 + gy * s);
          COLORREF want = ink ? accent : plain->at(x0 + 4 * s * k + gx * s, y0 + gy * s);
          EXPECT_EQ(got, want) << c.text << ": slot " << k << " (" << gx << ", " << gy << ")";
        }
    if (n == 0) {
      EXPECT_EQ(cv.rgba(), plain->rgba()) << "an empty text prints nothing";
    }
  }
}

// Items that follow the wall clock change within one second, and two mascots drawn at one moment
// show the same phase.
TEST_F(Dressed, ClockItemsMoveInStep) {
  const int u = 2;
  const struct {
    const char* slot;
    const char* key;
  } cases[] = {{"back", "legendcape"}, {"back", "plus_mar"}, {"neck", "lights"}, {"neck", "flamescarf"},
               {"head", "astronaut"},  {"back", "jetpack_space"}};
  auto draw = [&](const std::string& slot, const std::string& key) {
    Canvas cv(40 * u, 30 * u);
    cv.clear(bgc);
    POINT b{ox * u, oy * u};
    if (slot == "back") drawCape(cv.dc, look, b, u, key);
    if (slot == "neck") drawNeck(cv.dc, look, b, u, key);
    if (slot == "head") drawHeadItem(cv.dc, look, b, u, key);
    GdiFlush();
    return cv.rgba();
  };
  for (const auto& c : cases) {
    at(5'000'000);
    auto first = draw(c.slot, c.key);
    EXPECT_EQ(draw(c.slot, c.key), first) << c.key << ": one moment, one phase";
    bool changed = false;
    for (int ms = 50; ms <= 1000 && !changed; ms += 50) {
      at(5'000'000 + ms);
      changed = draw(c.slot, c.key) != first;
    }
    EXPECT_TRUE(changed) << c.key << " stays the same for a second";
  }
}

// Head items beyond the built-in hats: a world item, else the catalogue's; unknown keys draw nothing.
TEST_F(Dressed, HeadItems) {
  const int u = 2;
  const struct {
    const char* key;
    bool drawn;
    int col, row;  // a cell the item covers
  } cases[] = {{"topper", true, 7, -5}, {"snowman", true, 7, -7}, {"pirate_tricorn", true, 7, -2}, {"", false, 0, 0},
               {"no_such_hat", false, 0, 0}};
  for (const auto& c : cases) {
    Canvas cv(40 * u, 30 * u);
    cv.clear(bgc);
    POINT b{ox * u, oy * u};
    EXPECT_EQ(drawHeadItem(cv.dc, look, b, u, c.key), c.drawn) << c.key;
    GdiFlush();
    if (c.drawn)
      EXPECT_NE(cellAt(cv, b.x, b.y, u, c.col, c.row), bgc) << c.key;
    else
      EXPECT_EQ(cv.rgba(), [&] {
        Canvas empty(40 * u, 30 * u);
        empty.clear(bgc);
        return empty.rgba();
      }()) << c.key;
  }
  // The dressed mascot wears the configured head item over everything but the effects in front.
  {
    std::lock_guard lk(cfgMu);
    cfg.headItem = "royalcrown";  // a world hat every user owns
  }
  Canvas cv(40 * u, 30 * u);
  cv.clear(bgc);
  POINT b = drawDressed(cv.dc, ox * u, oy * u, u, poseRest, 0, petFX{});
  GdiFlush();
  EXPECT_EQ(cellAt(cv, b.x, b.y, u, 7, -5), hex(0x32B45A)) << "the crown's top gem";
}

TEST_F(Dressed, WorldPatternHandlesOnlyItsOwn) {
  fur f = look.colours;
  for (const char* p : {"stripes", "db", "custom", ""}) {
    f.pattern = p;
    auto [c, handled] = worldPattern(f, 3, 4, 0x123456);
    EXPECT_FALSE(handled) << p;
    EXPECT_EQ(c, 0x123456u) << p;
  }
  f.pattern = "rstreak";
  EXPECT_EQ(worldPattern(f, 2, 0, 0).first, hex(0xF58C46)) << "entry (0 + 2/2) mod 7";
}

TEST_F(Dressed, BurstTime) {
  auto hop0 = mascot.hopAt, happy0 = mascot.happyUntil;
  mascot.hopAt = {};
  mascot.happyUntil = {};
  EXPECT_EQ(dbBurst(), 99);
  at(10'000);
  const steadyTime t0 = clock.steady();
  mascot.hopAt = t0 - 2s;
  EXPECT_DOUBLE_EQ(dbBurst(), 2.0) << "seconds since the hop";
  // A happy look ending in 3 s counts from 1.5 s before its end, once that has passed.
  mascot.happyUntil = t0 + 3s;
  EXPECT_DOUBLE_EQ(dbBurst(), 2.0) << "still the hop";
  at(12'000);
  EXPECT_DOUBLE_EQ(dbBurst(), 0.5) << "from the happy look's last 1.5 s";
  // Never 0: a hop stamped a moment ahead still gives the floor.
  mascot.happyUntil = {};
  mascot.hopAt = clock.steady() + 5s;
  EXPECT_EQ(dbBurst(), 0.001);
  mascot.hopAt = hop0;
  mascot.happyUntil = happy0;
}

// A fully dressed mascot drawn a thousand times makes no GDI object beyond the kept brushes.
TEST_F(Dressed, AThousandDressedFramesMakeNoGdiObjects) {
  {
    std::lock_guard lk(cfgMu);
    cfg.headItem = "pirate_tricorn";
    cfg.neckItem = "lights";
    cfg.faceItem = "shades";
    cfg.backItem = "jetpack_space";
    cfg.auraItem = "fire_flamering";
    cfg.trailItem = "forest_leaves";
    cfg.fur = "cyber_circuit";
    cfg.playState = rawJson(nlohmann::json{{"owned", {"head:pirate_tricorn", "aura:fire_flamering",
                                                      "trail:forest_leaves", "fur:cyber_circuit"}}});
  }
  const int u = 3;
  Canvas cv(40 * u, 32 * u);
  int64_t ms = 1'000'000;
  auto frame = [&] {
    at(ms += 33);
    cv.clear(bgc);
    drawDressed(cv.dc, 12 * u, 12 * u, u, poseRest, int(ms / 33), petFX{});
  };
  for (int i = 0; i < 50; i++) frame();
  ASSERT_TRUE(wornDB("aura", getCfg())) << "the aura is owned and worn";
  long start = testsupport::gdiObjectCount();
  long brushes = long(keptBrushes());
  ASSERT_GT(start, 0);
  for (int i = 0; i < 1000; i++) frame();
  EXPECT_EQ(testsupport::gdiObjectCount() - start, long(keptBrushes()) - brushes);
}

TEST_F(Dressed, CatalogueBodyRows) {
  const auto& tpls = itemart::bodyTpls();
  std::vector<std::string> twelve(12, "..AAAAAAAAAAA..");
  const struct {
    size_t rows;
    const char* tpl;
    std::vector<std::string> want;
  } cases[] = {
      {11, "body_cat", tpls.at("cat")},  {12, "body_cat", twelve},          {11, "body_", tpls.at("classic")},
      {0, "body_nosuch", tpls.at("classic")}, {0, "fur_dots", tpls.at("classic")},
  };
  for (const auto& c : cases) {
    itemart::Item it;
    it.Slot = "species";
    it.Draw.Tpl = c.tpl;
    it.Draw.Rows.assign(twelve.begin(), twelve.begin() + long(c.rows));
    EXPECT_EQ(dbBodyRows(it), c.want) << c.rows << " rows, " << c.tpl;
  }
}

TEST_F(Dressed, CatalogueSpeciesRows) {
  const itemart::Item* owl = itemsDB()->Item("species:midnight_owl");
  ASSERT_TRUE(owl);
  ASSERT_NE(owl->Draw.Rows.size(), 12u);
  ASSERT_EQ(owl->Draw.Tpl, "body_owl");
  EXPECT_EQ(dbSpeciesRows("midnight_owl"), itemart::bodyTpls().at("owl"));
  EXPECT_TRUE(dbSpeciesRows("no_such_species").empty());
}

TEST_F(Dressed, UnknownKeysDrawNothing) {
  const int u = 2;
  Canvas cv(40 * u, 30 * u);
  cv.clear(bgc);
  POINT b{ox * u, oy * u};
  EXPECT_FALSE(worldHead(cv.dc, b, u, "pirate_tricorn")) << "a catalogue key is no world head";
  EXPECT_FALSE(drawDBSlotKey(cv.dc, look, b, u, "neck", "no_such_thing"));
  drawFace(cv.dc, look, b, u, "none");
  drawFace(cv.dc, look, b, u, "");
  drawDBBackFrontKey(cv.dc, look, b, u, "no_such_thing");
  GdiFlush();
  for (int y = 0; y < cv.h; y++)
    for (int x = 0; x < cv.w; x++) ASSERT_EQ(cv.at(x, y), bgc) << x << "," << y;
  EXPECT_TRUE(worldNeck(cv.dc, look, b, u, "fire_scarf")) << "a catalogue neck item is drawn";
}

// A mate's look drawn between two own frames leaves the own frame as it was.
TEST_F(Dressed, AMatesLookDoesNotLeak) {
  {
    std::lock_guard lk(cfgMu);
    cfg.fur = "cherry";
    cfg.species = "classic";
    cfg.neckItem = "scarf";
    cfg.backItem = "cape";
    cfg.pixelBodyOn = false;
  }
  const int u = 3;
  auto own = [&] {
    Canvas cv(30 * u, 26 * u);
    cv.clear(bgc);
    drawDressed(cv.dc, 7 * u, 8 * u, u, poseRest, 0, petFX{});
    GdiFlush();
    return cv.rgba();
  };
  auto first = own();
  teamLook mate{.fur = "mint", .head = "", .neck = "bowtie", .back = "bat", .species = "pemmi"};
  Canvas mc(30 * u, 26 * u);
  mc.clear(bgc);
  dressing d;
  d.look = &mate;
  drawDressed(mc.dc, 7 * u, 8 * u, u, poseRest, 0, petFX{}, d);
  GdiFlush();
  EXPECT_EQ(cellAt(mc, 7 * u, 8 * u, u, 0, 0), hex(0x6EC8A0)) << "the mate's fur and species";
  EXPECT_NE(mc.rgba(), first);
  EXPECT_EQ(own(), first);
}

// Every world item of the four drawn slots on Pemmi, and one catalogue item of each slot worn on
// the body.
TEST_F(Dressed, SheetOfWorldItems) {
  look.species = "pemmi";
  look.colours = fur{hex(0x3FC1BF), hex(0x248280), hex(0xBEF0EE), hex(0xF696A0), hex(0x123234), "", 0};
  constexpr int U = 3, cellW = 26 * U, cellH = 24 * U, cols = 8;
  std::vector<std::pair<std::string, std::string>> items;  // slot, key
  for (const wItem& w : worldItems)
    if (w.slot == "head" || w.slot == "neck" || w.slot == "face" || w.slot == "back") items.push_back({w.slot, w.key});
  const char* catalogue[] = {"head:pirate_tricorn", "neck:fire_scarf",      "face:pirate_eyepatch", "back:pirate_sword",
                             "aura:fire_flamering", "trail:forest_leaves", "fur:dragon_scales",    "species:trex"};
  for (const char* id : catalogue) items.push_back({"db", id});
  int rows = (int(items.size()) + cols - 1) / cols;
  Canvas cv(cols * cellW, rows * cellH);
  cv.clear(RGB(0x2A, 0x2E, 0x3A));
  for (size_t i = 0; i < items.size(); i++) {
    const auto& [slot, key] = items[i];
    int x = int(i % cols) * cellW + 6 * U, y = int(i / cols) * cellH + 9 * U;
    const itemart::Item* it = slot == "db" ? itemsDB()->Item(key) : nullptr;
    if (slot == "db") ASSERT_TRUE(it) << key;
    // A catalogue fur or species is worn by the body and what is drawn behind it.
    mascotLook worn = look;
    if (it && (it->Slot == "fur" || it->Slot == "species")) applyDBFur(worn, it);
    if (it && it->Slot == "species") worn.species = it->Key;
    POINT b = drawMascot(cv.dc, worn, x, y, U, poseRest, 0, petFX{}, [&](POINT o) {
      if (slot == "back") drawCape(cv.dc, worn, o, U, key);
      if (it) drawDBBack(cv.dc, worn, it, o, U, 0);
      if (it && it->Slot == "trail") paintPx(cv.dc, o, U, itemTrailParticles(worn, it, false, false, 0));
    });
    if (slot == "back") drawBackFront(cv.dc, look, b, U, key);
    if (slot == "neck") drawNeck(cv.dc, look, b, U, key);
    if (slot == "face") drawFace(cv.dc, look, b, U, key);
    if (slot == "head") worldHead(cv.dc, b, U, key);
    if (it) drawDBFront(cv.dc, look, it, b, U, 0);
  }
  GdiFlush();
  pngio::write(testsupport::buildPath("world_items.png"), cv.w, cv.h, cv.rgba());
  golden::expectImage("mascot/world_items.png", cv.w, cv.h, cv.rgba());
}

}  // namespace
