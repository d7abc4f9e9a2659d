// The figure drawn into a 32-bit memory bitmap and read back cell by cell.
#include <gtest/gtest.h>

#include "base/config.h"
#include "win/win32.h"
#include "look.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"

using namespace looktest;
using testsupport::Canvas;

namespace {

// Checks that drawMascot paints the figure's grid cells correctly for each pose, frame and effect.
// Each test draws into a Canvas at X, Y with U pixels per cell and reads cell colours back through
// cellAt. LookTest provides the look and the named colours the expectations use (bg, body, eye,
// shade, high, cheek, pat). Tests change look fields such as species, rainbow, body and the colour
// pattern before drawing. The same approach covers patternPixel, the general sprite painter, the
// cloud icon and drawing that runs off the bitmap's edge.
constexpr int X = 8, Y = 16, U = 4;

// One expected cell colour. lifted says whether its row is measured from the pose's lifted top or
// from the unlifted Y.
struct check {
  int col, row;
  bool lifted;  // the cell sits in rows 0..9 and moves with the pose
  COLORREF want;
};

struct FigureTest : LookTest {};

TEST_F(FigureTest, PosesLiftLegsEyesAndMouth) {
  petFX none;
  petFX still;
  still.still = true;
  petFX look1;
  look1.lookX = 1;
  petFX look1Shut = look1;
  look1Shut.eyesShut = true;
  petFX look1Happy = look1;
  look1Happy.happy = true;
  petFX arm2;
  arm2.arm = 2;
  petFX arm1;
  arm1.arm = 1;
  petFX mouth;
  mouth.mouthOpen = true;
  // lift is the vertical offset of the returned top-left in blocks. For example, a jump's -2 with
  // U = 4 puts at.y at 16 - 8 = 8.
  const struct {
    const char* what;
    int pose, frame;
    petFX fx;
    int lift;  // in blocks
    std::vector<check> checks;
  } cases[] = {
      {"walk, odd frame: lifted, open eyes, left foot up, gap over the legs", 1, 13, none, -1,
       {{4, 4, true, eye}, {7, 7, true, eye}, {2, 11, false, bg}, {12, 11, false, shade}, {2, 10, false, body},
        {2, 9, false, bg}}},
      {"walk, frame 14: blink, no lift, right foot up", 1, 14, none, 0,
       {{4, 4, false, body}, {4, 5, false, eye}, {2, 11, false, shade}, {12, 11, false, bg}, {2, 9, false, body}}},
      {"walk on a negative odd frame counts as even", 1, -13, none, 0,
       {{2, 11, false, shade}, {12, 11, false, bg}, {2, 9, false, body}}},
      {"jump, odd frame: two blocks up, legs stay", 2, 3, none, -2,
       {{4, 4, true, eye}, {7, 7, true, eye}, {7, 8, true, eye}, {6, 7, true, body}, {2, 10, false, body},
        {2, 11, false, shade}, {2, 8, false, bg}, {2, 9, false, bg}}},
      {"still keeps the body down but the foot still drops", 1, 13, still, 0,
       {{4, 4, false, eye}, {2, 9, false, body}, {2, 11, false, bg}, {12, 11, false, shade}}},
      {"lookX moves open eyes one cell right", 4, 0, look1, 0,
       {{4, 4, false, body}, {5, 4, false, eye}, {6, 4, false, eye}, {9, 4, false, body}, {11, 5, false, eye},
        {7, 8, false, eye}, {7, 7, false, body}}},
      {"lookX does nothing to shut eyes", 4, 0, look1Shut, 0,
       {{4, 5, false, eye}, {6, 5, false, body}, {4, 4, false, body}}},
      {"lookX does nothing to happy eyes", 4, 0, look1Happy, 0,
       {{3, 5, false, eye}, {4, 4, false, eye}, {11, 5, false, eye}, {12, 5, false, body}, {7, 8, false, eye}}},
      {"lookX does nothing in the resting pose", 0, 0, look1, 0,
       {{4, 5, false, eye}, {6, 5, false, body}, {4, 4, false, body}, {7, 7, false, eye}}},
      {"happy pose rises on frame 1 of 4", 3, 5, none, -1, {{4, 4, true, eye}, {7, 8, true, eye}, {2, 10, false, body}}},
      {"lowered arm right of the body", 4, 0, arm2, 0,
       {{15, 6, false, body}, {16, 7, false, body}, {16, 5, false, bg}}},
      {"raised arm", 4, 0, arm1, 0, {{15, 6, false, body}, {16, 5, false, body}, {16, 7, false, bg}}},
      {"open mouth replaces the pose's mouth", 0, 0, mouth, 0,
       {{7, 7, false, eye}, {7, 8, false, eye}, {6, 7, false, body}}},
  };
  for (const auto& c : cases) {
    Canvas cv(100, 80);
    cv.clear(bg);
    POINT at = drawMascot(cv.dc, look, X, Y, U, c.pose, c.frame, c.fx);
    EXPECT_EQ(at.x, X) << c.what;
    EXPECT_EQ(at.y, Y + c.lift * U) << c.what;
    for (const check& k : c.checks) {
      // Leg rows stay on Y while rows 0..9 move with the pose, so each check picks its own top.
      int top = Y + (k.lifted ? c.lift * U : 0);
      EXPECT_EQ(cellAt(cv, X, top, U, k.col, k.row), k.want)
          << c.what << ": cell (" << k.col << "," << k.row << ")";
    }
  }
}

TEST_F(FigureTest, OffsetsAndBehindCallback) {
  Canvas cv(120, 100);
  cv.clear(bg);
  petFX fx;
  fx.dx = 5;
  fx.dy = -3;
  POINT seen{-1, -1};
  // The behind callback gets the figure's final top-left before the body is painted. Here it fills
  // the whole canvas, and the body must then paint over that fill.
  POINT at = drawMascot(cv.dc, look, X, Y + 10, U, 2, 1, fx, [&](POINT p) {
    seen = p;
    fillRect(cv.dc, RECT{0, 0, 120, 100}, 0x111111);  // covered by the body, kept where it is empty
  });
  EXPECT_EQ(seen.x, X + 5);
  // The top-left adds the offset to the jump's two-block lift: 26 - 3 - 8 = 15.
  EXPECT_EQ(seen.y, Y + 10 - 3 - 2 * U);
  EXPECT_EQ(at.x, seen.x);
  EXPECT_EQ(at.y, seen.y);
  EXPECT_EQ(cellAt(cv, at.x, at.y, U, 0, 0), COLORREF(0x111111)) << "behind shows through empty cells";
  EXPECT_EQ(cellAt(cv, at.x, at.y, U, 5, 3), body) << "the body paints over what behind drew";
}

TEST_F(FigureTest, FurLettersRainbowAndFixedColours) {
  // Each letter in this species' grid maps to one of the look's colours; '.' is left unpainted.
  look.species = "pemmi";
  Canvas cv(100, 80);
  cv.clear(bg);
  drawMascot(cv.dc, look, X, Y, U, 4, 0, petFX{});
  EXPECT_EQ(cellAt(cv, X, Y, U, 1, 2), high) << "w";
  EXPECT_EQ(cellAt(cv, X, Y, U, 1, 6), cheek) << "p";
  EXPECT_EQ(cellAt(cv, X, Y, U, 2, 11), shade) << "D";
  EXPECT_EQ(cellAt(cv, X, Y, U, 5, 0), bg) << ".";

  // With rainbow on, '#' cells take a colour chosen by row. The cycle has seven colours, so row 7
  // repeats row 0.
  look.rainbow = true;
  Canvas rb(100, 80);
  rb.clear(bg);
  drawMascot(rb.dc, look, X, Y, U, 4, 0, petFX{});
  EXPECT_EQ(cellAt(rb, X, Y, U, 0, 0), COLORREF(0x5A5AF0)) << "row 0 takes the first rainbow colour";
  EXPECT_EQ(cellAt(rb, X, Y, U, 0, 7), COLORREF(0x5A5AF0)) << "row 7 wraps to the first again";
  EXPECT_EQ(cellAt(rb, X, Y, U, 0, 3), COLORREF(0x6ED282));
  EXPECT_EQ(cellAt(rb, X, Y, U, 1, 2), high) << "only '#' takes the rainbow";
}

TEST_F(FigureTest, PixelBodyOnlyOverTheFigure) {
  // normGrid pads the rows to a 12 × 15 grid. Rows 1 and 2 are empty and row 3 is short, so both
  // are filled up to the full size. Row 11 is then replaced so the leg row carries letters too.
  look.body = normGrid({"aaaaaaaaaaaaaaa", "", "", "obA#d"}, 12, 15);
  (*look.body)[11] = "aaaaaaaaaaaaaaa";
  Canvas cv(100, 80);
  cv.clear(bg);
  // Walk pose on an odd frame lifts rows 0..9 one block and raises the left foot, so the pixel
  // body must follow both.
  drawMascot(cv.dc, look, X, Y, U, 1, 13, petFX{});
  COLORREF a, b, d;
  ASSERT_TRUE(pixelPalette('a', a) && pixelPalette('b', b) && pixelPalette('d', d));
  // The lifted rows start one unit above Y.
  int lifted = Y - U;
  EXPECT_EQ(cellAt(cv, X, lifted, U, 0, 0), bg) << "a letter over '.' of the species stays unpainted";
  EXPECT_EQ(cellAt(cv, X, lifted, U, 4, 0), a) << "lifted with the body";
  EXPECT_EQ(cellAt(cv, X, lifted, U, 0, 3), body) << "'o' is no palette letter";
  EXPECT_EQ(cellAt(cv, X, lifted, U, 1, 3), b);
  EXPECT_EQ(cellAt(cv, X, lifted, U, 2, 3), body) << "upper case is no palette letter";
  EXPECT_EQ(cellAt(cv, X, lifted, U, 4, 3), d);
  EXPECT_EQ(cellAt(cv, X, Y, U, 12, 11), a) << "legs are not lifted";
  EXPECT_EQ(cellAt(cv, X, Y, U, 2, 11), bg) << "a foot the pose lifts away is not painted back by the pixel body";
}

// Each row asks patternPixel for one cell. Cells on the pattern return pat or a fixed colour, and
// all others return base. The empty name, "db" and unknown names leave every cell at base. "holo"
// returns its own fixed colour.
TEST_F(FigureTest, PatternPixels) {
  const COLORREF base = 0x101010;
  const struct {
    const char* pattern;
    int col, row;
    COLORREF want;
  } cases[] = {
      {"stripes", 0, 3, pat},   {"stripes", 13, 8, pat},  {"stripes", 5, 3, base}, {"stripes", 7, 1, pat},
      {"stripes", 10, 9, pat},  {"stripes", 6, 1, base},
      {"aurora", 0, 0, 0xC85A78}, {"aurora", 9, 1, 0xC85A78}, {"aurora", 3, 11, 0xA06E37},
      {"sunset", 0, 11, 0x914682}, {"sunset", 0, 6, 0x6964E6},
      {"dots", 0, 0, pat},      {"dots", 1, 0, base},     {"dots", 3, 4, base},    {"dots", 0, 1, base},
      {"lava", 0, 5, pat},      {"lava", 7, 1, pat},      {"lava", 7, 4, base},    {"lava", 1, 1, base},
      {"panda", 3, 3, pat},     {"panda", 7, 4, base},    {"panda", 4, 0, pat},    {"panda", 6, 0, base},
      {"spots", 1, 7, pat},     {"spots", 13, 7, pat},    {"spots", 6, 9, pat},    {"spots", 0, 7, base},
      {"stars", 2, 5, pat},     {"stars", 0, 1, base},
      {"", 2, 5, base},         {"db", 0, 3, base},       {"no such pattern", 0, 3, base},
      {"holo", 0, 3, RGB(0xAA, 0xE6, 0xFF)},  // a world pattern
  };
  for (const auto& c : cases) {
    look.colours.pattern = c.pattern;
    EXPECT_EQ(patternPixel(look, c.col, c.row, base), c.want)
        << "'" << c.pattern << "' at (" << c.col << "," << c.row << ")";
  }
}

// The pattern covers body cells, but the lowered arm cells (15,6) and (16,7) stay the plain body
// colour.
TEST_F(FigureTest, ArmIgnoresThePattern) {
  look.colours.pattern = "stars";
  Canvas cv(100, 80);
  cv.clear(bg);
  petFX fx;
  fx.arm = 2;
  drawMascot(cv.dc, look, X, Y, U, 4, 0, fx);
  EXPECT_EQ(cellAt(cv, X, Y, U, 2, 5), pat) << "the pattern is on";
  EXPECT_EQ(cellAt(cv, X, Y, U, 15, 6), body);
  EXPECT_EQ(cellAt(cv, X, Y, U, 16, 7), body);
}

TEST(Sprite, LettersScaleOffsetsAndTransparency) {
  Canvas cv(60, 40);
  cv.clear(bg);
  // No colour map is given, so even the letters 'A' and 'B' paint nothing.
  sprite(cv.dc, 2, 4, 3, 0, 0, {"AB"}, {});
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 60; x++) ASSERT_EQ(cv.at(x, y), bg) << "an empty map paints nothing";

