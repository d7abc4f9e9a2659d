// The dressed mascot: built-in and world items on the body at a fixed clock, catalogue items, a mate's
// look between two own frames, and a contact sheet of every world item
// (tests/golden/mascot/world_items.png; ORVISK_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include "app/config.h"
#include "game/items.h"
#include "game/itemsdb.h"
#include "game/play.h"
#include "game/wardrobe.h"
#include "itemart/bodies.h"
#include "itemart/db.h"
#include "look.h"
#include "pet/interact.h"
#include "support/golden.h"
#include "support/pngio.h"
#include "support/support.h"
#include "team/team.h"

using looktest::cellAt;
using paintkit::Canvas;

namespace {

COLORREF hex(uint32_t rrggbb) { return RGB(rrggbb >> 16, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }
constexpr COLORREF bgc = 0x203040;

struct Dressed : looktest::LookTest {
  Config saved = getCfg();
  void SetUp() override {
    LookTest::SetUp();
    at(0);
  }
  void TearDown() override {
    setPlayClock(nullptr);
    {
      std::lock_guard lk(cfgMu);
      cfg = saved;
    }
    dbFurItem = nullptr;
    LookTest::TearDown();
  }
  static void at(int64_t ms) {
    setPlayClock([ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); });
  }
};

// Body origin at (10u, 10u) so that cells left of and above the body fit.
constexpr int ox = 10, oy = 10;

TEST_F(Dressed, RainbowCapeRows) {
  const int u = 2;
  Canvas cv(40 * u, 30 * u);
  cv.clear(bgc);
  drawCape(cv.dc, POINT{ox * u, oy * u}, u, "rainbowcape");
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
    drawCape(cv.dc, POINT{ox * u, oy * u}, u, "jetpack");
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
    drawCape(cv.dc, POINT{ox * u, oy * u}, u, key);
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
    drawCape(cv.dc, POINT{ox * u, oy * u}, u, "balloon");
    GdiFlush();
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, 16, top), hex(0xF0465A)) << ms;
    EXPECT_EQ(cellAt(cv, ox * u, oy * u, u, 16, top - 1), bgc) << ms;
  }
}

TEST_F(Dressed, ShirtLettersAtUnitOne) {
  curSpecies = "pemmi";
  Canvas cv(40, 30);
  cv.clear(bgc);
  drawCompanyShirt(cv.dc, POINT{ox, oy}, 1);
  GdiFlush();
  // "PEMM" at s = 1: x from (15 + 1 - 16) / 2 = 0, y from 7 + (3 - 5) / 2 = 6.
  EXPECT_EQ(cv.at(ox + 0, oy + 6), hex(0xFFFFFF)) << "P's top left";
  EXPECT_EQ(cv.at(ox + 2, oy + 6), bgc) << "P's top right is empty";
  EXPECT_EQ(cv.at(ox + 4, oy + 6), hex(0xFFFFFF)) << "E starts 4 pixels on";
  EXPECT_EQ(cv.at(ox + 3, oy + 8), hex(0x3FC1BF)) << "the shirt between the letters";
}

TEST_F(Dressed, WorldPatternHandlesOnlyItsOwn) {
  for (const char* p : {"stripes", "db", "custom", ""}) {
    curFur.pattern = p;
    auto [c, handled] = worldPattern(3, 4, 0x123456);
    EXPECT_FALSE(handled) << p;
    EXPECT_EQ(c, 0x123456u) << p;
  }
  curFur.pattern = "rstreak";
  EXPECT_EQ(worldPattern(2, 0, 0).first, hex(0xF58C46)) << "entry (0 + 2/2) mod 7";
}

TEST_F(Dressed, BurstTime) {
  auto hop0 = hopAt, happy0 = happyUntil;
  hopAt = {};
  happyUntil = {};
  EXPECT_EQ(dbBurst(), 99);
  hopAt = std::chrono::steady_clock::now();
  double b = dbBurst();
  EXPECT_GE(b, 0.001);
  EXPECT_LT(b, 5.0);
  // A happy look ending in 3 s counts from 1.5 s before its end, once that has passed.
  happyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  EXPECT_LT(dbBurst(), 5.0) << "still the hop";
  hopAt = hop0;
  happyUntil = happy0;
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
  EXPECT_FALSE(drawDBSlotKey(cv.dc, b, u, "neck", "no_such_thing"));
  drawFace(cv.dc, b, u, "none");
  drawFace(cv.dc, b, u, "");
  drawDBBackFrontKey(cv.dc, b, u, "no_such_thing");
  GdiFlush();
  for (int y = 0; y < cv.h; y++)
    for (int x = 0; x < cv.w; x++) ASSERT_EQ(cv.at(x, y), bgc) << x << "," << y;
  EXPECT_TRUE(worldNeck(cv.dc, b, u, "fire_scarf")) << "a catalogue neck item is drawn";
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

// Every world item of the four drawn slots on Pemmi, and one catalogue item of each wearable slot.
TEST_F(Dressed, SheetOfWorldItems) {
  curSpecies = "pemmi";
  curFur = fur{hex(0x3FC1BF), hex(0x248280), hex(0xBEF0EE), hex(0xF696A0), hex(0x123234), "", 0};
  constexpr int U = 3, cellW = 26 * U, cellH = 24 * U, cols = 8;
  std::vector<std::pair<std::string, std::string>> items;  // slot, key
  for (const wItem& w : worldItems)
    if (w.slot == "head" || w.slot == "neck" || w.slot == "face" || w.slot == "back") items.push_back({w.slot, w.key});
  const char* catalogue[] = {"head:pirate_tricorn", "neck:fire_scarf", "face:pirate_eyepatch", "back:pirate_sword",
                             "aura:fire_flamering"};
  for (const char* id : catalogue) items.push_back({"db", id});
  int rows = (int(items.size()) + cols - 1) / cols;
  Canvas cv(cols * cellW, rows * cellH);
  cv.clear(RGB(0x2A, 0x2E, 0x3A));
  for (size_t i = 0; i < items.size(); i++) {
    const auto& [slot, key] = items[i];
    int x = int(i % cols) * cellW + 6 * U, y = int(i / cols) * cellH + 9 * U;
    const itemart::Item* it = slot == "db" ? itemsDB()->Item(key) : nullptr;
    if (slot == "db") ASSERT_TRUE(it) << key;
    POINT b = drawMascot(cv.dc, x, y, U, poseRest, 0, petFX{}, [&](POINT o) {
      if (slot == "back") drawCape(cv.dc, o, U, key);
      if (it) drawDBBack(cv.dc, it, o, U, 0);
    });
    if (slot == "back") drawBackFront(cv.dc, b, U, key);
    if (slot == "neck") drawNeck(cv.dc, b, U, key);
    if (slot == "face") drawFace(cv.dc, b, U, key);
    if (slot == "head") worldHead(cv.dc, b, U, key);
    if (it) drawDBFront(cv.dc, it, b, U, 0);
  }
  GdiFlush();
  pngio::write(testsupport::buildPath("world_items.png"), cv.w, cv.h, cv.rgba());
  golden::expectImage("mascot/world_items.png", cv.w, cv.h, cv.rgba());
}

}  // namespace
