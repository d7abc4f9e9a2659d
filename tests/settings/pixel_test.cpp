// The pixel editor's strokes: which cell a mouse position hits, what a stroke writes (mirrored,
// erased, padded), and what it changes in the live configuration.
#include <gtest/gtest.h>

#include "base/config.h"
#include "win/win32.h"
#include "settings/pages.h"
#include "support/support.h"

namespace {

TEST(PixelEditor, CellUnderTheMouse) {
  // A 6-row grid of 20 px cells at (100, 50).
  const struct {
    int mx, my;
    bool in;
    int row, col;
  } cases[] = {
      {100, 50, true, 0, 0},   {399, 169, true, 5, 14},  // last pixel of the last cell
      {400, 60, false, 0, 0},  {120, 170, false, 0, 0},  // one past the right and the bottom edge
      {85, 60, true, 0, 0},    // less than a cell to the left: the division truncates toward zero
      {79, 60, false, 0, 0},   {110, 29, false, 0, 0},
  };
  for (const auto& k : cases) {
    int row = -1, col = -1;
    EXPECT_EQ(pixelCellAt(k.mx, k.my, 100, 50, 20, 6, row, col), k.in) << k.mx << "," << k.my;
    if (k.in) {
      EXPECT_EQ(row, k.row) << k.mx << "," << k.my;
      EXPECT_EQ(col, k.col) << k.mx << "," << k.my;
    }
  }
}

TEST(PixelEditor, StrokesMirrorEraseAndPad) {
  const std::string empty(15, '.');
  const struct {
    std::vector<std::string> rows;
    int row, col;
    char letter;
    bool mirror;
    std::string want0, want1;  // the first two rows afterwards
    const char* why;
  } cases[] = {
      {{}, 0, 0, 'd', true, "d.............d", empty, "mirror: column 0 also paints column 14"},
      {{}, 0, 7, 'd', true, ".......d.......", empty, "the middle column is its own mirror"},
      {{}, 1, 2, 'b', false, empty, "..b............", "without the mirror one cell"},
      {{"aaaaaaaaaaaaaaa"}, 0, 3, '.', true, "aaa.aaaaaaa.aaa", empty, "erasing writes dots, mirrored too"},
      {{"ab", "abcdefghijklmnopq"}, 1, 0, 'n', false, "ab.............", "nbcdefghijklmno", "short rows padded, long rows cut"},
      {{}, 9, 0, 'd', true, empty, empty, "a row outside the grid changes nothing"},
  };
  for (const auto& k : cases) {
    auto g = pixelStroke(k.rows, 6, k.row, k.col, k.letter, k.mirror);
    ASSERT_EQ(g.size(), 6u) << k.why;
    EXPECT_EQ(g[0], k.want0) << k.why;
    EXPECT_EQ(g[1], k.want1) << k.why;
    for (const auto& r : g) EXPECT_EQ(r.size(), 15u) << k.why;
  }
}

TEST(PixelEditor, StrokesChangeTheLiveConfiguration) {
  testsupport::TempAppData appData(true);
  Config c = defaultConfig();
  c.headItem = "crown";
  setCfg(c);
  pixelEditorState& ed = pixelEditor();
  ed = pixelEditorState{};
  ed.color = 5;
  pixelPaint("hat", 2, 0, false);
  Config got = getCfg();
  ASSERT_EQ(got.pixelHat->size(), 6u);
  EXPECT_EQ((*got.pixelHat)[2], "f.............f");
  EXPECT_EQ(got.headItem, "crown");  // painting the hat does not put it on
  EXPECT_FALSE(got.pixelBodyOn);
  EXPECT_TRUE(got.pixelBody->empty());

  ed.mirror = false;
  pixelPaint("body", 11, 4, false);
  got = getCfg();
  ASSERT_EQ(got.pixelBody->size(), 12u);
  EXPECT_EQ((*got.pixelBody)[11], "....f..........");
  EXPECT_TRUE(got.pixelBodyOn);  // painting the body shows the pattern

  pixelPaint("hat", 2, 14, true);
  EXPECT_EQ((*getCfg().pixelHat)[2], "f..............");
  // Strokes are not written until the mouse button is released.
  EXPECT_EQ(testsupport::readFile(configPath()).find("pixelHat"), std::string::npos);
  ed = pixelEditorState{};
}

}  // namespace
