// A contact sheet of what the mascot wears from its own tables: the six special hats, the 23
// built-in hats, the five tool accessories, the Halloween pumpkin, the tired look with its mug and
// the Friday sunglasses (tests/golden/pet/extras.png; ORVISK_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <ctime>

#include "base/config.h"
#include "bridge/state.h"
#include "mascot/mascot.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/golden.h"
#include "support/pngio.h"
#include "support/support.h"
#include "mascot/wardrobe.h"
#include "mascot/attire.h"

namespace {

COLORREF hex(uint32_t rrggbb) { return RGB(rrggbb >> 16, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }

struct Extras : ::testing::Test {
  testsupport::cfgScope keep{[](Config& c) { c = defaultConfig(); }};
  mascotLook look;
  void SetUp() override {
    look.species = "pemmi";
    look.colours = fur{hex(0x3FC1BF), hex(0x248280), hex(0xBEF0EE), hex(0xF696A0), hex(0x123234), "", 0};
  }
  void TearDown() override {
    setWallClock(nullptr);
  }
};

TEST_F(Extras, SheetOfHatsAccessoriesAndFaces) {
  struct cell {
    std::string head, tool;
    bool tired = false;
    Time at;
  };
  Time wednesday = testsupport::wallAt(2026, 3, 4, 10), halloween = testsupport::wallAt(2026, 10, 28, 10),
       friday = testsupport::wallAt(2026, 3, 6, 17);
  std::vector<cell> cells;
  for (const char* k : {"bow", "crown", "santa", "night", "party", "flower"}) cells.push_back({k, "", false, wednesday});
  for (const headDef& h : headTable) cells.push_back({h.key, "", false, wednesday});
  for (const char* k : {"aid", "lupe", "hammer", "laptop", "glasses"}) cells.push_back({"", k, false, wednesday});
  cells.push_back({"", "", false, halloween});                  // the pumpkin beside it
  cells.push_back({"", "", true, wednesday});                   // tired: eye bags and the mug
  cells.push_back({"", "laptop", true, wednesday});             // tired at work: no mug
  cells.push_back({"", "", false, friday});                     // Friday evening: sunglasses
  cells.push_back({"", "glasses", false, friday});              // reading glasses instead

  constexpr int U = 3, cellW = 24 * U, cellH = 22 * U, cols = 8;
  int rows = (int(cells.size()) + cols - 1) / cols;
  testsupport::Canvas cv(cols * cellW, rows * cellH);
  cv.clear(RGB(0x2A, 0x2E, 0x3A));
  for (size_t i = 0; i < cells.size(); i++) {
    const cell& c = cells[i];
    Time at = c.at;
    setWallClock([at] { return at; });
    int x = int(i % cols) * cellW + 2 * U, y = int(i / cols) * cellH + 8 * U;
    POINT b = drawMascot(cv.dc, look, x, y, U, poseRest, 0, petFX{});
    drawFaceExtras(cv.dc, b, U, c.tired, c.tool);
    drawExtras(cv.dc, look, b, U, c.head, c.tool, 0);
  }
  GdiFlush();
  pngio::write(testsupport::buildPath("pet_extras.png"), cv.w, cv.h, cv.rgba());
  golden::expectImage("pet/extras.png", cv.w, cv.h, cv.rgba());
}

}  // namespace
