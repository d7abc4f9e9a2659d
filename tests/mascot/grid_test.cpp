// The letter grids of the pixel hat and body.
#include <gtest/gtest.h>

#include "look.h"
#include "mascot/breeds.h"
#include "mascot/pixeled.h"

using namespace looktest;
using testsupport::Canvas;

namespace {

// normGrid pads short rows with '.', cuts long ones to w bytes, drops rows past h and adds missing
// rows of w dots. It copies bytes as they are, so a cut at w = 3 splits a multi-byte sequence
// after its third byte.
TEST(Grid, NormGrid) {
  const std::string dots(15, '.');
  const struct {
    const char* what;
    std::vector<std::string> in;
    int h, w;
    std::vector<std::string> want;
  } cases[] = {
      {"no rows", {}, 6, 15, std::vector<std::string>(6, dots)},
      {"short row filled, missing row added", {"abc"}, 2, 4, {"abc.", "...."}},
      {"long row cut", {"abcdefghijklmnopqrst"}, 1, 15, {"abcdefghijklmno"}},
      {"rows beyond h dropped", {"a", "b", "c"}, 2, 1, {"a", "b"}},
      {"bytes copied unchecked", {"Z\x01\xC3\xA4"}, 1, 4, {"Z\x01\xC3\xA4"}},
      {"a cut may split a character", {"\xC3\xA4\xC3\xA4"}, 1, 3, {"\xC3\xA4\xC3"}},
      {"zero height", {"abc"}, 0, 3, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(normGrid(c.in, c.h, c.w), c.want) << c.what;
}

// pixelPalette writes the colour only through its out parameter and returns false for letters it
// lacks. 'o' is refused though lower case, as are an upper-case letter, punctuation and NUL.
TEST(Grid, Palette) {
  COLORREF c = 0;
  EXPECT_TRUE(pixelPalette('a', c));
  EXPECT_EQ(c, COLORREF(0x201C1E));
  EXPECT_TRUE(pixelPalette('n', c));
  EXPECT_EQ(c, COLORREF(0x232D46));
  for (char no : {'o', 'A', '.', '#', '`', '\0'}) EXPECT_FALSE(pixelPalette(no, c)) << int(no);
}

struct GridDraw : LookTest {};

TEST_F(GridDraw, PaintsPaletteLettersAndClipsToTheBody) {
  const int x = 4, y = 40, s = 2;
  std::vector<std::string> hat = {"aoA.b", "", "", "", "", "", "", "", "", "", "", "", "ccccccccccccccc"};
  COLORREF a, b, cc;
  ASSERT_TRUE(pixelPalette('a', a) && pixelPalette('b', b) && pixelPalette('c', cc));
  const std::vector<std::string> classic = speciesRows("classic");
  for (bool clip : {false, true}) {
    Canvas cv(60, 80);
    cv.clear(bg);
    drawPixelGrid(cv.dc, x, y, s, hat, -6, clip ? &classic : nullptr);
    // top = 40 + 2·(−6) = 28; each cell is sampled one pixel inside its 2×2 square, so cell (4, 0)
    // reads pixel (13, 29).
    int top = y + s * -6;
    auto at = [&](int col, int row) { return cv.at(x + s * col + 1, top + s * row + 1); };
    // Row 0, column 0 is an empty corner of the classic body.
    EXPECT_EQ(at(0, 0), clip ? bg : a) << clip;
    EXPECT_EQ(at(1, 0), bg) << "'o' paints nothing";
    EXPECT_EQ(at(2, 0), bg) << "'A' paints nothing";
    EXPECT_EQ(at(4, 0), b) << "over a body cell";
    EXPECT_EQ(at(5, 12), clip ? bg : cc) << "row 12 lies below any body";
  }
  // At offset 0 the grid's row 0 sits at y itself, and column 4 is read at pixel (13, 41).
  Canvas cv(60, 80);
  cv.clear(bg);
  drawPixelGrid(cv.dc, x, y, s, {"....a"}, 0, &classic);
  EXPECT_EQ(cv.at(x + s * 4 + 1, y + 1), a) << "over a body cell the clipped grid paints";
}

}  // namespace