  // Origin (2,4), scale 3, offset one column and two rows. 'x' has no entry in the map, and the
  // second row is longer than the first.
  sprite(cv.dc, 2, 4, 3, 1, 2, {"A.", "AxBB"}, {{'A', 0x0000FF}, {'B', 0x00FF00}});
  // Cell (j, i) covers x + 3 (1 + j) .. and y + 3 (2 + i) ...
  EXPECT_EQ(cv.at(2 + 3 * 1, 4 + 3 * 2), COLORREF(0x0000FF));
  EXPECT_EQ(cv.at(2 + 3 * 2, 4 + 3 * 2), bg) << "'.' has no colour";
  EXPECT_EQ(cv.at(2 + 3 * 2 + 1, 4 + 3 * 3 + 1), bg) << "a letter without a colour stays transparent";
  EXPECT_EQ(cv.at(2 + 3 * 4 + 2, 4 + 3 * 3 + 2), COLORREF(0x00FF00)) << "a longer row is painted in full";
  EXPECT_EQ(cv.at(2 + 3 * 5, 4 + 3 * 3), bg) << "nothing beyond the row";
}

TEST(Sprite, CloudIcon) {
  // At this scale one cloud block is 2 px: block 3 starts at x + 6, and nine blocks end at x + 17.
  dpiScale = 1.0;
  Canvas cv(40, 30);
  cv.clear(bg);
  int x = 10, cy = 15;
  drawCloudIcon(cv.dc, x, cy);
  const COLORREF cloud = 0xF5C8AA;
  EXPECT_EQ(cv.at(x + 6, cy - 4), cloud) << "top row, block 3";
  EXPECT_EQ(cv.at(x, cy - 4), bg);
  EXPECT_EQ(cv.at(x + 1, cy + 3), bg) << "bottom row starts one block in";
  EXPECT_EQ(cv.at(x + 2, cy + 3), cloud) << "the lower two rows hang below cy";
  EXPECT_EQ(cv.at(x + 17, cy + 1), cloud) << "row 2 is nine blocks wide";
  EXPECT_EQ(cv.at(x + 18, cy + 1), bg);
}

