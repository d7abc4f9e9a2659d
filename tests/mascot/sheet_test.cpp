// Contact sheets of the figure: every built-in species in each pose, compared with the reference
// pictures in tests/golden/mascot/ (ORVISK_UPDATE_GOLDEN=1 rewrites them). The whole set is also
// written to the build folder as mascot_sheet.png for review.
#include <gtest/gtest.h>

#include <cstdlib>

#include "itemart/bodies.h"
#include "look.h"
#include "mascot/breeds.h"
#include "support/pngio.h"
#include "support/support.h"

using testsupport::Canvas;

namespace {

constexpr int U = 4, cellW = 18 * U + 8, cellH = 14 * U + 8, poses = 4;
constexpr COLORREF sheetBg = 0x3A2E2A;

// One species in poses 0 to 3, each on an odd frame so the lifts show.
void drawRow(HDC dc, const mascotLook& look, int y) {
  for (int p = 0; p < poses; p++) drawMascot(dc, look, p * cellW + 4, y + 2 * U + 4, U, p, 1, petFX{});
}

TEST(Sheet, EverySpeciesInEveryPose) {
  bool update = std::getenv("ORVISK_UPDATE_GOLDEN") && std::string(std::getenv("ORVISK_UPDATE_GOLDEN")) == "1";
  const auto& pets = builtinPets();
  Canvas all(poses * cellW, cellH * int(pets.size()));
  all.clear(sheetBg);
  std::vector<std::string> undrawn;
  for (size_t i = 0; i < pets.size(); i++) {
    const std::string& key = pets[i].Key;
    mascotLook look;  // the orange fur
    look.species = key;
    drawRow(all.dc, look, int(i) * cellH);
    // A species whose body the art table does not hold yet shows the classic body; it gets its
    // reference once the body is drawn.
    if (!itemart::bodyTpls().count(key)) {
      undrawn.push_back(key);
      continue;
    }
    Canvas cv(poses * cellW, cellH);
    cv.clear(sheetBg);
    drawRow(cv.dc, look, 0);
    std::string file = testsupport::sourcePath("tests/golden/mascot/" + key + ".png");
    if (update) {
      EXPECT_TRUE(pngio::write(file, cv.w, cv.h, cv.rgba())) << file;
      continue;
    }
    int gw = 0, gh = 0;
    std::vector<uint8_t> want;
    ASSERT_TRUE(pngio::read(file, gw, gh, want)) << file << " missing: run ORVISK_UPDATE_GOLDEN=1 scripts/test";
    auto got = cv.rgba();
    bool same = gw == cv.w && gh == cv.h && got == want;
    if (!same) pngio::write(testsupport::buildPath("mascot_" + key + ".actual.png"), cv.w, cv.h, got);
    EXPECT_TRUE(same) << key << " differs from its reference; actual image written to the build folder";
  }
  EXPECT_TRUE(pngio::write(testsupport::buildPath("mascot_sheet.png"), all.w, all.h, all.rgba()));
  if (!undrawn.empty()) {
    std::string list;
    for (const auto& k : undrawn) list += " " + k;
    std::cout << "species shown with the classic body until drawn:" << list << "\n";
  }
}

}  // namespace