// The batch reads back what lies under the figure: uneven backgrounds and edges of the bitmap survive.
TEST_F(FigureTest, BatchKeepsWhatIsUnderEmptyCellsAndClipsAtTheEdge) {
  Canvas cv(50, 40);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 50; x++) cv.bits[size_t(y) * 50 + x] = uint32_t(x * 5) << 8 | uint32_t(y * 6);
  auto before = cv.rgba();
  // Part of the figure lies at negative coordinates, so the drawing must clip there and still read
  // back the visible cells correctly.
  drawMascot(cv.dc, look, -20, -12, 4, 4, 0, petFX{});  // the figure hangs over the top-left corner
  auto after = cv.rgba();
  // classic cell (14, 11) is '.', so the pixel at its centre keeps the gradient.
  int px = -20 + 4 * 14 + 2, py = -12 + 4 * 11 + 2;
  // rgba() holds four bytes per pixel, row after row, 50 pixels to a row.
  size_t i = (size_t(py) * 50 + px) * 4;
  EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(after[i + 1], before[i + 1]);
  EXPECT_EQ(after[i + 2], before[i + 2]);
  EXPECT_EQ(cv.at(-20 + 4 * 10 + 2, -12 + 4 * 3 + 2), body) << "visible part painted";
  // (49,39) lies beyond the figure's right and bottom edges, so it keeps its gradient value.
  EXPECT_EQ(cv.at(49, 39), RGB(0, 49 * 5, 39 * 6)) << "far corner untouched";
}

}  // namespace
